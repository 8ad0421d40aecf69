// The drawing seam. Everything a frame draws, and the few drawing-state changes it makes, goes
// through one back end: OpenGL in the window, nothing in the simulator, a recorder in tests.
// The frame's state changes run in the same code whichever back end is in place.
#pragma once

#include "scene/scene.h"

#include <vector> // Required for: the pixel buffer of readPixels

class DrawBackend {
  public:
    virtual ~DrawBackend() = default;

    // False when nothing is drawn or recorded: loops that only draw may then be skipped.
    virtual bool draws() const = 0;

    // Frame set-up before the camera: colour, blend function, clear, light 1's position
    // (given while the model-view matrix is still the identity), then the identity.
    virtual void beginFrame() = 0;
    // Drawing state after the camera transform: texturing off, lighting, line width, filled
    // polygons, no blending, depth test, white colour.
    virtual void frameDrawingState() = 0;
    // Frame end: texturing and blending on, lighting off, identity, flush, buffer swap.
    virtual void endFrame() = 0;

    // Model-view matrix.
    virtual void loadIdentity() = 0;
    virtual void translate(float x, float y, float z) = 0;
    virtual void rotate(float angleDegrees, float x, float y, float z) = 0;
    virtual void pushMatrix() = 0;
    virtual void popMatrix() = 0;

    // Light colour C: light 1's ambient, diffuse and specular colour, in that order.
    virtual void lightColor(const ColorRGBA& color) = 0;
    virtual void enableLight(int light) = 0; // light 0 to 3
    virtual void disableLight(int light) = 0;

    // The drawing primitives; their callers are drawSphere and drawCylinder.
    virtual void sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) = 0;
    virtual void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                          float topRadius, int slices, int caps) = 0;

    // Announces a bar magnet with drawMagnet's arguments; its rods and colours follow through
    // the calls above. It draws nothing itself: only the recorder keeps it.
    virtual void magnet(float /*x*/, float /*y*/, float /*z*/, float /*halfLength*/, float /*bodyRadius*/,
                        float /*angle*/) {}

    // Viewport and projection for a window of this size; `ortho` multiplies the orthographic
    // projection onto the perspective one.
    virtual void resize(unsigned width, unsigned height, int ortho) = 0;

    // Reads the viewport's pixels: width x height x 3 bytes, red-green-blue, bottom row first.
    // False when there is nothing to read.
    virtual bool readPixels(int& width, int& height, std::vector<unsigned char>& rgb) = 0;

    // Lays a picture over what the frame has drawn: width x height premultiplied red-green-blue-
    // alpha pixels, rows top first, its top left corner at column x and row y counted from the
    // viewport's top; a pixel p under (r, g, b, a) becomes (r, g, b) + p * (1 - a). The live
    // window's caption, after the scene and before the frame end. Nothing where nothing is drawn.
    virtual void overlay(int /*x*/, int /*y*/, int /*width*/, int /*height*/, const unsigned char* /*rgba*/) {
    }
};

// A back end that draws nothing: the simulator's, and a base for test back ends that change only
// a few of its calls.
class NullBackend : public DrawBackend {
  public:
    bool draws() const override { return false; }
    void beginFrame() override {}
    void frameDrawingState() override {}
    void endFrame() override {}
    void loadIdentity() override {}
    void translate(float, float, float) override {}
    void rotate(float, float, float, float) override {}
    void pushMatrix() override {}
    void popMatrix() override {}
    void lightColor(const ColorRGBA&) override {}
    void enableLight(int) override {}
    void disableLight(int) override {}
    void sphere(float, float, float, double, int, int) override {}
    void cylinder(float, float, float, float, float, float, float, float, int, int) override {}
    void resize(unsigned, unsigned, int) override {}
    bool readPixels(int&, int&, std::vector<unsigned char>&) override { return false; }
};

// The back end in use; the one that does nothing until another is set.
DrawBackend& gfx();
// Puts `backend` in use; nullptr puts the do-nothing back end back.
void setDrawBackend(DrawBackend* backend);

// Viewport and projection for the given window size, with `enableOrtho` as it stands.
void resizeGLScene(unsigned width, unsigned height);
// The size resizeGLScene was given last (0 x 0 before the first call).
void lastSceneSize(unsigned& width, unsigned& height);

// How far a frame is from a perfect visibility oracle: the triangles it hands the GL and how many
// of them reach a pixel, found by a numbered pass (every triangle drawn in a colour of its own
// number, read back, the distinct numbers counted). The numbering, the counting and the gathering
// of a frame's triangles are here, without GL; the pass itself is in visible_triangles_gl.cpp.
#pragma once

#include "draw/backend.h"
#include "draw/cached/clip_view.h"
#include "draw/cached/glu_shapes.h"

#include <cstdint> // Required for: uint32_t
#include <vector>  // Required for: the triangles, the matrix stack, the pixels

namespace bench {

// Triangle numbers run from 1; a pixel of number 0 is the background. Red holds the lowest 8 bits,
// green the next, blue the highest, so that three 8-bit channels number 16 777 215 triangles.
constexpr uint32_t largestTriangleNumber = 0xFFFFFFu;

// The colour of triangle `number` (1 to largestTriangleNumber): red, green, blue.
void colourOfTriangle(uint32_t number, unsigned char rgb[3]);
// The number a pixel's red, green and blue give; 0 for the background.
uint32_t triangleOfColour(const unsigned char* rgb);

// What a numbered picture shows.
struct VisibleCount {
    long visibleTriangles = 0; // distinct triangle numbers among the pixels
    long coveredPixels = 0;    // pixels of any triangle
    long strayPixels = 0;      // pixels whose colour is no triangle's number: the pass went wrong
};

// Counts the picture's `pixels` pixels, `bytesPerPixel` bytes each with red, green and blue first,
// numbered for `triangles` triangles.
VisibleCount countVisibleTriangles(const unsigned char* pixels, long pixelCount, int bytesPerPixel,
                                   uint32_t triangles);

// Triangles to number, three corners each (x, y, z, w), drawn in order under `modelView` and
// `projection` with the frame's depth test; triangle i (from 0) has the number i + 1.
struct NumberedTriangles {
    std::vector<float> corners; // 12 floats a triangle
    GlMatrix projection;
    GlMatrix modelView;

    uint32_t count() const { return uint32_t(corners.size() / 12); }
};

// A back end that draws nothing and gathers the triangles a frame's shapes make, placed as the
// cached path places them (the GL's own matrix arithmetic, under the clip view of the scene's
// projection), so that the numbered pass rasterises what the frame would. What the cached path
// does not hand the GL is counted but not gathered: a shape wholly beyond one side of the view,
// and the faces a sphere wholly in view turns away.
class TriangleGatherer final : public NullBackend {
  public:
    // Under the projection the scene's view sets (resizeGLScene's last size, the orthographic
    // flag as it stands at the frame's start). False when no clip view can be made for it.
    bool usable() const { return viewMade; }

    long shapes = 0;             // sphere and cylinder calls of the frame
    long frameTriangles = 0;     // triangles of all of them
    long submittedTriangles = 0; // of those, the triangles the cached path hands the GL
    NumberedTriangles triangles; // the submitted ones

    bool draws() const override { return true; }
    void beginFrame() override;
    void loadIdentity() override;
    void translate(float x, float y, float z) override;
    void rotate(float angleDegrees, float x, float y, float z) override;
    void pushMatrix() override;
    void popMatrix() override;
    void sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) override;
    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override;
    void resize(unsigned width, unsigned height, int ortho) override;

  private:
    void useProjection(unsigned width, unsigned height, int ortho);
    // `closed`: a sphere, whose faces turned away lie behind the others.
    void gather(bool closed);

    bool viewMade = false;
    ClipView view{};
    GlMatrix modelView = glIdentityMatrix();
    std::vector<GlMatrix> stack;
    Mesh shape; // the shape just tessellated
};

} // namespace bench

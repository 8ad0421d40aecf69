// The OpenGL state both back ends set, in one place: a new context's fixed state, a frame's start,
// drawing state and end, the state a shape needs, light 1's colour, the view, and reading the
// viewport back. Both paths call these, so that they leave the GL as each other would.
#pragma once

#include "scene/scene.h"

#include <vector> // Required for: the pixel buffer

// What ends a frame on the context in use: a buffer swap in the window, nothing offscreen.
// nullptr ends frames with the flush alone.
void setGlFrameEnd(void (*frameEnd)());

// The size of the surface frames are drawn on (the window, the offscreen pbuffer), as its owner
// knows it; 0 x 0 when no one has said. What a copy must cover to stand for the frame's clear.
void setGlSurfaceSize(unsigned width, unsigned height);
void glSurfaceSize(unsigned& width, unsigned& height);

// The fixed OpenGL state of a new context: shading, depth, polygon mode, material and lights.
// Light positions go through the model-view matrix in force, the identity on a new context.
void setFixedGlState();

// Frame set-up before the camera (DrawBackend::beginFrame). `clear` false leaves the clear to
// the caller, who gives it with glClearFrame before anything is drawn, or finds it needs none.
void glStartFrame(bool clear = true);
// The clear of a frame's start: colour and depth.
void glClearFrame();
// Drawing state after the camera: texturing off, lighting, line width, and the state a shape needs.
void glSetFrameDrawingState();
// The state a shape is drawn in, and the one the immediate sphere leaves behind it: both faces
// filled, no blending, depth test, white.
void glSetShapeState();
// Frame end (DrawBackend::endFrame): texturing and blending on, lighting off, identity, flush, and
// what ends a frame on this context.
void glEndFrame();

// Light 1's ambient, diffuse and specular colour.
void glSetLightColor(const ColorRGBA& color);

// Viewport and projection for a window of this size (DrawBackend::resize).
void glSetView(unsigned width, unsigned height, int ortho);

// A part of the picture drawn on its own (a tile of a picture larger than the context): pixels
// of the whole picture, rows counted from the bottom.
struct ViewPart {
    unsigned x, y, width, height;
};
// From now on glSetView gives the whole picture's view of `part` alone: the viewport the part's
// size, the projection an off-centre part of the whole one. nullptr: the whole picture again.
void glSetViewPart(const ViewPart* part);

// Reads the viewport's pixels (DrawBackend::readPixels) from the framebuffer bound for reading.
bool glReadViewport(int& width, int& height, std::vector<unsigned char>& rgb);

// Blends a premultiplied picture over the viewport (DrawBackend::overlay), leaving every other
// state as it found it.
void glDrawOverlay(int x, int y, int width, int height, const unsigned char* rgba);

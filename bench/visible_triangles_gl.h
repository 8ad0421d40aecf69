// The numbered pass on the current GL context: each triangle drawn in the colour of its number,
// with lighting, texturing and blending off and the frame's depth test, into a framebuffer of its
// own, read back and counted.
#pragma once

#include "bench/visible_triangles.h"

namespace bench {

// Draws `triangles` at `width` x `height` and counts the picture. The context's framebuffer, its
// state and its matrices are as they were afterwards. False (and nothing counted) when the GL
// cannot make the framebuffer.
bool countNumberedPass(const NumberedTriangles& triangles, int width, int height, VisibleCount& count,
                       std::vector<unsigned char>* picture = nullptr);

} // namespace bench

// The projection the program's view sets (gluPerspective, with glOrtho multiplied on in the
// orthographic sequences), worked out without a GL as the GL forms it, for back ends that hold
// their matrices themselves; and the normal matrix the GL derives for a clip view.
#pragma once

#include "draw/cached/clip_view.h"
#include "draw/cached/gl_matrix.h"

// The projection matrix glSetView leaves for a window of `width` x `height` pixels (a height of 0
// taken as 1): gluPerspective(45, width / height, 0.1f, 100) in double, handed to the GL as floats,
// then, when `ortho` is not 0, glOrtho(-4, 4, -4, 4, 5, 100) in single precision multiplied on.
GlMatrix glViewProjection(unsigned width, unsigned height, int ortho);

// The diagonal of the normal matrix the GL derives from `view`'s model-view, which turns normals
// handed over in the clip view's frame: x and y are the view's normal scale; z is the entry of the
// inverse of the model-view's z/w block as the GL works it out, by elimination on the larger pivot
// in single precision. (The view's own z scale is the projection's entry, some units in the last
// place away under the orthographic projection: the lighting then differs in the last bits in
// almost half the colours, and by a level here and there.)
void glNormalScale(const ClipView& view, float scale[3]);

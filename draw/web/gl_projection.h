// The projection the program's view sets (gluPerspective, with glOrtho multiplied on in the
// orthographic sequences), worked out without a GL as the GL forms it, for back ends that hold
// their matrices themselves.
#pragma once

#include "draw/cached/gl_matrix.h"

// The projection matrix glSetView leaves for a window of `width` x `height` pixels (a height of 0
// taken as 1): gluPerspective(45, width / height, 0.1f, 100) in double, handed to the GL as floats,
// then, when `ortho` is not 0, glOrtho(-4, 4, -4, 4, 5, 100) in single precision multiplied on.
GlMatrix glViewProjection(unsigned width, unsigned height, int ortho);

// The projection the window's view gives the GL at 1920x1080, as a fixed matrix for the tests of
// the cached path's planning that run without a context (the values: docs/drawing.md).
#pragma once

#include "draw/cached/gl_matrix.h"

inline GlMatrix windowProjection() {
    GlMatrix p{};
    p.m[0] = 1.35799515f;
    p.m[5] = 2.41421366f;
    p.m[10] = -1.002002f;
    p.m[11] = -1;
    p.m[14] = -0.2002002f;
    return p;
}

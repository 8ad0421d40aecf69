// The projection the window's view gives the GL at 1920x1080, as a fixed matrix for the tests of
// the cached path's planning that run without a context (the values: docs/drawing.md).
#pragma once

#include "draw/cached/gl_matrix.h"

#include <vector> // Required for: the projections a table goes over

inline GlMatrix windowProjection() {
    GlMatrix p{};
    p.m[0] = 1.35799515f;
    p.m[5] = 2.41421366f;
    p.m[10] = -1.002002f;
    p.m[11] = -1;
    p.m[14] = -0.2002002f;
    return p;
}

// glOrtho(-4, 4, -4, 4, 5, 100) multiplied onto the window's projection, as the orthographic
// sequences have it (it mirrors the picture).
inline GlMatrix orthographicProjection() {
    GlMatrix o{};
    o.m[0] = 0.25f;
    o.m[5] = 0.25f;
    o.m[10] = float(-2.0 / 95.0);
    o.m[14] = float(-105.0 / 95.0);
    o.m[15] = 1;
    return glProduct(windowProjection(), o);
}

// The window's projection with left and right swapped.
inline GlMatrix mirroredProjection() {
    GlMatrix p = windowProjection();
    p.m[0] = -p.m[0];
    return p;
}

// The projections the cached path's tables go over, with their names for the messages.
struct NamedProjection {
    const char* name;
    GlMatrix matrix;
};
inline std::vector<NamedProjection> viewProjections() {
    return {{"perspective", windowProjection()},
            {"orthographic", orthographicProjection()},
            {"mirrored", mirroredProjection()}};
}

// A model-view matrix moved and turned about a tilted axis, beside the identity in those tables.
inline GlMatrix turnedModelView() {
    GlMatrix turned = glIdentityMatrix();
    glTranslateMatrix(turned, 0.3f, -0.2f, -1);
    glRotateMatrix(turned, 25, 0.3f, 1, 0.2f);
    return turned;
}

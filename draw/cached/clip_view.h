// The clip view: how the cached path hands shapes to the GL already placed, with the pixels the GL
// would draw from the immediate path's calls. See docs/drawing.md for a worked example.
#pragma once

#include "draw/cached/gl_matrix.h"

// The GL lights a vertex from its eye coordinates (model-view times position) and rasterises its
// clip coordinates (projection times model-view, times position). Drawn under `clipModelView`,
// whose product with the projection the GL works out as exactly a diagonal of powers of two
// (`clipScale`), a position given as clip coordinates divided by that scale reaches the rasteriser
// as those very clip coordinates, and its eye coordinates come out as the GL's to within a
// rounding. The GL turns normals by the inverse transpose of `clipModelView`, which multiplies
// them by `normalScale`; normals are given divided by it, as exactly as floats allow.
struct ClipView {
    GlMatrix projection;
    GlMatrix clipModelView;
    float clipScale[4];
    float normalScale[3];
};

// The clip view of a projection matrix as the GL holds it (perspective, possibly with the
// orthographic matrix multiplied on). False for a projection of another form, or one whose exact
// inverse single precision cannot give: such frames are drawn the immediate way.
bool makeClipView(const GlMatrix& projection, ClipView& view);

// Positions in the coordinates of the call, w = 1, and normals as turned: for checking the shapes.
ClipView plainView();

// The float x for which the GL's single-precision product scale * x is `target`, or, where no
// float gives it, the one that comes nearest.
float factorFor(float scale, float target);

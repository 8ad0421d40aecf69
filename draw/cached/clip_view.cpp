// The clip view of a projection. Whether a product comes out exactly 1 or 0 is decided in the last
// bit, so the build compiles this file with -ffp-contract=off and -fno-fast-math (no fused
// multiply-add, no reordered sums): the products here are the ones the GL forms.
#include "draw/cached/clip_view.h"

#include <cmath>            // Required for: nextafter, fabs, isfinite
#include <cstddef>          // Required for: size_t
#include <cstdint>          // Required for: uint32_t
#include <cstring>          // Required for: memcpy
#include <initializer_list> // Required for: the lists of steps and of entries

namespace {

// Entries of a column-major projection matrix (entry = column * 4 + row) that must be zero for the
// clip view: clip x depends on x alone, clip y on y alone, and clip z and w on z and w alone (no
// off-centre frustum, no shear). The matrices gluPerspective and glOrtho give, and their product,
// are of that form.
constexpr int xFeedsOnlyClipX[] = {1, 2, 3};
constexpr int yFeedsOnlyClipY[] = {4, 6, 7};
constexpr int zAndWFeedNeitherXNorY[] = {8, 9, 12, 13};
// The diagonal entries of x and y, and the z/w block (p q; r s): clip z = p z + q w,
// clip w = r z + s w.
constexpr int xScale = 0, yScale = 5;
constexpr int zFromZ = 10, zFromW = 14, wFromZ = 11, wFromW = 15;

// The powers of two a clip coordinate may be scaled by: dividing by them is exact.
constexpr float powers[] = {1.0f, 2.0f, 0.5f};

template <size_t count> bool allZero(const float* m, const int (&entries)[count]) {
    for (int index : entries) {
        if (m[index] != 0.0f) {
            return false;
        }
    }
    return true;
}

// A float x with scale * x exactly `target`, if there is one.
bool exactFactor(float scale, float target, float& factor) {
    factor = factorFor(scale, target);
    return scale * factor == target;
}

// One column of the z/w block of the clip model-view, (x y) with
//     zeroScale * x + zeroOther * y == 0         (the off-diagonal entry of the product), and
//     diagonalScale * x + diagonalOther * y      a power of two (its diagonal entry),
// each a single-precision sum of two single-precision products, as the GL forms them.
struct BlockColumn {
    float zeroScale, zeroOther, diagonalScale, diagonalOther;
    double ideal; // y of the exact inverse: where the search starts
};

// The search for one column. y is stepped float by float away from the exact inverse's value,
// alternately up and down (k = 0: the value itself, 1: one float up, 2: one down, 3: two up, ...);
// for each y, x is the float that makes the zero entry exactly zero, if one does; the column is
// found when the diagonal entry then comes out as a power of two. The exact inverse's entries are
// not floats, and their rounded values rarely give an exact 0 and 1 at once; a few hundred steps
// find a pair for the program's projections (the limit is generous, and a projection that needs
// more is drawn the immediate way).
constexpr int blockSearchSteps = 4000;

bool searchBlockColumn(const BlockColumn& c, float& x, float& y, float& scale) {
    if (c.zeroScale == 0.0f) {
        // The zero needs y = 0; the diagonal is then x's alone.
        y = 0;
        for (float power : powers) {
            if (exactFactor(c.diagonalScale, power, x)) {
                scale = power;
                return true;
            }
        }
        return false;
    }
    for (int k = 0; k < blockSearchSteps; k++) {
        float candidate = float(c.ideal);
        const int steps = (k + 1) / 2;
        for (int i = 0; i < steps; i++) {
            candidate = std::nextafter(candidate, k % 2 == 1 ? INFINITY : -INFINITY);
        }
        float factor = 0;
        if (!exactFactor(c.zeroScale, -(c.zeroOther * candidate), factor) ||
            c.zeroScale * factor + c.zeroOther * candidate != 0.0f) {
            continue;
        }
        const float diagonal = c.diagonalScale * factor + c.diagonalOther * candidate;
        for (float power : powers) {
            if (diagonal == power) {
                x = factor;
                y = candidate;
                scale = power;
                return true;
            }
        }
    }
    return false;
}

} // namespace

float factorFor(float scale, float target) {
    const float quotient = target / scale;
    if (scale * quotient == target || !std::isfinite(quotient) || quotient == 0.0f) {
        return quotient;
    }
    // The product of neighbouring floats moves by about `scale` units in the last place: the
    // nearest few on either side are tried, stepping through the bits (same sign throughout).
    uint32_t bits;
    memcpy(&bits, &quotient, sizeof bits);
    float best = quotient;
    float bestError = std::fabs(scale * quotient - target);
    for (int step : {1, -1, 2, -2, 3, -3}) {
        const uint32_t neighbourBits = bits + uint32_t(step);
        float candidate;
        memcpy(&candidate, &neighbourBits, sizeof candidate);
        const float error = std::fabs(scale * candidate - target);
        if (error < bestError) {
            bestError = error;
            best = candidate;
            if (error == 0.0f) {
                break;
            }
        }
    }
    return best;
}

bool makeClipView(const GlMatrix& projection, ClipView& view) {
    const float* m = projection.m;
    if (!allZero(m, xFeedsOnlyClipX) || !allZero(m, yFeedsOnlyClipY) || !allZero(m, zAndWFeedNeitherXNorY)) {
        return false;
    }
    view.projection = projection;
    GlMatrix& inverse = view.clipModelView;
    inverse = GlMatrix{};
    // x and y: a factor whose product with the projection's is a power of two.
    const int diagonal[2] = {xScale, yScale};
    for (int axis = 0; axis < 2; axis++) {
        const float scale = m[diagonal[axis]];
        bool found = false;
        for (float power : powers) {
            float factor = 0;
            if (scale != 0.0f && exactFactor(scale, power, factor)) {
                inverse.m[diagonal[axis]] = factor;
                view.clipScale[axis] = power;
                view.normalScale[axis] = 1.0f / factor;
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    // z and w: the block (p q; r s) times the clip model-view's block (e f; g h) is exactly
    // (kz 0; 0 kw), kz and kw powers of two.
    const float p = m[zFromZ], q = m[zFromW], r = m[wFromZ], s = m[wFromW];
    const double determinant = double(p) * s - double(q) * r;
    if (determinant == 0.0) {
        return false;
    }
    // Column z (e, g): r e + s g == 0 and p e + q g == kz, g stepped. Column w (f, h):
    // p f + q h == 0 and r f + s h == kw, h stepped.
    const BlockColumn zColumn{r, s, p, q, -double(r) / determinant};
    const BlockColumn wColumn{p, q, r, s, double(p) / determinant};
    float e = 0, g = 0, f = 0, h = 0;
    if (!searchBlockColumn(zColumn, e, g, view.clipScale[2]) ||
        !searchBlockColumn(wColumn, f, h, view.clipScale[3])) {
        return false;
    }
    inverse.m[zFromZ] = e;
    inverse.m[wFromZ] = g;
    inverse.m[zFromW] = f;
    inverse.m[wFromW] = h;
    // The inverse of that block is the projection's own to within a rounding; its z entry is what
    // the GL's normal matrix has there.
    view.normalScale[2] = p;
    return true;
}

ClipView plainView() {
    ClipView view{};
    view.projection = glIdentityMatrix();
    view.clipModelView = glIdentityMatrix();
    for (float& scale : view.clipScale) {
        scale = 1;
    }
    for (float& scale : view.normalScale) {
        scale = 1;
    }
    return view;
}

// The view's projection without a GL, and the normal matrix the GL derives for the clip view. GLU
// works out the perspective in double and hands it over as floats; the GL builds the orthographic
// matrix in single precision and multiplies it on with its own product. Fixed to the last bit, so
// built with -ffp-contract=off and -fno-fast-math.
#include "draw/web/gl_projection.h"

#include <cmath> // Required for: sin, cos, fabs

namespace {

constexpr double pi = 3.14159265358979323846;

GlMatrix perspective(double fovy, double aspect, double zNear, double zFar) {
    const double radians = fovy / 2 * pi / 180;
    const double deltaZ = zFar - zNear;
    const double cotangent = std::cos(radians) / std::sin(radians);
    GlMatrix p{};
    p.m[0] = float(cotangent / aspect);
    p.m[5] = float(cotangent);
    p.m[10] = float(-(zFar + zNear) / deltaZ);
    p.m[11] = -1;
    p.m[14] = float(-2 * zNear * zFar / deltaZ);
    return p;
}

GlMatrix orthographic(float left, float right, float bottom, float top, float nearValue, float farValue) {
    GlMatrix o = glIdentityMatrix();
    o.m[0] = 2.0f / (right - left);
    o.m[12] = -(right + left) / (right - left);
    o.m[5] = 2.0f / (top - bottom);
    o.m[13] = -(top + bottom) / (top - bottom);
    o.m[10] = -2.0f / (farValue - nearValue);
    o.m[14] = -(farValue + nearValue) / (farValue - nearValue);
    return o;
}

} // namespace

void glNormalScale(const ClipView& view, float scale[3]) {
    scale[0] = view.normalScale[0];
    scale[1] = view.normalScale[1];
    // The block (e f; g h): its inverse's first entry, the larger of e and g in the first column
    // taken as the pivot.
    const float* m = view.clipModelView.m;
    const float e = m[10], f = m[14], g = m[11], h = m[15];
    if (std::fabs(g) > std::fabs(e)) {
        const float rest = f - (e / g) * h;
        const float wFromZ = 1.0f / rest;
        scale[2] = (0.0f - h * wFromZ) / g;
    } else {
        const float ratio = g / e;
        const float rest = h - ratio * f;
        const float wFromZ = (0.0f - ratio) / rest;
        scale[2] = (1.0f - f * wFromZ) / e;
    }
}

GlMatrix glViewProjection(unsigned width, unsigned height, int ortho) {
    if (height == 0) {
        height = 1;
    }
    GlMatrix projection = perspective(45.0, double(width) / double(height), double(0.1f), 100.0);
    if (ortho != 0) {
        projection = glProduct(projection, orthographic(-4, 4, -4, 4, 5, 100));
    }
    return projection;
}

// The view's projection without a GL. GLU works out the perspective in double and hands it over
// as floats; the GL builds the orthographic matrix in single precision and multiplies it on with
// its own product. Fixed to the last bit, so built with -ffp-contract=off and -fno-fast-math.
#include "draw/web/gl_projection.h"

#include <cmath> // Required for: sin, cos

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

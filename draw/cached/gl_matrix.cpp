// The GL's matrix arithmetic. Its results are fixed to the last bit (tests compare them with the
// GL's own matrices), so the build compiles this file with -ffp-contract=off and -fno-fast-math:
// no multiplication and addition fused, no sum reordered.
#include "draw/cached/gl_matrix.h"

#include <cmath> // Required for: sin, cos, sqrt

namespace {

constexpr double pi = 3.14159265358979323846;

// The product the GL takes when neither matrix has more than turns and shifts (the bottom row left
// as 0 0 0 1), term by term in the same order as the general one.
GlMatrix glAffineProduct(const GlMatrix& a, const GlMatrix& b) {
    GlMatrix p{};
    for (int i = 0; i < 3; i++) {
        const float ai0 = a.m[i], ai1 = a.m[4 + i], ai2 = a.m[8 + i], ai3 = a.m[12 + i];
        for (int j = 0; j < 3; j++) {
            p.m[j * 4 + i] = ai0 * b.m[j * 4] + ai1 * b.m[j * 4 + 1] + ai2 * b.m[j * 4 + 2];
        }
        p.m[12 + i] = ai0 * b.m[12] + ai1 * b.m[13] + ai2 * b.m[14] + ai3;
    }
    p.m[15] = 1;
    return p;
}

// Whether the GL multiplies a turn on at all: not for no angle, nor about an axis shorter than 1e-4
// unless it lies along a coordinate axis.
bool glTurns(float angleDegrees, float x, float y, float z) {
    if (angleDegrees == 0.0f) {
        return false;
    }
    const bool alongAnAxis = (x == 0.0f) + (y == 0.0f) + (z == 0.0f) == 2;
    return alongAnAxis || !(std::sqrt(x * x + y * y + z * z) <= 1.0e-4f);
}

} // namespace

GlMatrix glIdentityMatrix() {
    return GlMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

GlMatrix glProduct(const GlMatrix& a, const GlMatrix& b) {
    GlMatrix p{};
    for (int i = 0; i < 4; i++) {
        const float ai0 = a.m[i], ai1 = a.m[4 + i], ai2 = a.m[8 + i], ai3 = a.m[12 + i];
        for (int j = 0; j < 4; j++) {
            p.m[j * 4 + i] =
                ai0 * b.m[j * 4] + ai1 * b.m[j * 4 + 1] + ai2 * b.m[j * 4 + 2] + ai3 * b.m[j * 4 + 3];
        }
    }
    return p;
}

GlMatrix glRotationMatrix(float angleDegrees, float x, float y, float z) {
    GlMatrix rotation = glIdentityMatrix();
    float* m = rotation.m;
    auto at = [m](int row, int column) -> float& { return m[column * 4 + row]; };
    if (!glTurns(angleDegrees, x, y, z)) {
        return rotation;
    }
    // The angle in radians is rounded to single precision before the sine and cosine are taken.
    const float radians = float(double(angleDegrees) * pi / 180.0);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    // Turns about one coordinate axis are written directly.
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        at(0, 0) = c;
        at(1, 1) = c;
        at(0, 1) = z < 0.0f ? s : -s;
        at(1, 0) = z < 0.0f ? -s : s;
        return rotation;
    }
    if (x == 0.0f && y != 0.0f && z == 0.0f) {
        at(0, 0) = c;
        at(2, 2) = c;
        at(0, 2) = y < 0.0f ? -s : s;
        at(2, 0) = y < 0.0f ? s : -s;
        return rotation;
    }
    if (x != 0.0f && y == 0.0f && z == 0.0f) {
        at(1, 1) = c;
        at(2, 2) = c;
        at(1, 2) = x < 0.0f ? s : -s;
        at(2, 1) = x < 0.0f ? -s : s;
        return rotation;
    }
    const float magnitude = std::sqrt(x * x + y * y + z * z);
    x /= magnitude;
    y /= magnitude;
    z /= magnitude;
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, yz = y * z, zx = z * x;
    const float xs = x * s, ys = y * s, zs = z * s;
    const float oneC = 1.0f - c;
    at(0, 0) = (oneC * xx) + c;
    at(0, 1) = (oneC * xy) - zs;
    at(0, 2) = (oneC * zx) + ys;
    at(1, 0) = (oneC * xy) + zs;
    at(1, 1) = (oneC * yy) + c;
    at(1, 2) = (oneC * yz) - xs;
    at(2, 0) = (oneC * zx) - ys;
    at(2, 1) = (oneC * yz) + xs;
    at(2, 2) = (oneC * zz) + c;
    return rotation;
}

void glTranslateMatrix(GlMatrix& matrix, float x, float y, float z) {
    float* m = matrix.m;
    for (int row = 0; row < 4; row++) {
        m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    }
}

void glRotateMatrix(GlMatrix& matrix, float angleDegrees, float x, float y, float z) {
    if (glTurns(angleDegrees, x, y, z)) {
        matrix = glAffineProduct(matrix, glRotationMatrix(angleDegrees, x, y, z));
    }
}

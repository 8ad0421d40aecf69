// The GL's matrix arithmetic in single precision, operation for operation as the GL does it: its
// 4x4 product, glTranslatef, and glRotatef's turn with its shortcuts. The cached path places
// shapes with these so that its numbers are the GL's own, bit for bit.
#pragma once

// A column-major 4x4 matrix of single precision, as OpenGL keeps it.
struct GlMatrix {
    float m[16];
};

GlMatrix glIdentityMatrix();

// The GL's product a * b, every entry a sum of four products taken left to right.
GlMatrix glProduct(const GlMatrix& a, const GlMatrix& b);

// The matrix glRotatef multiplies on: the turn by `angleDegrees` about (x, y, z), which need not
// be of unit length, computed in single precision the way the GL does it, its shortcuts for turns
// about a coordinate axis included. No angle, or an axis shorter than 1e-4, gives the identity.
GlMatrix glRotationMatrix(float angleDegrees, float x, float y, float z);

// What glTranslatef and glRotatef make of the model-view matrix `m`, operation for operation.
void glTranslateMatrix(GlMatrix& m, float x, float y, float z);
void glRotateMatrix(GlMatrix& m, float angleDegrees, float x, float y, float z);

// The recording back end: a software model-view stack and a list of calls.
#include "draw/record_backend.h"

#include <cmath> // Required for: sqrt, sin, cos

// Records drawing calls instead of rendering them, while a software matrix stack follows the
// transform calls. Recording methods go through note, which stamps the entry with the current
// light colour and the top matrix, and then fill in their arguments. Methods that change the
// matrix do so after noting, so an entry holds the matrix from before its own effect. The stack
// starts with one identity matrix and is never emptied, which lets back() be used unchecked.
Matrix4 identityMatrix() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Gives a times b, with element (row, column) stored at column * 4 + row. Applied to a point, b
// acts first and a second, so multiplying the stack top on the right makes the newest transform
// act first on the vertices, as in OpenGL.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int column = 0; column < 4; column++) {
        for (int row = 0; row < 4; row++) {
            double sum = 0;
            for (int k = 0; k < 4; k++) {
                sum += a[k * 4 + row] * b[column * 4 + k];
            }
            r[column * 4 + row] = sum;
        }
    }
    return r;
}

Point3 transformPoint(const Matrix4& m, double x, double y, double z) {
    double w = m[3] * x + m[7] * y + m[11] * z + m[15];
    return {float((m[0] * x + m[4] * y + m[8] * z + m[12]) / w),
            float((m[1] * x + m[5] * y + m[9] * z + m[13]) / w),
            float((m[2] * x + m[6] * y + m[10] * z + m[14]) / w)};
}

RecordBackend::RecordBackend() : stack{identityMatrix()} {}

void RecordBackend::clear() {
    calls.clear();
}

std::vector<DrawCall> RecordBackend::only(DrawCall::Kind kind) const {
    std::vector<DrawCall> selected;
    for (const DrawCall& call : calls) {
        if (call.kind == kind) {
            selected.push_back(call);
        }
    }
    return selected;
}

// The reference points into calls and may dangle after the next push_back, so callers fill in
// value or count before noting anything else. Whatever they leave alone stays zero.
DrawCall& RecordBackend::note(DrawCall::Kind kind) {
    DrawCall call;
    call.kind = kind;
    call.color = light;
    call.modelView = stack.back();
    calls.push_back(call);
    return calls.back();
}

void RecordBackend::beginFrame() {
    note(DrawCall::BeginFrame);
    // Only the top matrix is reset; those pushed beneath it stay.
    stack.back() = identityMatrix();
}

void RecordBackend::frameDrawingState() {
    note(DrawCall::FrameDrawingState);
}

void RecordBackend::endFrame() {
    note(DrawCall::EndFrame);
    stack.back() = identityMatrix();
}

void RecordBackend::loadIdentity() {
    note(DrawCall::LoadIdentity);
    stack.back() = identityMatrix();
}

void RecordBackend::translate(float x, float y, float z) {
    note(DrawCall::Translate).value = {x, y, z};
    Matrix4 t = identityMatrix();
    // Elements 12 to 14 are the fourth column: translate(1, 2, 3) on an identity top takes the
    // origin to (1, 2, 3).
    t[12] = x;
    t[13] = y;
    t[14] = z;
    stack.back() = multiply(stack.back(), t);
}

void RecordBackend::rotate(float angleDegrees, float x, float y, float z) {
    note(DrawCall::Rotate).value = {angleDegrees, x, y, z};
    // The rotation OpenGL multiplies for glRotate: about the normalised axis, counter-clockwise.
    double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    double ax = x / length, ay = y / length, az = z / length;
    double radians = angleDegrees * M_PI / 180.0;
    double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    // Written column by column. For 90 degrees about z, c is 0 and s and t are 1, so the first
    // column is 0, 1, 0, 0: the x axis turns onto y.
    Matrix4 r = {t * ax * ax + c,
                 t * ax * ay + s * az,
                 t * ax * az - s * ay,
                 0,
                 t * ax * ay - s * az,
                 t * ay * ay + c,
                 t * ay * az + s * ax,
                 0,
                 t * ax * az + s * ay,
                 t * ay * az - s * ax,
                 t * az * az + c,
                 0,
                 0,
                 0,
                 0,
                 1};
    stack.back() = multiply(stack.back(), r);
}

void RecordBackend::pushMatrix() {
    note(DrawCall::PushMatrix);
    stack.push_back(stack.back());
}

void RecordBackend::popMatrix() {
    note(DrawCall::PopMatrix);
    // A pop with one matrix left is still recorded but removes nothing, so back() stays valid.
    if (stack.size() > 1) {
        stack.pop_back();
    }
}

void RecordBackend::lightColor(const ColorRGBA& color) {
    // Set before noting, so the entry already carries the new colour, unlike the matrix calls.
    light = color;
    note(DrawCall::LightColor).value = {color.r, color.g, color.b, color.a};
}

void RecordBackend::enableLight(int lightNumber) {
    note(DrawCall::EnableLight).count = {lightNumber, 0};
}

void RecordBackend::disableLight(int lightNumber) {
    note(DrawCall::DisableLight).count = {lightNumber, 0};
}

void RecordBackend::sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) {
    DrawCall& call = note(DrawCall::Sphere);
    call.value = {x, y, z, sphereRadius};
    call.count = {slices, stacks};
}

void RecordBackend::cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                             float topRadius, int slices, int caps) {
    DrawCall& call = note(DrawCall::Cylinder);
    call.value = {x1, y1, z1, x2, y2, z2, baseRadius, topRadius};
    call.count = {slices, caps};
}

void RecordBackend::magnet(float x, float y, float z, float halfLength, float bodyRadius, float angle) {
    note(DrawCall::Magnet).value = {x, y, z, halfLength, bodyRadius, angle};
}

void RecordBackend::resize(unsigned width, unsigned height, int ortho) {
    DrawCall& call = note(DrawCall::Resize);
    call.value = {double(width), double(height)};
    call.count = {ortho, 0};
}

bool RecordBackend::readPixels(int&, int&, std::vector<unsigned char>&) {
    return false;
}

void RecordBackend::overlay(int x, int y, int width, int height, const unsigned char*) {
    // Only the rectangle is kept, not the pixels.
    note(DrawCall::Overlay).value = {double(x), double(y), double(width), double(height)};
}

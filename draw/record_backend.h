// A back end that draws nothing and notes every call with its arguments, the light colour in
// force and the model-view matrix, so that a test can read back what a frame would draw.
#pragma once

#include "draw/backend.h"

#include <array>  // Required for: Matrix4
#include <vector> // Required for: the call list and the matrix stack

// Column-major 4x4 matrix, as OpenGL keeps it; doubles, so that tests see no rounding of their own.
using Matrix4 = std::array<double, 16>;

Matrix4 identityMatrix();
Matrix4 multiply(const Matrix4& a, const Matrix4& b);
// The point (x, y, z, 1) taken through m, divided by w.
Point3 transformPoint(const Matrix4& m, double x, double y, double z);

struct DrawCall {
    enum Kind {
        BeginFrame,
        FrameDrawingState,
        EndFrame,
        LoadIdentity,
        Translate,
        Rotate,
        PushMatrix,
        PopMatrix,
        LightColor,
        EnableLight,
        DisableLight,
        Sphere,
        Cylinder,
        Magnet,
        Resize,
        Overlay,
    };
    Kind kind;
    // Sphere: x y z radius; Cylinder: x1 y1 z1 x2 y2 z2 baseRadius topRadius;
    // Magnet: x y z halfLength bodyRadius angle; Translate: x y z; Rotate: angle x y z; LightColor: r g b a;
    // Resize: width height; Overlay: x y width height.
    std::array<double, 8> value{};
    // Sphere: slices stacks; Cylinder: slices caps; EnableLight/DisableLight: light; Resize: ortho.
    std::array<int, 2> count{};
    ColorRGBA color{};   // light 1's colour when the call was made
    Matrix4 modelView{}; // model-view matrix when the call was made
};

class RecordBackend final : public DrawBackend {
  public:
    std::vector<DrawCall> calls;

    RecordBackend();
    void clear();                                          // forgets the calls, keeps matrix and colour
    std::vector<DrawCall> only(DrawCall::Kind kind) const; // the calls of one kind, in order
    const Matrix4& modelView() const { return stack.back(); }

    bool draws() const override { return true; }
    void beginFrame() override;
    void frameDrawingState() override;
    void endFrame() override;
    void loadIdentity() override;
    void translate(float x, float y, float z) override;
    void rotate(float angleDegrees, float x, float y, float z) override;
    void pushMatrix() override;
    void popMatrix() override;
    void lightColor(const ColorRGBA& color) override;
    void enableLight(int light) override;
    void disableLight(int light) override;
    void sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) override;
    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override;
    void magnet(float x, float y, float z, float halfLength, float bodyRadius, float angle) override;
    void resize(unsigned width, unsigned height, int ortho) override;
    bool readPixels(int& width, int& height, std::vector<unsigned char>& rgb) override;
    void overlay(int x, int y, int width, int height, const unsigned char* rgba) override;

  private:
    std::vector<Matrix4> stack;
    ColorRGBA light{1, 1, 1, 1};
    DrawCall& note(DrawCall::Kind kind);
};

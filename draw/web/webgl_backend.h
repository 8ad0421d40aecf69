// The WebGL2 back end of the web edition: the seam's calls drawn with shaders that light as the
// program's fixed-function GL lights (its four lights, material and smooth shading), on the shapes
// the cached path builds without GL, placed through the same clip view.
#pragma once

#include "draw/backend.h"

#include <memory> // Required for: the back end's own state
#include <string> // Required for: the reason it cannot draw

struct WebglState;

// Draws on the WebGL2 context current when it is made, for as long as it lives.
class WebglBackend final : public DrawBackend {
  public:
    WebglBackend();
    ~WebglBackend() override;

    // False when the shaders could not be made; failure() says why.
    bool ready() const;
    const std::string& failure() const;
    // The WebGL calls made in the last frame drawn, from its beginning to its end.
    long callsLastFrame() const;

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
    void resize(unsigned width, unsigned height, int ortho) override;
    bool readPixels(int& width, int& height, std::vector<unsigned char>& rgb) override;

  private:
    std::unique_ptr<WebglState> state;
};

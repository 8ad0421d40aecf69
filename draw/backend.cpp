// The back end in use, and the one that draws nothing (the simulator's).
#include "draw/backend.h"

namespace {

class NullBackend final : public DrawBackend {
  public:
    bool draws() const override { return false; }
    void beginFrame() override {}
    void frameDrawingState() override {}
    void endFrame() override {}
    void loadIdentity() override {}
    void translate(float, float, float) override {}
    void rotate(float, float, float, float) override {}
    void pushMatrix() override {}
    void popMatrix() override {}
    void lightColor(const ColorRGBA&) override {}
    void enableLight(int) override {}
    void disableLight(int) override {}
    void sphere(float, float, float, double, int, int) override {}
    void cylinder(float, float, float, float, float, float, float, float, int, int) override {}
    void resize(unsigned, unsigned, int) override {}
    bool readPixels(int&, int&, std::vector<unsigned char>&) override { return false; }
};

NullBackend nullBackend;
DrawBackend* current = &nullBackend;

} // namespace

DrawBackend& gfx() {
    return *current;
}

void setDrawBackend(DrawBackend* backend) {
    current = backend ? backend : &nullBackend;
}

void resizeGLScene(unsigned width, unsigned height) {
    gfx().resize(width, height, scene.enableOrtho);
}

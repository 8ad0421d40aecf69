// A back end that stands in front of the one that draws and remembers the drawing state a frame
// leaves for the next: which lights are on, light 1's colour, the state the frame end sets. While
// frames run with drawing off it draws nothing; when drawing starts again it replays that state,
// so that the first drawn frame starts from what the frames before it would have left.
#pragma once

#include "draw/backend.h"

class StateKeeper final : public DrawBackend {
  public:
    // Draws through `backend` from now on (replaying the remembered state onto it first), or
    // nothing with nullptr.
    void drawTo(DrawBackend* backend);
    bool drawing() const { return target != nullptr; }

    bool draws() const override { return target != nullptr && target->draws(); }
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

  private:
    DrawBackend* target = nullptr;
    // A new context's fixed state has light 1 on and lights 0, 2 and 3 off.
    bool lightOn[4] = {false, true, false, false};
    bool colorGiven = false; // light 1's colour was set by a frame or a set-up
    ColorRGBA color{};       // the colour set last
    bool frameEnded = false; // a frame end has run since the context was made
};

// What the tests that open the program's window in this process share: the shared Xvfb server
// with a client of the test's own that reads the screen back, and where a point of the scene
// lands in the window and which palette colour shows there.
#pragma once

// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "tests/realx/harness.h"

#include "draw/record_backend.h"

#include <string> // Required for: colour names and pixel descriptions

// A point in the window: pixels, y down; the window sits at the root's origin.
struct ScreenPoint {
    int x, y;
};

// The window's projection: the perspective matrix of gluPerspective, times the orthographic one
// of glOrtho in the orthographic view.
Matrix4 windowProjection(int width, int height, bool orthographic);
// The scene's camera pose as a model-view matrix: the frame the fixed parts are drawn in.
Matrix4 cameraFrame();
// The palette colours as they come out lit (ambient, diffuse and a highlight of the same
// colour), told apart by the ratios of their channels to the brightest one.
std::string colorClass(Rgb c);

// Xvfb with the test's client, DISPLAY set for the window, load values and the OpenGL back end;
// the window, once opened, is closed again after the test.
class WindowTest : public testing::Test {
  protected:
    WindowTest(int width, int height) : windowWidth(width), windowHeight(height) {}

    void SetUp() override;
    void TearDown() override;

    // Opens the program's window of the fixture's size.
    void openWindow();
    // Waits until the frame is on the screen: finished by the renderer and copied to the root
    // window.
    void settle();
    // Where a scene point seen through `modelView` lands, under the projection of the scene's
    // current view.
    ScreenPoint onScreen(const Matrix4& modelView, double x, double y, double z) const;
    // The colour class at a point, with the pixel described in `pixel` for the message.
    std::string colorAt(ScreenPoint p, std::string& pixel);
    std::string colorAt(const Matrix4& modelView, double x, double y, double z, std::string& pixel);
    std::string colorAt(const Matrix4& modelView, const Point3& where, std::string& pixel);

    XServer* server = nullptr;
    Display* observer = nullptr;
    const int windowWidth, windowHeight;
};

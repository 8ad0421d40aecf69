// The window tests' fixture: the server and client, the window, and the screen projection.
#include "tests/realx/window_fixture.h"

#include "app/window.h"
#include "draw/backend_gl.h"
#include "scene/scene.h"

#include <GL/gl.h> // Required for: glFinish

#include <algorithm> // Required for: std::max
#include <cmath>     // Required for: tan, lround
#include <cstdlib>   // Required for: setenv
#include <unistd.h>  // Required for: usleep

namespace {

// Puts the program's window on a test X server and works out where a scene point should show in
// it, so that a test can name a point and get a colour word back. The projection is computed here
// from the window size and the scene's orthographic flag, without asking OpenGL. A lookup takes
// the point through model-view and projection to a pixel, reads that pixel over a second X
// connection and sorts it by channel ratios. The frame has to be drawn and settled before the
// lookup.
constexpr double pi = 3.141592653589793;

// Column-major projection matrices as gluPerspective and glOrtho multiply them.
Matrix4 perspective(double fovyDegrees, double aspect, double zNear, double zFar) {
    // Dividing by 360 halves the angle and converts it to radians at once: 45 degrees gives
    // tan(22.5 degrees) = 0.414 and f = 2.414.
    double f = 1 / std::tan(fovyDegrees * pi / 360);
    Matrix4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (zFar + zNear) / (zNear - zFar);
    m[11] = -1;
    m[14] = 2 * zFar * zNear / (zNear - zFar);
    return m;
}

Matrix4 ortho(double left, double right, double bottom, double top, double zNear, double zFar) {
    Matrix4 m = identityMatrix();
    m[0] = 2 / (right - left);
    m[5] = 2 / (top - bottom);
    m[10] = -2 / (zFar - zNear);
    m[12] = -(right + left) / (right - left);
    m[13] = -(top + bottom) / (top - bottom);
    m[14] = -(zFar + zNear) / (zFar - zNear);
    return m;
}

} // namespace

Matrix4 windowProjection(int width, int height, bool orthographic) {
    Matrix4 p = perspective(45, double(width) / height, double(0.1f), 100);
    // The orthographic matrix does not replace the perspective one: the product takes a point
    // through both.
    return orthographic ? multiply(p, ortho(-4, 4, -4, 4, 5, 100)) : p;
}

Matrix4 cameraFrame() {
    RecordBackend m;
    m.translate(scene.translateX, scene.translateY, scene.translateZ);
    m.rotate(scene.rotX, 1, 0, 0);
    m.rotate(scene.rotY, 0, 1, 0);
    m.rotate(scene.rotZ, 0, 0, 1);
    return m.modelView();
}

// Lit neutrals: white reaches above 170, grey (half white) stays below 150.
std::string colorClass(Rgb c) {
    int top = std::max(c.r, std::max(c.g, c.b));
    if (top < 40) {
        return "black";
    }
    // The test for black above keeps top from being zero here. The brightest channel divided by
    // itself is exactly 1, so comparing with == works: 200, 120, 30 gives 1, 0.6, 0.15, which is
    // golden.
    double r = double(c.r) / top, g = double(c.g) / top, b = double(c.b) / top;
    if (r == 1 && g < 0.3 && b < 0.3) {
        return "red";
    }
    if (g == 1 && r < 0.3 && b < 0.3) {
        return "green";
    }
    if (b == 1 && r < 0.3 && g > 0.5 && g < 0.97) {
        return "blue";
    }
    if (r == 1 && g > 0.35 && g < 0.85 && b < 0.3) {
        return "golden";
    }
    if (r == 1 && b == 1 && g < 0.3) {
        return "magenta";
    }
    if (r > 0.9 && g > 0.9 && b > 0.9) {
        return top > 170 ? "white" : top < 150 ? "grey" : "light grey";
    }
    return "other";
}

void WindowTest::SetUp() {
    server = sharedXvfb();
    if (server == nullptr) {
        // The skip returns from SetUp, but GoogleTest still runs TearDown, which therefore checks
        // the display and the observer for null.
        GTEST_SKIP() << "Xvfb cannot run on this machine";
    }
    observer = openDisplay(*server);
    ASSERT_NE(observer, nullptr);
    setenv("DISPLAY", server->name().c_str(), 1);
    resetScene();
    setDrawBackend(&glDrawBackend());
}

void WindowTest::TearDown() {
    if (GLWin.display != nullptr) {
        killGLWindow();
    }
    setDrawBackend(nullptr);
    if (observer != nullptr) {
        XCloseDisplay(observer);
    }
}

void WindowTest::openWindow() {
    ASSERT_EQ(createGLWindow("Electric field", windowWidth, windowHeight, 0), 1);
    ASSERT_EQ(GLWin.width, unsigned(windowWidth));
}

void WindowTest::settle() {
    glFinish();
    XSync(GLWin.display, False);
    XSync(observer, False);
    // The syncs only show that the server has handled the requests; the pause leaves time for the
    // copy to the root window.
    usleep(100000);
}

ScreenPoint WindowTest::onScreen(const Matrix4& modelView, double x, double y, double z) const {
    const Matrix4 projection = windowProjection(windowWidth, windowHeight, scene.enableOrtho != 0);
    Point3 ndc = transformPoint(multiply(projection, modelView), x, y, z);
    // Pixel i has its centre at i + 0.5, hence the 0.5 taken off. In a 1280 by 720 window, ndc
    // 0.5, 0.5 gives 959.5 and 179.5, rounded to 960, 180; y is flipped because rows count
    // downwards.
    return {int(std::lround((ndc.x + 1) / 2 * windowWidth - 0.5)),
            int(std::lround((1 - ndc.y) / 2 * windowHeight - 0.5))};
}

std::string WindowTest::colorAt(ScreenPoint p, std::string& pixel) {
    if (p.x < 0 || p.x >= windowWidth || p.y < 0 || p.y >= windowHeight) {
        // The same text serves as colour and description, so it matches no palette name and
        // explains itself in the message.
        pixel = "off the window";
        return pixel;
    }
    Rgb rgb = pixelAt(observer, p.x, p.y);
    pixel = "pixel " + std::to_string(p.x) + ", " + std::to_string(p.y) + ": " + std::to_string(rgb.r) + " " +
            std::to_string(rgb.g) + " " + std::to_string(rgb.b);
    return colorClass(rgb);
}

std::string WindowTest::colorAt(const Matrix4& modelView, double x, double y, double z, std::string& pixel) {
    return colorAt(onScreen(modelView, x, y, z), pixel);
}

std::string WindowTest::colorAt(const Matrix4& modelView, const Point3& where, std::string& pixel) {
    return colorAt(modelView, where.x, where.y, where.z, pixel);
}

// F1 on an X server that resets when its last client leaves, as a plain Xvfb does (xvfb-run's,
// for one): the window's closing leaves the server without clients, and the opening after it
// has to wait out the reset instead of ending the run. Only that opening waits, and not for ever.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "tests/realx/capture_support.h"

#include "app/window.h"
#include "draw/backend_gl.h"
#include "scene/scene.h"

#include <csignal>    // Required for: kill
#include <sys/wait.h> // Required for: waitpid

using namespace capture_support;

namespace {

// A server of the test's own, stopped with the test.
struct OwnServer {
    XServer server;
    ~OwnServer() { stopServer(server); }
};

// Atoms are forgotten when the server resets: a mark interned now is gone after a reset. The
// program stays connected meanwhile, so this client's leaving resets nothing.
const char resetMark[] = "QUARNEL_RESET_MARK";

void markServer(const XServer& server) {
    Display* display = openDisplay(server);
    ASSERT_NE(display, nullptr);
    XInternAtom(display, resetMark, False);
    XSync(display, False);
    XCloseDisplay(display);
}

bool markGone(const XServer& server) {
    Display* display = openDisplay(server);
    if (display == nullptr) {
        return false;
    }
    bool gone = XInternAtom(display, resetMark, True) == None;
    XCloseDisplay(display);
    return gone;
}

// The value of `name` in the last camera line of the output, or -1.
double lastCameraValue(const std::string& out, const std::string& name) {
    size_t at = out.rfind(name + "=");
    return at == std::string::npos ? -1 : std::stod(out.substr(at + name.size() + 1));
}

TEST(ResettingServer, F1TwiceLeavesTheSceneRunningAndEscapeEndsWithStatus0) {
    // The size of a user's screen: a reset of a server this large lasts long enough for an
    // opening that does not wait to run into it nearly every time.
    OwnServer own;
    std::string why;
    if (!startResettingXvfb(own.server, 1920, 1080, why)) {
        GTEST_SKIP() << why;
    }
    const XServer& server = own.server;
    RunFolder run;
    ChildProgram child;
    // Sequence 12 turns the camera by 1.5 degrees about x every frame: rotX tells the frame. The
    // frames' sleep gives xdotool, a client too, time to leave before the key is handled.
    ASSERT_TRUE(child.start({program, "12", "50000", "0"}, server.name(), run.path));
    ASSERT_TRUE(child.waitForOutput("Fonts OK.\n", 20)) << child.output();
    ASSERT_TRUE(sendKeys(server, {"u"}));
    ASSERT_TRUE(child.waitForOutput("translateY=0.010000", 10)) << child.output();
    const double rotXBefore = lastCameraValue(child.output(), "rotX");

    int resets = 0;
    for (size_t press = 1; press <= 2; press++) {
        SCOPED_TRACE("F1 number " + std::to_string(press));
        markServer(server);
        ASSERT_TRUE(sendKeys(server, {"F1"}, {"--delay", "0"}));
        Clock::time_point start = Clock::now();
        while (count(child.output(), "Fonts OK.\n") < press + 1 && child.exitStatus() == -1 &&
               secondsSince(start) < 20) {
            child.waitForOutput("a line the program never prints", 0.05);
        }
        ASSERT_EQ(count(child.output(), "Fonts OK.\n"), press + 1) << child.output();
        EXPECT_EQ(child.output().find("Could not open the X display"), std::string::npos) << child.output();
        if (markGone(server)) {
            resets++;
        }
    }

    // The camera key still works, and the script's clock went on through both switches.
    ASSERT_TRUE(sendKeys(server, {"u"}));
    ASSERT_TRUE(child.waitForOutput("translateY=0.020000", 10)) << child.output();
    EXPECT_GT(lastCameraValue(child.output(), "rotX"), rotXBefore);
    ASSERT_TRUE(sendKeys(server, {"Escape"}));
    ASSERT_TRUE(child.wait(20)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0) << child.output();
    // Without a reset this test would pass for the wrong reason.
    EXPECT_GE(resets, 1) << "the server never reset after the window closed";
}

// In this process, on a display whose server only comes up half a second after the asking: the
// first opening does not wait for it, the opening again (F1) does, and gives up in the end.
TEST(ResettingServer, OnlyTheOpeningAgainWaitsForTheDisplay) {
    // A display number that was free a moment ago: a server of the harness's, stopped again.
    XServer probe;
    std::string why;
    if (!startXvfb(probe, 320, 240, why)) {
        GTEST_SKIP() << why;
    }
    const std::string name = probe.name();
    stopServer(probe);
    setenv("DISPLAY", name.c_str(), 1);
    resetScene();
    setDrawBackend(&glDrawBackend());
    const std::string refused = "Could not open the X display \"" + name + "\".\n";

    int server = spawnProgram(
        {"/bin/sh", "-c", "sleep 0.5; exec Xvfb " + name + " -screen 0 320x240x24 -nolisten tcp"}, -1, -1, "",
        "");
    ASSERT_GT(server, 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(createGLWindow("Electric field", 320, 240, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), refused);
    testing::internal::CaptureStdout();
    EXPECT_EQ(reopenGLWindow("Electric field", 320, 240, 0), 1);
    const std::string opened = testing::internal::GetCapturedStdout();
    EXPECT_NE(opened.find("Fonts OK.\n"), std::string::npos) << opened;
    killGLWindow();
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);

    // No server at all: after its time the opening again gives up with the same line.
    testing::internal::CaptureStdout();
    EXPECT_EQ(reopenGLWindow("Electric field", 320, 240, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), refused);
    setDrawBackend(nullptr);
}

} // namespace

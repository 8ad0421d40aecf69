// The program against real X servers: full screen with and without a video-mode switch, frames
// on the screen, and every way a run ends giving back the desktop mode and the grabs.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "tests/realx/harness.h"

#include <csignal>    // Required for: SIGTERM and friends
#include <cstdlib>    // Required for: setenv, unsetenv
#include <filesystem> // Required for: copying the glyph folder

namespace {

const std::string program = QUARNEL_PROGRAM;
const std::string sourceDir = QUARNEL_SOURCE_DIR;

void expectDesktopGivenBack(Display* display) {
    int width = 0, height = 0;
    currentMode(display, width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_TRUE(keyboardIsFree(display)) << "a keyboard grab outlived the run";
}

// Waits until the window is up and a few frames have been drawn.
Window waitForFrames(ChildProgram& child, Display* display) {
    EXPECT_TRUE(child.waitForOutput("Fonts OK.", 20)) << child.output();
    Window window = findProgramWindow(display, 10);
    EXPECT_NE(window, 0u) << child.output();
    usleep(1500000);
    return window;
}

TEST(FullScreen, SwitchesToTheRequestedModeDrawsAndGivesTheDesktopBack) {
    REQUIRE_SERVER(server, display, sharedXorg);
    int width = 0, height = 0;
    currentMode(display, width, height);
    ASSERT_EQ(width, 1280) << "the dummy server should start in its 1280x720 desktop mode";

    ChildProgram child;
    ASSERT_TRUE(child.start({program, "13", "0", "0"}, server->name(), sourceDir));
    Window window = waitForFrames(child, display);

    currentMode(display, width, height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 1920);
    EXPECT_EQ(attributes.height, 1080);
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_FALSE(keyboardIsFree(display)) << "full screen holds the keyboard";

    // With no set-up the frame draws the five corner spheres of the empty wire at the origin,
    // where the camera stands: the whole picture is the inside of a lit white sphere.
    Rgb centre = pixelAt(display, 960, 540);
    EXPECT_GT(centre.r + centre.g + centre.b, 60) << "no frame on the screen";
    saveScreen(display, "/tmp/quarnel-fullscreen-xorg.png");

    sendDeleteWindow(display, window);
    ASSERT_TRUE(child.wait(10)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0);
    const std::string& out = child.output();
    EXPECT_NE(out.find("XF86VidModeExtension-Version "), std::string::npos) << out;
    EXPECT_NE(out.find("Resolution 1920x1080\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Exiting sanely...\n"), std::string::npos) << out;
    expectDesktopGivenBack(display);
    XCloseDisplay(display);
}

TEST(FullScreen, AModeTheServerRefusesLeavesTheCurrentModeAndTheRunGoesOn) {
    REQUIRE_SERVER(server, display, sharedXorg);
    // On a screen no larger than its desktop mode the server answers the switch with BadValue.
    ASSERT_TRUE(setScreenSize(*server, 1280, 720));
    ChildProgram child;
    ASSERT_TRUE(child.start({program, "13", "0", "0"}, server->name(), sourceDir));
    Window window = waitForFrames(child, display);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 1280);
    EXPECT_EQ(attributes.height, 720);
    sendDeleteWindow(display, window);
    ASSERT_TRUE(child.wait(10)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0);
    const std::string& out = child.output();
    EXPECT_NE(out.find("Could not switch to 1920x1080; going on in the current mode.\nResolution 1280x720\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("X error"), std::string::npos) << out;
    expectDesktopGivenBack(display);
    ASSERT_TRUE(setScreenSize(*server, 1920, 1080));
    XCloseDisplay(display);
}

TEST(FullScreen, EveryStopSignalEndsTheRunTheOrderlyWay) {
    REQUIRE_SERVER(server, display, sharedXorg);
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE("signal " + std::to_string(signalNumber));
        ChildProgram child;
        ASSERT_TRUE(child.start({program, "13", "0", "0"}, server->name(), sourceDir));
        waitForFrames(child, display);
        child.signal(signalNumber);
        ASSERT_TRUE(child.wait(10)) << child.output();
        EXPECT_EQ(child.exitStatus(), 0) << child.output();
        EXPECT_NE(child.output().find("Stopped by signal " + std::to_string(signalNumber) + ".\n"),
                  std::string::npos)
            << child.output();
        expectDesktopGivenBack(display);
    }
    XCloseDisplay(display);
}

TEST(FullScreen, ACrashSignalStillGivesTheDesktopModeBack) {
    REQUIRE_SERVER(server, display, sharedXorg);
    for (int signalNumber : {SIGSEGV, SIGABRT}) {
        SCOPED_TRACE("signal " + std::to_string(signalNumber));
        ChildProgram child;
        ASSERT_TRUE(child.start({program, "13", "0", "0"}, server->name(), sourceDir));
        waitForFrames(child, display);
        child.signal(signalNumber);
        ASSERT_TRUE(child.wait(10)) << child.output();
        EXPECT_EQ(child.termSignal(), signalNumber);
        expectDesktopGivenBack(display);
    }
    XCloseDisplay(display);
}

TEST(FullScreen, WithoutVideoModesTakesTheScreensSize) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    ASSERT_FALSE(server->vidMode);
    ChildProgram child;
    ASSERT_TRUE(child.start({program, "13", "0", "0"}, server->name(), sourceDir));
    Window window = waitForFrames(child, display);
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 1920);
    EXPECT_EQ(attributes.height, 1080);
    Rgb centre = pixelAt(display, 960, 540);
    EXPECT_GT(centre.r + centre.g + centre.b, 60) << "no frame on the screen";
    saveScreen(display, "/tmp/quarnel-fullscreen-xvfb.png");

    sendDeleteWindow(display, window);
    ASSERT_TRUE(child.wait(10)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0);
    const std::string& out = child.output();
    EXPECT_NE(out.find("No XF86VidModeExtension: full screen keeps the screen's current size.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("XF86VidModeExtension-Version"), std::string::npos) << out;
    EXPECT_NE(out.find("Resolution 1920x1080\n"), std::string::npos) << out;
    // Xlib printed nothing of its own about the missing extension.
    EXPECT_EQ(out.find("extension"), std::string::npos) << out;
    EXPECT_TRUE(keyboardIsFree(display));
    XCloseDisplay(display);
}

TEST(FullScreen, AKeyboardHeldElsewhereIsReportedAndTheRunGoesOn) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    ASSERT_EQ(
        XGrabKeyboard(display, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync, CurrentTime),
        GrabSuccess);
    XSync(display, False);
    ChildProgram child;
    ASSERT_TRUE(child.start({program, "13", "0", "0"}, server->name(), sourceDir));
    EXPECT_TRUE(child.waitForOutput("Could not grab the keyboard.\n", 20)) << child.output();
    XUngrabKeyboard(display, CurrentTime);
    Window window = waitForFrames(child, display);
    sendDeleteWindow(display, window);
    ASSERT_TRUE(child.wait(10)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0);
    XCloseDisplay(display);
}

TEST(FrameSleep, ANegativeSleepDoesNotStallTheFrames) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    ChildProgram child;
    ASSERT_TRUE(child.start({program, "13", "-5", "0"}, server->name(), sourceDir));
    Window window = waitForFrames(child, display);
    // The close request is only seen between frames: a frame sleeping for an hour would hold it.
    sendDeleteWindow(display, window);
    ASSERT_TRUE(child.wait(10)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0);
    XCloseDisplay(display);
}

// QUARNEL_FPS=5 with SLEEP 0.1 s: a frame starts every 0.3 s, so sequence 8's first step, 31
// frames, ends no sooner than 9 s after the first frame (6 s were the sleep not on top of the
// pace, and far less without the pace); a stop signal cuts the pace's sleep short. The test sees
// the first frame's line only when it next reads the output, which on a loaded machine can be a
// good part of a second late, so the bound stands between 9 s and 6 s rather than at 9 s.
TEST(FramePace, FramesStartAtThePaceWithTheSleepOnTopAndAStopSignalStillEndsTheRun) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    setenv("QUARNEL_FPS", "5", 1);
    ChildProgram child;
    const bool started = child.start({program, "8", "100000", "0"}, server->name(), sourceDir);
    unsetenv("QUARNEL_FPS");
    ASSERT_TRUE(started);
    ASSERT_TRUE(child.waitForOutput("Fonts OK.", 20)) << child.output();
    const Clock::time_point firstFrame = Clock::now();
    ASSERT_TRUE(child.waitForOutput("animationStep set to 2\n", 40)) << child.output();
    const double seconds = secondsSince(firstFrame);
    EXPECT_GE(seconds, 8.0);
    EXPECT_LT(seconds, 30.0);
    child.signal(SIGTERM);
    ASSERT_TRUE(child.wait(10)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0) << child.output();
    EXPECT_NE(child.output().find("Stopped by signal 15.\n"), std::string::npos) << child.output();
    XCloseDisplay(display);
}

TEST(FramePace, AnyOtherValueIsOneLineAndTheEnvironmentsStatus) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    for (const char* value : {"0", "1001", "abc", "30x", "-5"}) {
        SCOPED_TRACE(value);
        setenv("QUARNEL_FPS", value, 1);
        int status = -1;
        const std::string out = runProgram({program, "8", "0", "0"}, server->name(), sourceDir, status, 20);
        EXPECT_EQ(status, 2);
        const std::string line = std::string("QUARNEL_FPS is \"") + value +
                                 "\"; it can be a whole number of frames a second from 1 to 1000.";
        std::vector<std::string> printed = lines(out);
        ASSERT_FALSE(printed.empty()) << out;
        EXPECT_EQ(printed.back(), line) << out;
        EXPECT_EQ(out.find("Fonts OK."), std::string::npos) << out;
    }
    unsetenv("QUARNEL_FPS");
    XCloseDisplay(display);
}

TEST(StartUp, AMissingGlyphFileStopsStartUpWithAFailureStatus) {
    REQUIRE_SERVER(server, display, sharedXorg);
    std::string dir = makeTempDir("glyphs");
    std::filesystem::copy(sourceDir + "/Data", dir + "/Data");
    std::filesystem::remove(dir + "/Data/font_100.bmp");

    ChildProgram child;
    ASSERT_TRUE(child.start({program, "13", "0", "0"}, server->name(), dir));
    ASSERT_TRUE(child.wait(20)) << child.output();
    EXPECT_EQ(child.exitStatus(), 2);
    const std::string& out = child.output();
    EXPECT_NE(out.find("Loading fonts...\nFile not found : Data/font_100.bmp\nCould not load "
                       "Data/font_100.bmpCould not initialize OpenGL.\nAborting...\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Fonts OK."), std::string::npos) << out;
    expectDesktopGivenBack(display);
    removeTree(dir);
    XCloseDisplay(display);
}

TEST(StartUp, AServerWithoutGlxStopsWithOneLine) {
    XServer server;
    std::string why;
    if (!startXvfb(server, 640, 480, why, {"-extension", "GLX"})) {
        GTEST_SKIP() << why;
    }
    int status = -1;
    std::string out = runProgram({program, "13", "0", "0"}, server.name(), sourceDir, status, 20);
    stopServer(server);
    EXPECT_EQ(status, 2);
    EXPECT_NE(out.find("No usable GLX visual on display"), std::string::npos) << out;
    EXPECT_EQ(out.find("Xlib"), std::string::npos) << out;
}

} // namespace

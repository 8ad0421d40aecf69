// The keys against real X servers, sent through xdotool: the camera keys in both views, the
// pause, the switch between full screen and window, the snapshot, and Escape.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "tests/realx/capture_support.h"

#include "scene/scene.h"
#include "tests/support/sequence_run.h"

#include <X11/keysym.h> // Required for: XK_equal, XK_plus

using namespace capture_support;

namespace {

// Plus is a shifted key on the servers' layout, and the program takes keys without modifiers;
// while this lives, the key that carries it has plus unshifted, as layouts like the German have.
struct UnshiftedPlus {
    Display* display;
    KeyCode code = 0;
    std::vector<KeySym> saved;
    int perCode = 0;
    explicit UnshiftedPlus(const XServer& server) : display(openDisplay(server)) {
        code = XKeysymToKeycode(display, XK_equal);
        KeySym* current = XGetKeyboardMapping(display, code, 1, &perCode);
        saved.assign(current, current + perCode);
        XFree(current);
        std::vector<KeySym> changed(size_t(perCode), NoSymbol);
        changed[0] = XK_plus;
        XChangeKeyboardMapping(display, code, perCode, changed.data(), 1);
        XSync(display, False);
    }
    ~UnshiftedPlus() {
        XChangeKeyboardMapping(display, code, perCode, saved.data(), 1);
        XCloseDisplay(display);
    }
};

// True when the set-up of `sequence` switches the orthographic view on, run here with nothing drawn.
bool setupTurnsOrthoOn(int sequence) {
    startSequence(sequence);
    bool ortho = scene.enableOrtho != 0;
    resetScene();
    return ortho;
}

// True while the program runs; reaps it once it has ended.
bool stillRunning(ChildProgram& child) {
    child.waitForOutput("a line the program never prints", 0.1);
    return child.exitStatus() == -1 && child.termSignal() == 0;
}

TEST(Keys, CameraKeysPrintTheNewCameraInTheNormalView) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    UnshiftedPlus plus(*server);
    RunFolder run;
    ChildProgram child;
    ASSERT_TRUE(startProgram(child, *server, run.path, {"13", "0", "0"})) << child.output();
    ASSERT_TRUE(sendKeys(*server,
                         {"plus", "u", "l", "Left", "Up", "Prior", "minus", "d", "r", "Right", "Down", "Next",
                          "minus", "KP_Add", "KP_Subtract"},
                         {"--delay", "20"}));
    waitForCount(child, "translateZ=-0.050000", 2, 10);
    ASSERT_TRUE(endWithEscape(child, *server)) << child.output();
    const std::vector<std::string> expected = {
        "translateX=0.000000, translateY=0.000000, translateZ=0.050000, rotX=0.000000, rotY=0.000000, "
        "rotZ=0.000000",
        "translateX=0.000000, translateY=0.010000, translateZ=0.050000, rotX=0.000000, rotY=0.000000, "
        "rotZ=0.000000",
        "translateX=-0.010000, translateY=0.010000, translateZ=0.050000, rotX=0.000000, rotY=0.000000, "
        "rotZ=0.000000",
        "translateX=-0.010000, translateY=0.010000, translateZ=0.050000, rotX=0.000000, rotY=-0.250000, "
        "rotZ=0.000000",
        "translateX=-0.010000, translateY=0.010000, translateZ=0.050000, rotX=-0.250000, rotY=-0.250000, "
        "rotZ=0.000000",
        "translateX=-0.010000, translateY=0.010000, translateZ=0.050000, rotX=-0.250000, rotY=-0.250000, "
        "rotZ=0.250000",
        "translateX=-0.010000, translateY=0.010000, translateZ=0.000000, rotX=-0.250000, rotY=-0.250000, "
        "rotZ=0.250000",
        "translateX=-0.010000, translateY=0.000000, translateZ=0.000000, rotX=-0.250000, rotY=-0.250000, "
        "rotZ=0.250000",
        "translateX=0.000000, translateY=0.000000, translateZ=0.000000, rotX=-0.250000, rotY=-0.250000, "
        "rotZ=0.250000",
        "translateX=0.000000, translateY=0.000000, translateZ=0.000000, rotX=-0.250000, rotY=0.000000, "
        "rotZ=0.250000",
        "translateX=0.000000, translateY=0.000000, translateZ=0.000000, rotX=0.000000, rotY=0.000000, "
        "rotZ=0.250000",
        "translateX=0.000000, translateY=0.000000, translateZ=0.000000, rotX=0.000000, rotY=0.000000, "
        "rotZ=0.000000",
        "translateX=0.000000, translateY=0.000000, translateZ=-0.050000, rotX=0.000000, rotY=0.000000, "
        "rotZ=0.000000",
        // The keypad's plus and minus act as plus and minus.
        "translateX=0.000000, translateY=0.000000, translateZ=0.000000, rotX=0.000000, rotY=0.000000, "
        "rotZ=0.000000",
        "translateX=0.000000, translateY=0.000000, translateZ=-0.050000, rotX=0.000000, rotY=0.000000, "
        "rotZ=0.000000",
    };
    EXPECT_EQ(linesStarting(child.output(), "translateX="), expected);
    XCloseDisplay(display);
}

TEST(Keys, CameraKeysGoTheOtherWayInTheOrthographicView) {
    if (!setupTurnsOrthoOn(12)) {
        GTEST_SKIP() << "waits for the set-up of sequence 12, which switches the orthographic view on";
    }
    REQUIRE_SERVER(server, display, sharedXvfb);
    UnshiftedPlus plus(*server);
    RunFolder run;
    ChildProgram child;
    ASSERT_TRUE(startProgram(child, *server, run.path, {"12", "0", "0"})) << child.output();
    // Paused first, so that the sequence cannot end before the keys are through; its script turns
    // the camera about x on every frame all the same, so rotX is not compared.
    ASSERT_TRUE(sendKeys(*server, {"space", "plus", "minus", "Left", "Right", "Prior", "Next", "u", "l"},
                         {"--delay", "20"}));
    ASSERT_TRUE(child.waitForOutput("translateX=-0.010000", 10)) << child.output();
    ASSERT_TRUE(endWithEscape(child, *server)) << child.output();
    // translateX, translateY, translateZ, rotY, rotZ after each key, from the pose (0, 0, 95),
    // (0, 90, 0) of the set-up.
    const std::vector<std::string> expected = {
        "0.000000 0.000000 94.500000 90.000000 0.000000",  "0.000000 0.000000 95.000000 90.000000 0.000000",
        "0.000000 0.000000 95.000000 90.250000 0.000000",  "0.000000 0.000000 95.000000 90.000000 0.000000",
        "0.000000 0.000000 95.000000 90.000000 -0.250000", "0.000000 0.000000 95.000000 90.000000 0.000000",
        "0.000000 0.010000 95.000000 90.000000 0.000000",  "-0.010000 0.010000 95.000000 90.000000 0.000000",
    };
    std::vector<std::string> got;
    for (const std::string& line : linesStarting(child.output(), "translateX=")) {
        char x[32], y[32], z[32], rotY[32], rotZ[32];
        double rotX;
        if (sscanf(line.c_str(),
                   "translateX=%31[^,], translateY=%31[^,], translateZ=%31[^,], rotX=%lf, rotY=%31[^,], "
                   "rotZ=%31s",
                   x, y, z, &rotX, rotY, rotZ) == 6) {
            got.push_back(std::string(x) + " " + y + " " + z + " " + rotY + " " + rotZ);
        }
    }
    EXPECT_EQ(got, expected) << child.output();
    XCloseDisplay(display);
}

TEST(Keys, SpaceStopsTheStepClockSoTheSequenceEndsOnlyOnceResumed) {
    if (!sequenceEndsAfter(12, 2001)) {
        GTEST_SKIP() << "waits for the script of sequence 12, which ends itself after 2001 frames";
    }
    REQUIRE_SERVER(server, display, sharedXvfb);
    RunFolder run;
    ChildProgram child;
    ASSERT_TRUE(startProgram(child, *server, run.path, {"12", "0", "0"})) << child.output();
    ASSERT_TRUE(sendKeys(*server, {"space"}));
    // With capture off the picture number counts the frames past the first ten, so snapshots
    // tell how far the run has got: on until more frames have been drawn than the sequence lasts.
    int frames = 0;
    for (Clock::time_point start = Clock::now(); frames <= 2100 && secondsSince(start) < 240;) {
        size_t before = count(child.output(), "...done.\n");
        ASSERT_TRUE(sendKeys(*server, {"F2"}));
        for (Clock::time_point asked = Clock::now();
             count(child.output(), "...done.\n") == before && secondsSince(asked) < 20;) {
            usleep(20000);
        }
        std::vector<int> pictures = openedPictures(child.output());
        ASSERT_FALSE(pictures.empty()) << child.output();
        frames = pictures.back() + 10;
        ASSERT_TRUE(stillRunning(child)) << "ended while paused, after about " << frames << " frames";
    }
    ASSERT_GT(frames, 2100);
    ASSERT_TRUE(sendKeys(*server, {"space"}));
    ASSERT_TRUE(child.wait(240)) << "did not end once resumed";
    EXPECT_EQ(child.exitStatus(), 0);
    EXPECT_TRUE(keyboardIsFree(display));
    XCloseDisplay(display);
}

TEST(Keys, F1SwitchesToA1280x720WindowAndBackToFullScreenWithTheSceneIntact) {
    REQUIRE_SERVER(server, display, sharedXorg);
    RunFolder run;
    ChildProgram child;
    ASSERT_TRUE(startProgram(child, *server, run.path, {"13", "0", "0"})) << child.output();
    Window window = findProgramWindow(display, 10);
    ASSERT_NE(window, 0u);
    int width = 0, height = 0;
    currentMode(display, width, height);
    EXPECT_EQ(width, 1920);
    const Rgb fullScreenCentre = pixelAt(display, 960, 540);
    ASSERT_TRUE(sendKeys(*server, {"u", "F1"}));

    // A window of 1280x720 on the desktop mode, with a name and no grab.
    waitForCount(child, "Fonts OK.\n", 2, 20);
    ASSERT_EQ(count(child.output(), "Fonts OK.\n"), 2u) << child.output();
    // The new window is mapped and sized a moment after its context says so; on a loaded machine
    // that moment can pass half a second, so its size is waited for (the old window may still be
    // the one found first).
    XWindowAttributes attributes;
    Clock::time_point start = Clock::now();
    do {
        usleep(100000);
        window = findProgramWindow(display, 10);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    } while ((attributes.width != 1280 || attributes.height != 720) && secondsSince(start) < 10);
    EXPECT_EQ(attributes.width, 1280);
    EXPECT_EQ(attributes.height, 720);
    EXPECT_FALSE(attributes.override_redirect);
    currentMode(display, width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_TRUE(keyboardIsFree(display));
    const Rgb windowCentre = pixelAt(display, 640, 360);
    saveScreen(display, "/tmp/quarnel-keys-window.png");

    // No window manager: the window takes the focus itself, as a click would give it.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    ASSERT_TRUE(sendKeys(*server, {"u", "F1"}));
    waitForCount(child, "Fonts OK.\n", 3, 20);
    ASSERT_EQ(count(child.output(), "Fonts OK.\n"), 3u) << child.output();
    usleep(500000);

    // Full screen again, at 1280x720: the desktop mode is the one of that size.
    window = findProgramWindow(display, 10);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(XGetWindowAttributes(display, window, &attributes));
    EXPECT_EQ(attributes.width, 1280);
    EXPECT_EQ(attributes.height, 720);
    EXPECT_TRUE(attributes.override_redirect);
    EXPECT_FALSE(keyboardIsFree(display));
    const Rgb secondFullScreenCentre = pixelAt(display, 640, 360);
    ASSERT_TRUE(sendKeys(*server, {"u"}));
    ASSERT_TRUE(child.waitForOutput("translateY=0.030000", 10)) << child.output();
    ASSERT_TRUE(endWithEscape(child, *server)) << child.output();

    // The camera went on from where it was, through both switches.
    EXPECT_EQ(
        linesStarting(child.output(), "translateX="),
        (std::vector<std::string>{
            "translateX=0.000000, translateY=0.010000, translateZ=0.000000, rotX=0.000000, rotY=0.000000, "
            "rotZ=0.000000",
            "translateX=0.000000, translateY=0.020000, translateZ=0.000000, rotX=0.000000, rotY=0.000000, "
            "rotZ=0.000000",
            "translateX=0.000000, translateY=0.030000, translateZ=0.000000, rotX=0.000000, rotY=0.000000, "
            "rotZ=0.000000"}));
    const std::string& out = child.output();
    EXPECT_NE(out.find("Resolution 1920x1080\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Resolution 1280x720\n"), std::string::npos) << out;
    // The same scene, drawn with the same state, in all three openings.
    for (const Rgb& centre : {windowCentre, secondFullScreenCentre}) {
        EXPECT_NEAR(centre.r, fullScreenCentre.r, 12);
        EXPECT_NEAR(centre.g, fullScreenCentre.g, 12);
        EXPECT_NEAR(centre.b, fullScreenCentre.b, 12);
    }
    currentMode(display, width, height);
    EXPECT_EQ(width, 1280);
    EXPECT_TRUE(keyboardIsFree(display));
    XCloseDisplay(display);
}

TEST(Keys, F2WritesOneSnapshotIntoTheSequencesFolder) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    RunFolder run;
    const std::vector<std::string> rootBefore = filesIn("/");
    ChildProgram child;
    ASSERT_TRUE(startProgram(child, *server, run.path, {"13", "0", "0"})) << child.output();
    ASSERT_TRUE(sendKeys(*server, {"F2"}));
    ASSERT_TRUE(child.waitForOutput("...done.\n", 20)) << child.output();
    ASSERT_TRUE(endWithEscape(child, *server)) << child.output();

    std::vector<int> pictures = openedPictures(child.output());
    ASSERT_EQ(pictures.size(), 1u) << child.output();
    char name[32];
    snprintf(name, sizeof name, "pic_%05d.jpg", pictures[0]);
    EXPECT_EQ(filesIn(run.path + "/picsequence_13"), std::vector<std::string>{name});
    EXPECT_EQ(pictureFormat(run.path + "/picsequence_13/" + name), "1920 1080 90");
    EXPECT_EQ(filesIn("/"), rootBefore) << "a picture went into the root folder";
    XCloseDisplay(display);
}

TEST(Keys, EscapeEndsTheRunAfterExactlyOneMoreFrame) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    RunFolder run;
    // A converter that takes a second: keys pressed while it runs wait together for the next pass.
    StandInConverter converter("/bin/sleep 1\n" + realConverter());
    ChildProgram child;
    ASSERT_TRUE(startProgram(child, *server, run.path, {"13", "0", "-1"})) << child.output();
    ASSERT_TRUE(child.waitForOutput("executing convert ./picsequence_13/pic_00001.bmp", 20))
        << child.output();
    ASSERT_TRUE(sendKeys(*server, {"u", "Escape"}, {"--delay", "0"}));
    ASSERT_TRUE(child.wait(20)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0);

    // After the key lines of the pass, one frame: picture 2, and nothing after it.
    const std::string& out = child.output();
    size_t keys = out.find("translateX=0.000000, translateY=0.010000");
    ASSERT_NE(keys, std::string::npos) << out;
    const std::string after = out.substr(out.find('\n', keys) + 1);
    EXPECT_EQ(after,
              "Starting screenshot.\nWidth=1920, height=1080\n./picsequence_13/pic_00002.bmp opened.\n"
              "Writing buffer to file.\n./picsequence_13/pic_00002.bmp saved.\nexecuting convert "
              "./picsequence_13/pic_00002.bmp -quality 90 ./picsequence_13/pic_00002.jpg...\n...done.\n");
    EXPECT_NE(out.find("pic_00001.jpg...\n...done.\ntranslateX="), std::string::npos) << out;
    EXPECT_EQ(filesIn(run.path + "/picsequence_13"),
              (std::vector<std::string>{"pic_00000.jpg", "pic_00001.jpg", "pic_00002.jpg"}));
    EXPECT_TRUE(keyboardIsFree(display));
    XCloseDisplay(display);
}

} // namespace

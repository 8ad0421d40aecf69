// A teacher's controls against a real X server, through xdotool: the jumps between steps landing
// where quarnel-sim's run stands, refused while capturing; plus however it is typed; the mouse;
// and the captions' box with where the run stands, looked at on the screen.
// GoogleTest first: Xlib's macros (None, Bool) would break its templates.
#include <gtest/gtest.h>

#include "tests/realx/capture_support.h"

#include <cmath>    // Required for: fabs
#include <unistd.h> // Required for: usleep

using namespace capture_support;

namespace {

// quarnel-sim's state line of `sequence` at `frame`.
std::string simulatedState(int sequence, long frame) {
    const std::vector<std::string> states =
        linesStarting(simulate({std::to_string(sequence), "--state-at", std::to_string(frame)}), "state {");
    return states.empty() ? "" : states.front();
}

// The frame of `step`'s start as the simulator's timeline gives it: the frames before its first.
long stepStart(int sequence, int step) {
    for (const std::string& line : lines(simulate({std::to_string(sequence), "--timeline"}))) {
        int number = 0;
        long first = 0, last = 0;
        if (sscanf(line.c_str(), "step %d %ld %ld", &number, &first, &last) == 3 && number == step) {
            return first - 1;
        }
    }
    return -1;
}

// One thing sent in a jump case: keys, and then, for a jump, the step it lands in; or a wait for
// a line the program prints.
struct Move {
    std::vector<std::string> keys;
    int landsIn = 0; // 0: no jump
    std::string waitFor = "";
};

TEST(Controls, EveryJumpLandsWhereTheSimulatorsRunStandsAtItsTarget) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    struct Case {
        const char* what;
        int sequence;
        std::vector<Move> moves;
    };
    const Case cases[] = {
        // Paused first, so that the script cannot move on between the keys, then back to the
        // set-up, wherever the program had got to before the keys came; a jump keeps the pause.
        {"sequence 5: N while paused, B late and early in a step, Home",
         5,
         {{{"space"}},
          {{"Home"}, 1},
          {{"n"}, 2},
          {{"n"}, 3},
          {{"n"}, 4},
          {{"n"}, 5},
          {{"n"}, 6},
          // Played on to frame 1784, 324 frames (10.8 s) into step 6, which ends on frame 2014.
          {{"space"}, 0, "CommutatorAlpha=150.162582\n"},
          {{"space", "b"}, 6},
          {{"b"}, 5},
          {{"Home"}, 1}}},
        {"sequence 8: B early on the first step, N, N on the last step ends it",
         8,
         {{{"space"}}, {{"Home"}, 1}, {{"b"}, 1}, {{"n"}, 2}, {{"n"}, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunFolder run;
        ChildProgram child;
        ASSERT_TRUE(startProgram(child, *server, run.path, {std::to_string(c.sequence), "0", "0"}))
            << child.output();
        size_t jumps = 0;
        for (const Move& move : c.moves) {
            ASSERT_TRUE(sendKeys(*server, move.keys, {"--delay", "50"}));
            if (!move.waitFor.empty()) {
                ASSERT_TRUE(child.waitForOutput(move.waitFor, 240)) << child.output();
                continue;
            }
            if (move.landsIn == 0) {
                continue;
            }
            jumps++;
            ASSERT_TRUE(waitForCount(child, "state {", jumps)) << child.output();
            const std::string out = child.output();
            const std::string state = linesStarting(out, "state {")[jumps - 1];
            const std::string stepLine = "animationStep set to " + std::to_string(move.landsIn) + "\n";
            // The step line comes just before the state line.
            EXPECT_NE(out.find(stepLine + state), std::string::npos) << out;
            const long frame = atol(state.c_str() + state.find(':') + 1);
            // A step's start; past the last step, the sequence's end.
            const long start = stepStart(c.sequence, move.landsIn);
            if (start >= 0) {
                EXPECT_EQ(frame, start) << state;
            }
            EXPECT_EQ(state, simulatedState(c.sequence, frame));
        }
        const bool ended = c.sequence == 8;
        if (!ended) {
            sendKeys(*server, {"Escape"});
        }
        ASSERT_TRUE(child.wait(30)) << child.output();
        EXPECT_EQ(child.exitStatus(), 0) << child.output();
        // The pause held through every jump: "Playing" only where the case resumed.
        EXPECT_EQ(count(child.output(), "Playing\n"), c.sequence == 5 ? 1u : 0u) << child.output();
    }
    XCloseDisplay(display);
}

TEST(Controls, WhileCapturingJumpsAreRefusedAndNoPictureIsLostOrOutOfOrder) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    // The pictures themselves are not kept: their numbers are what matters.
    StandInConverter converter("exit 0");
    RunFolder run;
    ChildProgram child;
    ASSERT_TRUE(startProgram(child, *server, run.path, {"8", "0", "1"})) << child.output();
    // Once the capture has begun, so that the snapshot falls among the frames' pictures.
    ASSERT_TRUE(child.waitForOutput("pic_00003.bmp opened.\n", 60)) << child.output();
    ASSERT_TRUE(sendKeys(*server, {"n", "b", "Home", "F2", "n"}, {"--delay", "50"}));
    ASSERT_TRUE(waitForCount(child, "Jumps are off while pictures are captured", 4)) << child.output();
    sendKeys(*server, {"Escape"});
    ASSERT_TRUE(child.wait(60)) << child.output();
    EXPECT_EQ(child.exitStatus(), 0);
    EXPECT_EQ(count(child.output(), "Jumps are off while pictures are captured: each frame is a numbered "
                                    "picture.\n"),
              4u);
    EXPECT_EQ(child.output().find("state {"), std::string::npos) << "no jump ran";
    // The frames' pictures and the snapshot among them are numbered 1, 2, 3 ... in order, none
    // missing and none twice.
    const std::vector<int> pictures = openedPictures(child.output());
    ASSERT_GT(pictures.size(), 1u) << child.output();
    for (size_t i = 0; i < pictures.size(); i++) {
        ASSERT_EQ(pictures[i], int(i) + 1) << child.output();
    }
    XCloseDisplay(display);
}

// The six camera values of the output's last camera line.
std::vector<double> lastCamera(const std::string& out) {
    std::vector<double> camera(6, -12345);
    const size_t at = out.rfind("translateX=");
    if (at != std::string::npos) {
        sscanf(out.c_str() + at,
               "translateX=%lf, translateY=%lf, translateZ=%lf, rotX=%lf, rotY=%lf, rotZ=%lf", &camera[0],
               &camera[1], &camera[2], &camera[3], &camera[4], &camera[5]);
    }
    return camera;
}

TEST(Controls, PlusHoweverTypedAndTheMouseMoveTheCameraAsTheKeysDo) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    RunFolder run;
    ChildProgram child;
    ASSERT_TRUE(startProgram(child, *server, run.path, {"13", "0", "0"})) << child.output();
    const int width = DisplayWidth(display, DefaultScreen(display));
    // Typed on the server's layout, where plus is Shift+equal: each moves 0.05 nearer; the keypad's
    // minus moves back.
    ASSERT_TRUE(sendKeys(*server, {"shift+equal", "KP_Add", "plus", "KP_Subtract"}, {"--delay", "50"}));
    ASSERT_TRUE(waitForCount(child, "translateX=", 4)) << child.output();
    const std::vector<std::string> zooms = {"translateZ=0.050000", "translateZ=0.100000",
                                            "translateZ=0.150000", "translateZ=0.100000"};
    size_t from = 0;
    for (const std::string& zoom : zooms) {
        from = child.output().find(zoom, from);
        ASSERT_NE(from, std::string::npos) << zoom << "\n" << child.output();
    }
    // A left drag of 32 pixels right and 8 down, a wheel notch up, and a right drag of 16 pixels
    // left and 24 up: at 720 presses across the screen, Right and Down pressed 32 and 8 times
    // 720 / width, ten presses of plus, r and d pressed -16 and -24 times 720 / width.
    int status = -1;
    runProgram({"xdotool",   "mousemove", "600",       "500",     "mousedown", "1",         "mousemove",
                "616",       "504",       "mousemove", "632",     "508",       "mouseup",   "1",
                "click",     "4",         "mousemove", "700",     "600",       "mousedown", "3",
                "mousemove", "684",       "576",       "mouseup", "3"},
               server->name(), "", status);
    ASSERT_EQ(status, 0);
    const double presses = 720.0 / width;
    const std::vector<double> expected = {-16 * presses * 0.01, 24 * presses * 0.01, 0.1 + 10 * 0.05,
                                          8 * presses * 0.25,   32 * presses * 0.25, 0};
    bool arrived = false;
    for (Clock::time_point start = Clock::now(); !arrived && secondsSince(start) < 60;) {
        child.waitForOutput("a line the program never prints", 0.05);
        arrived = fabs(lastCamera(child.output())[1] - expected[1]) < 1e-3;
    }
    const std::vector<double> camera = lastCamera(child.output());
    for (size_t i = 0; i < 6; i++) {
        EXPECT_NEAR(camera[i], expected[i], 1e-3) << "value " << i << "\n" << child.output();
    }
    ASSERT_TRUE(sendKeys(*server, {"Escape"}));
    ASSERT_TRUE(child.wait(60)) << child.output();
    XCloseDisplay(display);
}

TEST(Controls, TheCaptionsBoxSaysWhereTheRunStandsAndSitsClearOfTheSubject) {
    REQUIRE_SERVER(server, display, sharedXvfb);
    struct Case {
        const char* sequence;
        bool top; // the caption's place: sequence 8's battery sits at the bottom
    };
    for (const Case& c : {Case{"8", true}, Case{"5", false}}) {
        SCOPED_TRACE(c.sequence);
        RunFolder run;
        ChildProgram child;
        ASSERT_TRUE(startProgram(child, *server, run.path, {c.sequence, "0", "0"})) << child.output();
        // Paused and back to the set-up, wherever the program had got to before the keys came,
        // then on to the second step.
        ASSERT_TRUE(sendKeys(*server, {"space", "Home", "n", "c"}, {"--delay", "50"}));
        ASSERT_TRUE(child.waitForOutput("Captions on\n", 10)) << child.output();
        usleep(1500000);
        // Kept in the build folder for a person to look at.
        EXPECT_TRUE(saveScreen(display,
                               std::string(QUARNEL_BINARY_DIR) + "/controls-overlay-" + c.sequence + ".png"));
        const int height = DisplayHeight(display, DefaultScreen(display));
        EXPECT_GT(captionTitlePixels(display, c.top ? 0 : height * 2 / 3, c.top ? height / 3 : height), 200);
        EXPECT_EQ(captionTitlePixels(display, c.top ? height / 3 : 0, c.top ? height : height * 2 / 3), 0);
        sendKeys(*server, {"Escape"});
        ASSERT_TRUE(child.wait(20)) << child.output();
        EXPECT_NE(child.output().find("Paused\n"), std::string::npos);
    }
    XCloseDisplay(display);
}

} // namespace

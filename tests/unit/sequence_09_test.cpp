// The three-coil rotor played to its end: step lengths, the glide to the axis view, the stop inside
// the strict angle window, the rest and restart, and what a pause holds and what it lets run.
#include "frame/script.h"
#include "scene/scene.h"
#include "tests/support/child_program.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <string> // Required for: captured output
#include <vector> // Required for: lines, step lengths

namespace {

class Sequence9 : public SequenceTest {
  protected:
    Sequence9() : SequenceTest(9, 5000) {}
};

TEST_F(Sequence9, TheSimulatorPlaysItTo3350FramesAndReportsTheStopAngle) {
    int status = -1;
    const std::string out = runProgram({QUARNEL_SIM, "9", "--state-at", "1869"}, "", "", status);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> got = lines(out);
    ASSERT_GE(got.size(), 7u) << out;
    EXPECT_EQ(got[0], "pathNumber=6936");
    EXPECT_EQ(got[1], "pathNumber2=6933");
    EXPECT_EQ(got[2], "pathNumber3=6933");
    EXPECT_EQ(got.back(), "frames=3350 done=1");
    std::vector<std::string> stepLines;
    std::string stopState;
    for (const std::string& line : got) {
        if (line.rfind("animationStep set to ", 0) == 0) {
            stepLines.push_back(line);
        } else if (line.rfind("state ", 0) == 0) {
            stopState = line;
        }
    }
    EXPECT_EQ(stepLines, (std::vector<std::string>{"animationStep set to 2", "animationStep set to 3",
                                                   "animationStep set to 4"}));
    // Frame 1869 is the one that stops the rotor: 741 + 1128 frames of single-precision sums.
    EXPECT_NE(stopState.find("\"animationStep\":3,\"animationFrames\":0,\"MotorRotX\":606.156738,"
                             "\"MotorRotSpeed\":0,\"enableMotorRot\":0,"),
              std::string::npos)
        << stopState;
}

TEST_F(Sequence9, StepsEndWhereTheRotorAnglesAndTheGlideSayAndTheRotorRestsFor740Frames) {
    Scene& s = scene;
    std::vector<int> lengths;
    int frames = 0, stepStart = 0;
    float restAngle = 0;
    while (s.done == 0 && frames < 10000) {
        const int step = s.animationStep;
        frame();
        frames++;
        SCOPED_TRACE(testing::Message() << "frame " << frames << ", step " << step);
        // The glide starts from the oblique pose on leaving step 1 and ends exactly on clock 149.
        if (step == 1) {
            EXPECT_TRUE(cameraAt({-1.37999904f, 0, 81.3933716f, 0, 49.75f, 0}));
        }
        if (step == 2 && s.animationStep == 2) {
            EXPECT_EQ(cameraAt({0, 0, 190, 0, 90, 0}), s.animationFrames >= 149);
            EXPECT_EQ(gliding(), s.animationFrames < 149);
        }
        // At rest through clock 740 of step 3, turning again from 741.
        if (step == 3 && s.animationStep == 3) {
            if (s.animationFrames <= 740) {
                EXPECT_EQ(s.MotorRotX, restAngle);
            } else {
                EXPECT_GT(s.MotorRotX, restAngle);
            }
        }
        if (s.animationStep != step) {
            lengths.push_back(frames - stepStart);
            stepStart = frames;
            if (step == 1) {
                EXPECT_NEAR(s.MotorRotX, 240.325, 0.001);
                EXPECT_EQ(s.enableMotorRot, 1);
            } else if (step == 2) {
                restAngle = s.MotorRotX;
                EXPECT_NEAR(s.MotorRotX, 606.157, 0.001);
                EXPECT_NEAR(reduceAngle(360), 246.157, 0.001);
                EXPECT_EQ(s.enableMotorRot, 0);
                EXPECT_EQ(s.MotorRotSpeed, 0.0f);
            } else if (step == 3) {
                EXPECT_EQ(s.MotorRotSpeed, rotorSpeed);
                EXPECT_EQ(s.done, 1);
            }
        }
    }
    EXPECT_EQ(lengths, (std::vector<int>{741, 1128, 1481}));
    EXPECT_EQ(frames, 3350);
    EXPECT_EQ(s.animationStep, 4);
    // Never reduced itself: the stop angle plus 741 single-precision steps, step 3's last frames.
    float rotor = restAngle;
    for (int i = 0; i < 741; i++) {
        rotor += rotorSpeed;
    }
    EXPECT_EQ(s.MotorRotX, rotor);
    EXPECT_NEAR(s.MotorRotX, 846.493, 0.001);
}

TEST_F(Sequence9, APauseHoldsClockAndGlideAndTheStopWaitsForTheClockWhereverTheRotorIs) {
    Scene& s = scene;
    playTo(2, 10);
    const float translateZ = s.translateZ, rotY = s.rotY, rotor = s.MotorRotX;

    // 3000 paused frames turn the rotor by about 973 degrees, through the window more than twice,
    // with the clock standing at 10: no stop.
    s.animationPause = 1;
    frames(3000);
    EXPECT_EQ(s.animationStep, 2);
    EXPECT_EQ(s.animationFrames, 10);
    EXPECT_EQ(s.translateZ, translateZ);
    EXPECT_EQ(s.rotY, rotY);
    EXPECT_TRUE(gliding());
    EXPECT_NEAR(s.MotorRotX - rotor, 3000 * 0.3243243, 0.5);

    // Once the clock runs again the glide ends on clock 149 as usual, and the rotor stops on the first
    // frame past clock 740 that finds its reduced angle strictly inside 246..252.
    s.animationPause = 0;
    playTo(2, 149);
    EXPECT_TRUE(cameraAt({0, 0, 190, 0, 90, 0}));
    EXPECT_FALSE(gliding());
    while (s.animationStep == 2) {
        const int clockBefore = s.animationFrames;
        frame();
        const float angle = reduceAngle(360);
        const bool inWindow = angle > 246 && angle < 252;
        if (s.animationStep == 2) {
            ASSERT_FALSE(s.animationFrames > 740 && inWindow) << "clock " << s.animationFrames;
        } else {
            EXPECT_GE(clockBefore, 740);
            EXPECT_TRUE(inWindow) << angle;
        }
    }
    EXPECT_EQ(s.enableMotorRot, 0);

    // Paused at rest in step 3: the rotor does not restart before the clock reaches 740.
    playTo(3, 500);
    const float restAngle = s.MotorRotX;
    s.animationPause = 1;
    frames(400);
    EXPECT_EQ(s.MotorRotX, restAngle);
    EXPECT_EQ(s.enableMotorRot, 0);
    s.animationPause = 0;
    playTo(3, 741);
    EXPECT_EQ(s.MotorRotX, restAngle + rotorSpeed);
}

} // namespace

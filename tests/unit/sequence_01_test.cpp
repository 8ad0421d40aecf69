// Sequence 1 played from its set-up to the frame on which it ends itself: step lengths, the paint
// front, the camera views, the magnet slides, the switches each step leaves, and the pause.
#include "frame/frame.h"
#include "scene/scene.h"
#include "tests/support/child_program.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <algorithm> // Required for: std::find
#include <iterator>  // Required for: std::size
#include <string>    // Required for: captured output
#include <vector>    // Required for: step lengths

namespace {

class Sequence1 : public SequenceTest {
  protected:
    Sequence1() : SequenceTest(1) {}

    // Plays on to the first frame on which the current step is `step`.
    void playUntilStep(int step) {
        testing::internal::CaptureStdout();
        while (scene.animationStep != step && scene.done == 0) {
            drawGLScene();
        }
        testing::internal::GetCapturedStdout();
    }
};

constexpr CameraPose poseA{0, 1.50999904f, -10.6500015f, 38, -90, 0};
constexpr CameraPose poseB{0, 0, -10.6500015f, 0, -180, 0};
constexpr CameraPose poseC{0, 0, -10.6500015f, 0, 0, 0};
constexpr CameraPose poseD{2.32999802f, 1.50999904f, -12.600008f, 38, -90, 0};

void expectCameraAt(const CameraPose& pose) {
    const Scene& s = scene;
    EXPECT_EQ(s.translateX, pose.translateX);
    EXPECT_EQ(s.translateY, pose.translateY);
    EXPECT_EQ(s.translateZ, pose.translateZ);
    EXPECT_EQ(s.rotX, pose.rotX);
    EXPECT_EQ(s.rotY, pose.rotY);
    EXPECT_EQ(s.rotZ, pose.rotZ);
}

TEST(Sequence1Simulator, PlaysToItsEndWithOneLinePerStepInOrder) {
    int status = -1;
    const std::string out = runProgram({QUARNEL_SIM, "1"}, "", "", status);
    EXPECT_EQ(status, 0);
    std::string expected;
    for (int corner = 0; corner < 5; corner++) {
        const int counts[] = {40, 220, 260, 12869, 13044};
        expected +=
            "pathNumber at corner " + std::to_string(corner) + " = " + std::to_string(counts[corner]) + "\n";
    }
    for (int step = 2; step <= 40; step++) {
        expected += "animationStep set to " + std::to_string(step) + "\n";
    }
    expected += "frames=14243 done=1\n";
    EXPECT_EQ(out, expected);
}

TEST_F(Sequence1, StepLengthsFollowTheStrictTestsAndTheHeldClocks) {
    const Played played = play();
    EXPECT_EQ(played.frames, 14243);
    EXPECT_EQ(scene.done, 1);
    EXPECT_EQ(scene.animationStep, 40);
    // A slide holds its step's clock at 0 on every frame it moves, so such a step lasts the moves
    // plus the count: step 10 is 67 moves of 0.3 and 31 frames, step 19 67 and 401, step 23 42 and
    // 31, step 25 63 moves of 0.2 and 41, steps 26 and 30 36 moves of 0.3 and 31, steps 28 and 34
    // 25 moves of 0.1 and 401, step 36 65 moves of 0.2 and 401. Step 12 ends with its transition,
    // on clock value 149.
    const std::vector<int> lengths = {43,  338, 2952, 31, 31,  31,  31,  31,  401, 98,  401, 149, 401,
                                      401, 401, 401,  31, 401, 468, 551, 551, 401, 73,  801, 104, 67,
                                      801, 426, 31,   67, 31,  401, 401, 426, 401, 466, 401, 401, 401};
    EXPECT_EQ(played.stepLengths, lengths);
}

TEST_F(Sequence1, PaintingStartsAfterThirtyFramesAndEachBoundIsTestedBeforeThePaint) {
    struct Sample {
        int frame, step, paintPath;
    };
    // Step 1 paints from clock 31 and advances on the 13th increment (52). Steps 2 and 3 reach
    // their bounds on one frame and advance on the next without painting: 1400 on frame 380,
    // 13204 (the wire's 13084 segments and 120) on frame 3332; step 4 starts with the paint gone.
    const std::vector<Sample> samples = {
        {30, 1, 0},     {31, 1, 4},     {42, 1, 48},      {43, 2, 52},  {44, 2, 56},  {380, 2, 1400},
        {381, 3, 1400}, {382, 3, 1404}, {3332, 3, 13204}, {3333, 4, 0}, {3364, 5, 0},
    };
    std::vector<Sample> seen;
    play([&](int frame) {
        for (const Sample& sample : samples) {
            if (sample.frame == frame) {
                seen.push_back({frame, scene.animationStep, scene.paintPath});
            }
        }
    });
    ASSERT_EQ(seen.size(), samples.size());
    for (size_t i = 0; i < samples.size(); i++) {
        SCOPED_TRACE(testing::Message() << "frame " << samples[i].frame);
        EXPECT_EQ(seen[i].step, samples[i].step);
        EXPECT_EQ(seen[i].paintPath, samples[i].paintPath);
    }
}

TEST_F(Sequence1, EveryViewIsReachedExactlyAndTheGlideStops) {
    // Camera at the end of each step (before the entry actions of the next one start a glide).
    const CameraPose endPose[39] = {
        poseA, poseB, poseA, poseA, poseA, poseA, poseA, poseA, poseA, poseA, poseA, poseC, poseC,
        poseB, poseB, poseA, poseA, poseA, poseA, poseB, poseC, poseD, poseD, poseD, poseD, poseD,
        poseD, poseD, poseD, poseD, poseD, poseD, poseD, poseD, poseD, poseD, poseB, poseA, poseA,
    };
    // Steps whose end starts a transition: 1, 2, 11, 13, 15, 19, 20, 21, 36, 37.
    const std::vector<int> startsGlide = {1, 2, 11, 13, 15, 19, 20, 21, 36, 37};
    int lastStep = 1;
    play([&](int frame) {
        if (scene.animationStep == lastStep) {
            return;
        }
        SCOPED_TRACE(testing::Message() << "end of step " << lastStep << ", frame " << frame);
        expectCameraAt(endPose[lastStep - 1]);
        const bool glides = std::find(startsGlide.begin(), startsGlide.end(), lastStep) != startsGlide.end();
        EXPECT_EQ(gliding(), glides);
        lastStep = scene.animationStep;
    });
    EXPECT_EQ(lastStep, 40);
}

TEST_F(Sequence1, StepTwelveTakesItsTargetOnTheFrameItAdvances) {
    playUntilStep(12);
    EXPECT_TRUE(gliding());
    testing::internal::CaptureStdout();
    for (int clock = 1; clock < 149; clock++) {
        drawGLScene();
    }
    EXPECT_EQ(scene.animationStep, 12);
    EXPECT_EQ(scene.animationFrames, 148);
    EXPECT_NE(scene.rotY, poseC.rotY);
    drawGLScene();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "animationStep set to 13\n");
    expectCameraAt(poseC);
    EXPECT_FALSE(gliding());
}

TEST_F(Sequence1, MagnetSlidesLandExactlyOnTheirTargets) {
    struct Landing {
        int step, slot;
        float z;
    };
    const Landing landings[] = {
        {10, 0, 0}, {19, 0, 0},    {23, 1, 7.5f}, {25, 1, 20}, {26, 1, 9.5f},
        {28, 1, 7}, {30, 1, 9.5f}, {34, 1, 7},    {36, 1, 20},
    };
    std::vector<Landing> seen;
    int lastStep = 1;
    play([&](int) {
        if (scene.animationStep != lastStep) {
            for (const Landing& landing : landings) {
                if (landing.step == lastStep) {
                    seen.push_back({lastStep, landing.slot, scene.MagnetZ[landing.slot]});
                }
            }
            lastStep = scene.animationStep;
        }
    });
    ASSERT_EQ(seen.size(), std::size(landings));
    for (size_t i = 0; i < seen.size(); i++) {
        SCOPED_TRACE(testing::Message() << "step " << landings[i].step);
        EXPECT_EQ(seen[i].z, landings[i].z);
    }
}

TEST_F(Sequence1, EachStepLeavesTheSwitchesItsTableGives) {
    // After each step's advancing frame: battery signs, charges shown, moving, backwards; wire and
    // charge colours; slots 0 and 1 shown, slot 0's poles swapped; battery turned round; slot 0's y.
    struct Switches {
        int battery, positrons, movement, backwards, blueWire, white, blue, magnet0, magnet1, swap0, turned;
        float magnetY0;
    };
    const Switches after[39] = {
        /* 1 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 2 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 3 */ {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 4 */ {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 5 */ {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
        /* 6 */ {0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        /* 7 */ {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 8 */ {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 9 */ {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        /* 10 */ {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        /* 11 */ {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        /* 12 */ {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        /* 13 */ {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        /* 14 */ {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        /* 15 */ {1, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0},
        /* 16 */ {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 30},
        /* 17 */ {1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1, 30},
        /* 18 */ {1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0},
        /* 19 */ {1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0},
        /* 20 */ {1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0},
        /* 21 */ {1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0},
        /* 22 */ {0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0},
        /* 23 */ {1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 0},
        /* 24 */ {1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0},
        /* 25 */ {0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0},
        /* 26 */ {1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0},
        /* 27 */ {1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0},
        /* 28 */ {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
        /* 29 */ {0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
        /* 30 */ {0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0},
        /* 31 */ {1, 1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0},
        /* 32 */ {1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0},
        /* 33 */ {1, 1, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0},
        /* 34 */ {1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0},
        /* 35 */ {1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 0},
        /* 36 */ {1, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0},
        /* 37 */ {1, 1, 1, 0, 0, 0, 1, 1, 0, 1, 1, 0},
        /* 38 */ {1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0},
        /* 39 */ {1, 1, 1, 1, 0, 0, 0, 1, 0, 1, 1, 0},
    };
    int lastStep = 1;
    play([&](int) {
        if (scene.animationStep == lastStep) {
            return;
        }
        const Scene& s = scene;
        const Switches& want = after[lastStep - 1];
        SCOPED_TRACE(testing::Message() << "after step " << lastStep);
        EXPECT_EQ(s.enableBattery1, want.battery);
        EXPECT_EQ(s.enablePositrons, want.positrons);
        EXPECT_EQ(s.enablePositronMovement, want.movement);
        EXPECT_EQ(s.enableSwapPolarity, want.backwards);
        EXPECT_EQ(s.enableBlueWire, want.blueWire);
        EXPECT_EQ(s.enableWhitePositrons, want.white);
        EXPECT_EQ(s.enableBluePositrons, want.blue);
        EXPECT_EQ(s.enableMagnet[0], want.magnet0);
        EXPECT_EQ(s.enableMagnet[1], want.magnet1);
        EXPECT_EQ(s.enableSwapMagnet[0], want.swap0);
        EXPECT_EQ(s.MagnetY[0], want.magnetY0);
        // The battery's ends trade all three coordinates when it is turned round.
        const float plusZ = want.turned ? 0.5f : -0.5f;
        EXPECT_EQ(s.Bat1Z1, plusZ);
        EXPECT_EQ(s.Bat1Z2, -plusZ);
        EXPECT_EQ(s.Bat1X1, 4.0f);
        EXPECT_EQ(s.Bat1Y2, -2.0f);
        lastStep = s.animationStep;
    });
    EXPECT_EQ(lastStep, 40);
}

TEST_F(Sequence1, SwitchesOfStep22ChangeAfterItsFrame380) {
    playUntilStep(22);
    for (int clock = 1; clock <= 380; clock++) {
        drawGLScene();
    }
    EXPECT_EQ(scene.enableBattery1, 1);
    EXPECT_EQ(scene.enableMagnet[0], 1);
    drawGLScene();
    EXPECT_EQ(scene.animationFrames, 381);
    EXPECT_EQ(scene.enableBattery1, 0);
    EXPECT_EQ(scene.enablePositronMovement, 0);
    EXPECT_EQ(scene.enableMagnet[0], 0);
}

TEST_F(Sequence1, WhilePausedThePaintAndTheSlidesGoOnButNoCountingStepAdvances) {
    // Painting in step 3 goes on at 4 per frame; the clock stands.
    playUntilStep(3);
    const int paint = scene.paintPath;
    const int clock = scene.animationFrames;
    scene.animationPause = 1;
    for (int i = 0; i < 100; i++) {
        drawGLScene();
    }
    EXPECT_EQ(scene.paintPath, paint + 400);
    EXPECT_EQ(scene.animationFrames, clock);

    // Step 9 counts frames: it never ends while paused, but the charges move.
    scene.animationPause = 0;
    playUntilStep(9);
    scene.animationPause = 1;
    const int leading = scene.positron[0];
    for (int i = 0; i < 500; i++) {
        drawGLScene();
    }
    EXPECT_EQ(scene.animationStep, 9);
    EXPECT_NE(scene.positron[0], leading);

    // A paused slide moves and holds the clock at 0; unpaused, the count starts after it lands.
    scene.animationPause = 0;
    playUntilStep(10);
    scene.animationPause = 1;
    for (int i = 0; i < 10; i++) {
        drawGLScene();
    }
    EXPECT_EQ(scene.animationStep, 10);
    EXPECT_EQ(scene.animationFrames, 0);
    EXPECT_NEAR(scene.MagnetZ[0], 20 - 10 * 0.3, 1e-4);
    scene.animationPause = 0;
    testing::internal::CaptureStdout();
    int frames = 0;
    while (scene.animationStep == 10) {
        drawGLScene();
        frames++;
    }
    testing::internal::GetCapturedStdout();
    // 67 moves in all, 10 of them made above; then 31 frames of count.
    EXPECT_EQ(frames, 67 - 10 + 31);
}

} // namespace

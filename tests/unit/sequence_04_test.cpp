// Sequence 4 played from its set-up to the frame on which it ends itself: step lengths, the rotor's
// angles and speeds where steps end, its swing to rest, the magnet settings, the reversals, the
// view along the axis, and a pause through the angle-driven steps.
#include "frame/frame.h"
#include "scene/scene.h"
#include "tests/support/child_program.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <algorithm> // Required for: std::min, std::max
#include <string>    // Required for: captured output
#include <vector>    // Required for: the record of every step

namespace {

// The scene as a step left it, on its advancing frame (after the entry actions of the next step).
struct StepEnd {
    int length; // frames of the step, its advancing frame included
    float MotorRotX, MotorRotSpeed;
    int enableMotorRot;
};

class Sequence4 : public testing::Test {
  protected:
    void SetUp() override { startSequence(4); }

    // Draws frames until the sequence ends or `limit` frames have been drawn; `onStepEnd` sees
    // the scene after each advancing frame, with the number of the step that ended.
    template <typename OnStepEnd> std::vector<StepEnd> play(OnStepEnd onStepEnd, int limit = 100000) {
        std::vector<StepEnd> ends;
        int stepStart = drawn;
        testing::internal::CaptureStdout();
        while (scene.done == 0 && drawn < limit) {
            const int step = scene.animationStep;
            drawGLScene();
            drawn++;
            rotorHigh = std::max(rotorHigh, scene.MotorRotX);
            rotorLow = std::min(rotorLow, scene.MotorRotX);
            if (scene.animationStep != step) {
                ends.push_back(
                    {drawn - stepStart, scene.MotorRotX, scene.MotorRotSpeed, scene.enableMotorRot});
                stepStart = drawn;
                onStepEnd(step);
                // The extremes of the rotor's angle since the last step ended.
                swingHigh.push_back(rotorHigh);
                swingLow.push_back(rotorLow);
                rotorHigh = rotorLow = scene.MotorRotX;
            }
        }
        printed = testing::internal::GetCapturedStdout();
        return ends;
    }
    std::vector<StepEnd> play() {
        return play([](int) {});
    }

    int drawn = 0;
    std::string printed;
    float rotorHigh = 0, rotorLow = 0;
    std::vector<float> swingHigh, swingLow; // per step
};

TEST(Sequence4Simulator, PlaysToItsEndWithOneLinePerStepAndTheAnimationLineLast) {
    int status = -1;
    const std::string out = runProgram({QUARNEL_SIM, "4"}, "", "", status);
    EXPECT_EQ(status, 0);
    std::string expected;
    for (int step = 2; step <= 42; step++) {
        expected += "animationStep set to " + std::to_string(step) + "\n";
    }
    expected += "animation set to 4\nframes=7897 done=1\n";
    EXPECT_EQ(out, expected);
}

TEST_F(Sequence4, StepLengthsToTheEnd) {
    const std::vector<StepEnd> ends = play();
    EXPECT_EQ(drawn, 7897);
    EXPECT_EQ(scene.done, 1);
    ASSERT_EQ(ends.size(), 41u);
    // Angle steps last until the rotor passes the bound; speed steps make 0.01 changes until the
    // bound is reached (51 from 0 to 0.51, 53 from 0.51 to -0.01) and advance on the next frame.
    // Step 34 waits 34 frames, not 31.
    const int lengths[41] = {31,  31, 31,  31, 401, 401, 401, 401, 401, 31,  401, 100, 401, 52,
                             308, 83, 28,  52, 15,  32,  14,  17,  11,  401, 31,  401, 401, 100,
                             401, 52, 308, 53, 401, 34,  401, 401, 52,  301, 53,  401, 31};
    for (int step = 1; step <= 41; step++) {
        EXPECT_EQ(ends[step - 1].length, lengths[step - 1]) << "step " << step;
    }
}

TEST_F(Sequence4, TheRotorSwingsToRestAt180ThenStopsNear190And374And554) {
    const std::vector<StepEnd> ends = play();
    ASSERT_EQ(ends.size(), 41u);
    auto at = [&](int step) { return ends[step - 1]; };
    // Turned by hand: 100 frames of 0.1 in single precision are just above 10.
    EXPECT_EQ(at(12).MotorRotX, 10.0000019f);
    EXPECT_EQ(at(12).enableMotorRot, 0);
    // Released: up past 180 to about 193.6, back to about 175.0, up to about 182.2, down to about
    // 179.3, and set to exactly 180 when it next passes it.
    EXPECT_NEAR(std::max(swingHigh[15], swingHigh[16]), 193.6, 0.05);
    EXPECT_NEAR(std::min(swingLow[17], swingLow[18]), 175.0, 0.05);
    EXPECT_NEAR(std::max(swingHigh[19], swingHigh[20]), 182.2, 0.05);
    EXPECT_NEAR(std::min(swingLow[21], swingLow[22]), 179.3, 0.05);
    EXPECT_EQ(at(23).MotorRotX, 180.0f);
    EXPECT_EQ(at(23).enableMotorRot, 0);
    // After each reversal: by hand to about 190, then on by half a turn, twice.
    EXPECT_NEAR(at(28).MotorRotX, 190.0, 0.01);
    EXPECT_NEAR(at(32).MotorRotX, 373.6, 0.05);
    EXPECT_NEAR(at(39).MotorRotX, 553.6, 0.05);
    EXPECT_EQ(at(32).enableMotorRot, 0);
    EXPECT_EQ(at(39).enableMotorRot, 0);
    // Never wrapped: the last angle stays past 540.
    EXPECT_EQ(scene.MotorRotX, at(39).MotorRotX);
}

TEST_F(Sequence4, SpeedUpsAndSlowDownsEndOneStepPastTheirBound) {
    const std::vector<StepEnd> ends = play();
    ASSERT_EQ(ends.size(), 41u);
    struct Case {
        int step;
        float speed;
    };
    // 0.01 per frame, each sum rounded to single precision.
    const Case cases[] = {
        {14, 0.509999812f},    {16, -0.309999973f}, {18, 0.200000033f},
        {20, -0.10999997f},    {22, 0.0500000119f}, {30, 0.509999812f},
        {32, -0.00999998488f}, {37, 0.509999812f},  {39, -0.00999998488f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ends[c.step - 1].MotorRotSpeed, c.speed) << "step " << c.step;
    }
    // The -0.01 stays while the rotor stands, until step 36 sets 0 with the rotation on.
    for (int step = 33; step <= 35; step++) {
        EXPECT_EQ(ends[step - 1].MotorRotSpeed, -0.00999998488f) << step;
        EXPECT_EQ(ends[step - 1].MotorRotX, ends[31].MotorRotX) << step;
    }
    EXPECT_EQ(ends[35].MotorRotSpeed, 0.0f);
    EXPECT_EQ(ends[35].enableMotorRot, 1);
}

TEST_F(Sequence4, MagnetsBatteryAndChargesFollowTheTable) {
    struct Magnet {
        float z, size, length;
        int state, swap;
    };
    auto expectSlot = [](int slot, const Magnet& want) {
        const Scene& s = scene;
        SCOPED_TRACE(testing::Message() << "slot " << slot);
        EXPECT_EQ(s.MagnetX[slot], 0.0f);
        EXPECT_EQ(s.MagnetY[slot], 0.0f);
        EXPECT_EQ(s.MagnetZ[slot], want.z);
        EXPECT_EQ(s.MagnetD[slot], want.size);
        EXPECT_EQ(s.MagnetL[slot], want.length);
        EXPECT_EQ(s.MagnetRot[slot], 0.0f);
        EXPECT_EQ(s.enableMagnet[slot], want.state);
        EXPECT_EQ(s.enableSwapMagnet[slot], want.swap);
    };
    const Magnet lowerHalf{-3.25f, 1.1f, 2.95f, 1, 1}, upperHalf{3.25f, 1.1f, 2.95f, 1, 1};
    std::vector<int> axis, battery, movement, backwards, positrons, plusAtPositiveZ;
    play([&](int step) {
        const Scene& s = scene;
        SCOPED_TRACE(testing::Message() << "after step " << step);
        axis.push_back(s.enableAxis);
        battery.push_back(s.enableBattery1);
        positrons.push_back(s.enablePositrons);
        movement.push_back(s.enablePositronMovement);
        backwards.push_back(s.enableSwapPolarity);
        // The battery's ends trade all three coordinates when it is turned round.
        EXPECT_EQ(s.Bat1X1, 4.0f);
        EXPECT_EQ(s.Bat1Y1, 0.0f);
        EXPECT_EQ(s.Bat1Z1, -s.Bat1Z2);
        plusAtPositiveZ.push_back(s.Bat1Z1 > 0);
        if (step == 5 || step == 7) {
            expectSlot(0, lowerHalf);
            expectSlot(1, upperHalf);
        }
        if (step == 6) {
            // The long bar keeps slot 0's state and swapped poles.
            expectSlot(0, {0, 1.1f, 6.0f, 1, 1});
            EXPECT_EQ(s.enableMagnet[1], 0);
        }
        if (step == 9) {
            expectSlot(2, {-7.5f, 2.6f, 0.7f, 2, 0});
            expectSlot(3, {7.5f, 2.6f, 0.7f, 2, 0});
        }
        if (step == 24 || step == 33 || step == 40) {
            EXPECT_EQ(s.enableMagnet[0], 0);
            EXPECT_EQ(s.enableMagnet[1], 0);
        }
        if (step == 26 || step == 35) {
            const int swap = step == 26 ? 0 : 1;
            expectSlot(0, {lowerHalf.z, lowerHalf.size, lowerHalf.length, 1, swap});
            expectSlot(1, {upperHalf.z, upperHalf.size, upperHalf.length, 1, swap});
        }
        // The fixed pair never changes once placed.
        if (step >= 9) {
            expectSlot(2, {-7.5f, 2.6f, 0.7f, 2, 0});
            expectSlot(3, {7.5f, 2.6f, 0.7f, 2, 0});
        }
    });
    ASSERT_EQ(axis.size(), 41u);
    // Values after each of steps 1 to 41, as runs of (value, number of steps).
    auto runs = [](std::vector<std::pair<int, int>> runList) {
        std::vector<int> values;
        for (auto [value, count] : runList) {
            values.insert(values.end(), count, value);
        }
        return values;
    };
    EXPECT_EQ(axis, runs({{1, 1}, {0, 6}, {1, 34}}));
    EXPECT_EQ(positrons, runs({{0, 2}, {1, 39}}));
    EXPECT_EQ(battery, runs({{0, 2}, {1, 21}, {0, 1}, {1, 8}, {0, 1}, {1, 6}, {0, 2}}));
    EXPECT_EQ(movement, runs({{0, 3}, {1, 20}, {0, 1}, {1, 8}, {0, 1}, {1, 6}, {0, 2}}));
    EXPECT_EQ(backwards, runs({{0, 24}, {1, 9}, {0, 8}}));
    EXPECT_EQ(plusAtPositiveZ, runs({{0, 24}, {1, 9}, {0, 8}}));
    const std::string last = "animationStep set to 42\nanimation set to 4\n";
    EXPECT_EQ(printed.substr(printed.size() - last.size()), last);
}

TEST_F(Sequence4, TheViewAlongTheAxisIsReachedBeforeTheRotorIsTurned) {
    play([&](int step) {
        const Scene& s = scene;
        if (step == 11) {
            EXPECT_EQ(s.translateX, 0.0f);
            EXPECT_EQ(s.translateY, 0.0f);
            EXPECT_EQ(s.translateZ, 95.0f);
            EXPECT_EQ(s.rotX, 0.0f);
            EXPECT_EQ(s.rotY, 90.0f);
            EXPECT_EQ(s.rotZ, 0.0f);
            EXPECT_EQ(s.translateZdiff, 0.0f);
            EXPECT_EQ(s.rotXdiff, 0.0f);
            EXPECT_EQ(s.rotYdiff, 0.0f);
            EXPECT_EQ(s.MotorRotX, 0.0f);
        }
    });
    EXPECT_EQ(scene.rotY, 90.0f);
    EXPECT_EQ(scene.enableOrtho, 1);
}

TEST_F(Sequence4, WhilePausedTheRotorSwingsThroughTheAngleStepsAndStopsAtTheFirstCount) {
    // Into step 14: the rotor has just been released at 10 degrees.
    play([&](int) {}, 3062);
    ASSERT_EQ(scene.animationStep, 14);
    scene.animationPause = 1;
    const float rotX = scene.rotX;
    const std::vector<StepEnd> ends = play([&](int) {}, drawn + 2000);
    // Steps 14 to 23 end on the same frames as unpaused; step 24 counts frames and waits.
    std::vector<int> lengths;
    for (const StepEnd& end : ends) {
        lengths.push_back(end.length);
    }
    EXPECT_EQ(lengths, (std::vector<int>{52, 308, 83, 28, 52, 15, 32, 14, 17, 11}));
    EXPECT_EQ(scene.animationStep, 24);
    EXPECT_EQ(scene.animationFrames, 0);
    EXPECT_EQ(scene.MotorRotX, 180.0f);
    EXPECT_EQ(scene.rotX, rotX);
}

} // namespace

// Sequence 2 played from its set-up to the frame on which it ends itself: step lengths, the paint
// front, battery, charges and bar magnet, the three views, and a run paused through the painting.
#include "scene/scene.h"
#include "tests/support/child_program.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <string> // Required for: captured output
#include <vector> // Required for: step lengths

namespace {

class Sequence2 : public SequenceTest {
  protected:
    Sequence2() : SequenceTest(2) {}
};

TEST(Sequence2Simulator, PlaysToItsEndWithOneLinePerStepInOrder) {
    int status = -1;
    const std::string out = runProgram({QUARNEL_SIM, "2"}, "", "", status);
    EXPECT_EQ(status, 0);
    std::string expected = "pathNumber at corner 0 = 40\n"
                           "pathNumber at corner 1 = 220\n"
                           "pathNumber at corner 2 = 12828\n"
                           "pathNumber at corner 3 = 12869\n"
                           "pathNumber at corner 4 = 13044\n";
    for (int step = 2; step <= 11; step++) {
        expected += "animationStep set to " + std::to_string(step) + "\n";
    }
    expected += "frames=5400 done=1\n";
    EXPECT_EQ(out, expected);
}

TEST_F(Sequence2, StepLengthsAddUpTo5400AndThePaintEndsWhereTheBoundsSay) {
    // The paint front after each step's advancing frame: 52 on the 13th increment of step 1,
    // then the bounds 1400 and 13204 (13084 segments and 120), each reached a frame before the
    // advance, and 0 from step 4 on.
    std::vector<int> paintAtEnd;
    int lastStep = 1;
    const Played played = play([&](int) {
        if (scene.animationStep != lastStep) {
            paintAtEnd.push_back(scene.paintPath);
            lastStep = scene.animationStep;
        }
    });
    EXPECT_EQ(played.frames, 5400);
    EXPECT_EQ(scene.done, 1);
    EXPECT_EQ(played.stepLengths, (std::vector<int>{43, 338, 2952, 31, 31, 401, 401, 401, 401, 401}));
    EXPECT_EQ(paintAtEnd, (std::vector<int>{52, 1400, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Sequence2, BatteryAndChargesAppearTogetherAndTheBarNeverMoves) {
    // After each step's advancing frame: battery signs, charges shown, moving; slot 0 shown, its
    // poles swapped.
    struct AfterStep {
        int battery, positrons, movement, magnet0, swap0;
    };
    const AfterStep after[10] = {
        {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 1, 1, 0, 0},
        {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1},
    };
    int lastStep = 1;
    int lastLeading = scene.positron[0];
    int lastSecond = scene.positron[1];
    bool wasMoving = false;
    bool barMoved = false, chargesMovedEarly = false, chargesNotForwardByOne = false;
    play([&](int) {
        const Scene& s = scene;
        barMoved = barMoved || s.MagnetX[0] != 0 || s.MagnetY[0] != 0 || s.MagnetZ[0] != 0 ||
                   s.MagnetL[0] != 6.0f || s.MagnetD[0] != 1.1f;
        if (!wasMoving) {
            chargesMovedEarly = chargesMovedEarly || s.positron[0] != 12994;
        } else {
            // Forward, one segment per frame; past the wire's last but one segment the leading
            // charge leaves and the next one leads.
            const int leading = lastLeading + 1 > s.pathNumber - 2 ? lastSecond + 1 : lastLeading + 1;
            chargesNotForwardByOne = chargesNotForwardByOne || s.positron[0] != leading;
        }
        lastLeading = s.positron[0];
        lastSecond = s.positron[1];
        wasMoving = s.enablePositronMovement != 0;
        if (s.animationStep != lastStep) {
            const AfterStep& want = after[lastStep - 1];
            SCOPED_TRACE(testing::Message() << "after step " << lastStep);
            EXPECT_EQ(s.enableBattery1, want.battery);
            EXPECT_EQ(s.enablePositrons, want.positrons);
            EXPECT_EQ(s.enablePositronMovement, want.movement);
            EXPECT_EQ(s.enableMagnet[0], want.magnet0);
            EXPECT_EQ(s.enableSwapMagnet[0], want.swap0);
            EXPECT_EQ(s.enableSwapPolarity, 0);
            lastStep = s.animationStep;
        }
    });
    EXPECT_EQ(lastStep, 11);
    EXPECT_FALSE(barMoved);
    EXPECT_FALSE(chargesMovedEarly);
    EXPECT_FALSE(chargesNotForwardByOne);
}

TEST_F(Sequence2, TheThreeViewsAreReachedExactly) {
    struct Pose {
        float tx, ty, tz, rx, ry, rz;
    };
    // Camera at the end of steps 8, 9 and 10: views B, C and A.
    const Pose views[3] = {
        {0, 0, -10.6500015f, 0, -180, 0},
        {0, 0, -10.6500015f, 0, 0, 0},
        {0, 1.50999904f, -10.6500015f, 38, -90, 0},
    };
    std::vector<Pose> seen;
    int lastStep = 1;
    play([&](int) {
        const Scene& s = scene;
        if (s.animationStep != lastStep) {
            if (lastStep >= 8) {
                seen.push_back({s.translateX, s.translateY, s.translateZ, s.rotX, s.rotY, s.rotZ});
                EXPECT_EQ(s.translateYdiff == 0 && s.rotYdiff == 0, lastStep == 10) << lastStep;
            }
            lastStep = s.animationStep;
        }
    });
    ASSERT_EQ(seen.size(), 3u);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(testing::Message() << "end of step " << 8 + i);
        EXPECT_EQ(seen[i].tx, views[i].tx);
        EXPECT_EQ(seen[i].ty, views[i].ty);
        EXPECT_EQ(seen[i].tz, views[i].tz);
        EXPECT_EQ(seen[i].rx, views[i].rx);
        EXPECT_EQ(seen[i].ry, views[i].ry);
        EXPECT_EQ(seen[i].rz, views[i].rz);
    }
}

TEST_F(Sequence2, PausedFromStepTwoThePaintRunsToTheWireEndButStepFourWaits) {
    play({}, 43);
    ASSERT_EQ(scene.animationStep, 2);
    scene.animationPause = 1;
    // The paint bounds are no frame counts: steps 2 and 3 end on their own while paused.
    const std::vector<int> lengths = play({}, 338 + 2952 + 1000).stepLengths;
    EXPECT_EQ(lengths, (std::vector<int>{338, 2952}));
    EXPECT_EQ(scene.animationStep, 4);
    EXPECT_EQ(scene.animationFrames, 0);
    EXPECT_EQ(scene.paintPath, 0);
    // The glide to B stood still, so the camera is still on A and the glide to A is none.
    EXPECT_EQ(scene.rotX, 38.0f);
    EXPECT_EQ(scene.rotY, -90.0f);
    EXPECT_EQ(scene.translateY, 1.50999904f);
    EXPECT_EQ(scene.rotYdiff, 0.0f);
    EXPECT_EQ(scene.translateYdiff, 0.0f);
}

} // namespace

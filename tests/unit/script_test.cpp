// The script operations and the step-table runner, run frame by frame after the frame cycle as the
// sequences' scripts are.
#include "draw/backend.h"
#include "frame/frame.h"
#include "frame/script.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <string> // Required for: captured output
#include <vector> // Required for: the clock values a step's body saw

namespace {

class Script : public testing::Test {
  protected:
    void SetUp() override {
        resetScene();
        setDrawBackend(nullptr);
        scene.startPicNumber = 1000000;
        scene.animationStep = 1;
    }
};

// One frame as the program draws it, with `steps` as the selected sequence's script.
template <int stepCount> void frameWith(const ScriptStep (&steps)[stepCount]) {
    drawGLScene();
    runScriptSteps(steps);
}

// What the steps of the small tables below saw.
std::vector<int> stepOneClocks, stepTwoClocks;
int stepTwoEntries = 0;

TEST_F(Script, AdvanceStepPrintsOneLineAndRestartsTheClock) {
    scene.animationFrames = 77;
    testing::internal::CaptureStdout();
    advanceStep(4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "animationStep set to 4\n");
    EXPECT_EQ(scene.animationStep, 4);
    EXPECT_EQ(scene.animationFrames, 0);
}

TEST_F(Script, ReduceAngleKeepsBothEndsOfTheRangeAndLeavesTheRotorAlone) {
    struct Case {
        float motorRotX, period, reduced;
    };
    const Case cases[] = {
        {-30, 360, 330}, {720, 360, 360}, {725, 360, 5},  {0, 360, 0},          {-360, 360, 0},
        {180, 180, 180}, {540, 180, 180}, {200, 180, 20}, {-0.5f, 180, 179.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.motorRotX << " in " << c.period);
        scene.MotorRotX = c.motorRotX;
        EXPECT_EQ(reduceAngle(c.period), c.reduced);
        EXPECT_EQ(scene.MotorRotX, c.motorRotX);
    }
}

TEST_F(Script, TransitionIncrementsAreFloatQuotientsAndItsEndIsAnExactComparison) {
    scene.translateX = 1;
    scene.translateY = 1.50999904f;
    scene.rotY = -90;
    startCameraTransition(0, 85, -10.6500015f, 38, -180, 0);
    EXPECT_EQ(scene.transitionFrames, 150.0f);
    EXPECT_EQ(scene.translateXtarget, 0.0f);
    EXPECT_EQ(scene.translateZtarget, -10.6500015f);
    EXPECT_EQ(scene.rotYtarget, -180.0f);
    EXPECT_EQ(scene.translateXdiff, -1.0f / 150.0f);
    EXPECT_EQ(scene.translateYdiff, 0.556599975f); // computed in double it would be 0.556600034
    EXPECT_EQ(scene.translateZdiff, -10.6500015f / 150.0f);
    EXPECT_EQ(scene.rotXdiff, 38.0f / 150.0f);
    EXPECT_EQ(scene.rotYdiff, -90.0f / 150.0f);
    EXPECT_EQ(scene.rotZdiff, 0.0f);

    // Only clock value 149 ends a 150-frame transition; a length that is not a whole number of
    // frames never ends one.
    for (int clock : {148, 150, 0}) {
        scene.animationFrames = clock;
        EXPECT_FALSE(cameraTransitionEnds()) << clock;
        finishCameraTransition();
        EXPECT_EQ(scene.translateZ, 0.0f) << clock;
    }
    scene.animationFrames = 149;
    EXPECT_TRUE(cameraTransitionEnds());
    scene.transitionFrames = 150.5f;
    EXPECT_FALSE(cameraTransitionEnds());
}

TEST_F(Script, AStepExitingOnFramesPast400RunsFor401FramesAndTheNextStepStartsAtClockOne) {
    stepOneClocks.clear();
    stepTwoClocks.clear();
    static const ScriptStep steps[] = {
        {[] { stepOneClocks.push_back(scene.animationFrames); }, framesPast<400>},
        {[] { stepTwoClocks.push_back(scene.animationFrames); }, framesPast<2>, endSequence},
    };
    testing::internal::CaptureStdout();
    for (int frame = 1; frame <= 401; frame++) {
        frameWith(steps);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "animationStep set to 2\n");
    ASSERT_EQ(stepOneClocks.size(), 401u);
    EXPECT_EQ(stepOneClocks.front(), 1);
    EXPECT_EQ(stepOneClocks.back(), 401);
    // The advance happens in the frame with clock value 401, which ends at 0; step 2's body has not
    // run in that frame.
    EXPECT_EQ(scene.animationStep, 2);
    EXPECT_EQ(scene.animationFrames, 0);
    EXPECT_TRUE(stepTwoClocks.empty());

    testing::internal::CaptureStdout();
    for (int frame = 1; frame <= 3; frame++) {
        frameWith(steps);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "animationStep set to 3\n");
    EXPECT_EQ(stepTwoClocks, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scene.done, 1);

    // Step 3 has no row: nothing runs, nothing is printed, the clock keeps counting.
    testing::internal::CaptureStdout();
    frameWith(steps);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(stepOneClocks.size(), 401u);
    EXPECT_EQ(stepTwoClocks.size(), 3u);
    EXPECT_EQ(scene.animationFrames, 1);
}

TEST_F(Script, TheOrderOfActionAndExitTestDecidesTheAdvancingFrame) {
    // Shaped like the first two steps of the coil sequence: paint after frame 30 and test after
    // painting (advances on the 13th stroke, at 52), then paint up to 1400 with the bound tested
    // instead of painting (advances on the frame after the one that reaches 1400).
    static const ScriptStep steps[] = {
        {[] {
             if (scene.animationFrames > 30) {
                 scene.paintPath += 4;
             }
         },
         [] { return scene.paintPath > 50; }},
        {nullptr, [] { return scene.paintPath >= 1400; }, [] { stepTwoEntries++; },
         [] { scene.paintPath += 4; }},
    };
    stepTwoEntries = 0;
    testing::internal::CaptureStdout();
    int frames = 0;
    while (scene.animationStep == 1) {
        frameWith(steps);
        frames++;
    }
    EXPECT_EQ(frames, 43);
    EXPECT_EQ(scene.paintPath, 52);
    frames = 0;
    while (scene.animationStep == 2) {
        frameWith(steps);
        frames++;
    }
    EXPECT_EQ(frames, 338);
    EXPECT_EQ(scene.paintPath, 1400);
    EXPECT_EQ(stepTwoEntries, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "animationStep set to 2\nanimationStep set to 3\n");
}

// A transition started on the step change, finished by the next step's body.
const ScriptStep glideSteps[] = {
    {nullptr, framesPast<5>,
     [] { startCameraTransition(2.32999802f, 1.50999904f, -12.600008f, 38, -90, 0); }},
    {finishCameraTransition, framesPast<400>},
};

void expectAtTarget(bool atTarget) {
    const Scene& s = scene;
    bool poseAtTarget = s.translateX == s.translateXtarget && s.translateY == s.translateYtarget &&
                        s.translateZ == s.translateZtarget && s.rotX == s.rotXtarget &&
                        s.rotY == s.rotYtarget && s.rotZ == s.rotZtarget;
    bool stopped = s.translateXdiff == 0 && s.translateYdiff == 0 && s.translateZdiff == 0 &&
                   s.rotXdiff == 0 && s.rotYdiff == 0 && s.rotZdiff == 0;
    EXPECT_EQ(poseAtTarget, atTarget) << "clock " << s.animationFrames;
    EXPECT_EQ(stopped, atTarget) << "clock " << s.animationFrames;
}

TEST_F(Script, ATransitionStartedOnAStepChangeIsExactlyAtItsTargetOnClockValue149) {
    scene.translateZ = -10.6500015f;
    scene.rotX = 38;
    scene.rotY = -90;
    testing::internal::CaptureStdout();
    for (int frame = 1; frame <= 6; frame++) {
        frameWith(glideSteps);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(scene.animationStep, 2);
    // The frame that starts the glide does not move the camera.
    EXPECT_EQ(scene.translateX, 0.0f);

    frameWith(glideSteps);
    EXPECT_EQ(scene.translateX, scene.translateXdiff);
    while (scene.animationFrames < 148) {
        frameWith(glideSteps);
    }
    expectAtTarget(false);
    frameWith(glideSteps);
    ASSERT_EQ(scene.animationFrames, 149);
    expectAtTarget(true);
    for (int frame = 0; frame < 50; frame++) {
        frameWith(glideSteps);
    }
    expectAtTarget(true);
}

TEST_F(Script, PausingDuringATransitionDelaysItsEnd) {
    scene.rotY = -90;
    testing::internal::CaptureStdout();
    for (int frame = 1; frame <= 6 + 100; frame++) {
        frameWith(glideSteps);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(scene.animationFrames, 100);
    float translateX = scene.translateX, rotY = scene.rotY;

    scene.animationPause = 1;
    for (int frame = 0; frame < 60; frame++) {
        frameWith(glideSteps);
    }
    EXPECT_EQ(scene.animationFrames, 100);
    EXPECT_EQ(scene.translateX, translateX);
    EXPECT_EQ(scene.rotY, rotY);

    scene.animationPause = 0;
    while (scene.animationFrames < 148) {
        frameWith(glideSteps);
    }
    expectAtTarget(false);
    frameWith(glideSteps);
    expectAtTarget(true);
}

TEST_F(Script, AStepThatEndsWithItsTransitionTakesTheTargetInTheSameFrame) {
    // The finish-transition test as the exit test: the body snaps, the same test then advances.
    static const ScriptStep steps[] = {
        {nullptr, framesPast<0>, [] { startCameraTransition(0, 0, -10.6500015f, 0, 0, 0); }},
        {finishCameraTransition, cameraTransitionEnds},
    };
    scene.rotY = -180;
    testing::internal::CaptureStdout();
    frameWith(steps);
    int framesOfStepTwo = 0;
    while (scene.animationStep == 2) {
        frameWith(steps);
        framesOfStepTwo++;
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "animationStep set to 2\nanimationStep set to 3\n");
    EXPECT_EQ(framesOfStepTwo, 149);
    EXPECT_EQ(scene.translateZ, -10.6500015f);
    EXPECT_EQ(scene.rotY, 0.0f);
    EXPECT_EQ(scene.rotYdiff, 0.0f);
}

TEST_F(Script, ARangeOfStepsIsTestedBeforeTheStepsOfTheSameFrame) {
    static const ScriptStep steps[] = {{nullptr, framesPast<3>}, {nullptr, framesPast<3>}, {}};
    static int rangeFrames = 0;
    rangeFrames = 0;
    auto script = [] {
        if (scene.animationStep > 1) {
            rangeFrames++;
        }
        runScriptSteps(steps);
    };
    testing::internal::CaptureStdout();
    for (int frame = 1; frame <= 4; frame++) {
        drawGLScene();
        script();
    }
    // The frame that leaves step 1 is not yet in the range; the next one is.
    EXPECT_EQ(scene.animationStep, 2);
    EXPECT_EQ(rangeFrames, 0);
    for (int frame = 1; frame <= 10; frame++) {
        drawGLScene();
        script();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "animationStep set to 2\nanimationStep set to 3\n");
    EXPECT_EQ(rangeFrames, 10);
}

TEST_F(Script, WhilePausedTheClockAndGlideStandAndEverythingElseGoesOn) {
    // A wire of 1000 segments with two moving charges, a turning rotor, a glide under way, and one
    // step that paints, slides a magnet while holding its clock, and would end after 5 frames.
    Scene& s = scene;
    s.pathNumber = 1000;
    s.positron[0] = 500;
    s.positron[1] = 300;
    s.lastPositronActive = 2;
    s.enablePositrons = 1;
    s.enablePositronMovement = 1;
    s.enableMotorRot = 1;
    s.MotorRotSpeed = 0.5f;
    s.translateXdiff = 0.25f;
    s.rotZdiff = 1;
    s.MagnetZ[1] = 10;
    s.animationFrames = 3;
    s.animationPause = 1;
    static const ScriptStep steps[] = {
        {[] {
             scene.paintPath += 4;
             if (scene.MagnetZ[1] < 20) {
                 scene.MagnetZ[1] += 0.5f;
                 scene.animationFrames = 0;
             }
         },
         framesPast<5>},
    };
    for (int frame = 0; frame < 10; frame++) {
        frameWith(steps);
    }
    EXPECT_EQ(s.animationStep, 1);
    EXPECT_EQ(s.animationFrames, 0); // held by the slide on every paused frame
    EXPECT_EQ(s.translateX, 0.0f);
    EXPECT_EQ(s.rotZ, 0.0f);
    EXPECT_EQ(s.MotorRotX, 5.0f);
    EXPECT_EQ(s.positron[0], 510);
    EXPECT_EQ(s.positron[1], 310);
    EXPECT_EQ(s.paintPath, 40);
    EXPECT_EQ(s.MagnetZ[1], 15.0f);
    EXPECT_EQ(s.firstStart, 0); // frames are still counted for capture

    // Once the slide is done a paused step still does not count its frames.
    for (int frame = 0; frame < 20; frame++) {
        frameWith(steps);
    }
    EXPECT_EQ(s.MagnetZ[1], 20.0f);
    EXPECT_EQ(s.animationFrames, 0);
    EXPECT_EQ(s.animationStep, 1);
    s.animationPause = 0;
    testing::internal::CaptureStdout();
    for (int frame = 0; frame < 6; frame++) {
        frameWith(steps);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "animationStep set to 2\n");
    EXPECT_EQ(s.translateX, 1.5f);
}

} // namespace

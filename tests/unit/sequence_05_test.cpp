// Sequence 5 played to its end: the step lengths and printed lines under the simulator, the rotor
// stopped at about 45 and 225 degrees, the glides, the lead covers, and what a pause holds.
#include "draw/record_backend.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <string> // Required for: state lines and printed lines
#include <vector> // Required for: lines, frame lists

namespace {

const CameraPose poseF{-1.97579896f, 1.75119901f, 65.765976f, -19.0349979f, 54.4350128f, 0};
const CameraPose poseG{0, 0, 40, 0, 90, 0};
const CameraPose poseH{0, 0, 140, 0, 90, 0};
const CameraPose poseI{0, 0.79f, 27.1501961f, 0, 90, 0};

TEST(Sequence5Simulated, PlaysTwelveStepsIn8485FramesWithTheRotorStoppedAt45And225) {
    struct Step {
        int length;             // frames, the advancing one included
        float angleAtEnd;       // MotorRotX after the advancing frame
        const CameraPose* pose; // where the step's glide rests from its clock 149 on, if it has one
    };
    const float at45 = turned(0, 139);
    const float at225 = turned(at45, 555);
    const Step table[] = {
        {31, 0, nullptr},
        {181, 0, &poseF},
        // The rotor starts on frame 182 of step 3 and stops at about 45.08 after 139 turns.
        {320, at45, &poseG},
        {556, at45, nullptr},
        {371, at45, &poseH},
        // From about 45 to about 225: 555 turns.
        {555, at225, nullptr},
        {556, at225, nullptr},
        {556, at225, &poseG},
        {556, at225, &poseH},
        // Running from the first frame of step 10: about 519 degrees per 1601 frames.
        {1601, turned(at225, 1601), nullptr},
        {1601, turned(at225, 3202), &poseI},
        {1601, turned(at225, 4803), &poseH},
    };
    EXPECT_NEAR(at45, 45.08, 0.005);
    EXPECT_NEAR(at225, 225.08, 0.005);

    std::vector<int> asked;
    int end = 0;
    for (const Step& step : table) {
        asked.insert(asked.end(), {end + 148, end + 149, end + step.length - 1, end + step.length});
        end += step.length;
    }
    const Simulated run = simulate(5, asked);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.front(), "pathNumber=13320");
    EXPECT_EQ(run.lines.back(), "frames=8485 done=1");
    EXPECT_EQ(end, 8485);

    int start = 0;
    for (int n = 1; n <= 12; n++) {
        const Step& step = table[n - 1];
        SCOPED_TRACE(testing::Message() << "step " << n);
        const std::string& last = run.states.at(start + step.length - 1);
        const std::string& advancing = run.states.at(start + step.length);
        EXPECT_EQ(value(last, "animationStep"), n);
        EXPECT_EQ(value(last, "animationFrames"), step.length - 1);
        EXPECT_EQ(value(advancing, "animationStep"), n + 1);
        EXPECT_EQ(value(advancing, "animationFrames"), 0);
        EXPECT_EQ(value(advancing, "MotorRotX"), step.angleAtEnd);
        if (step.pose != nullptr) {
            // The glide is one float increment short of the target on clock 148 and exactly on it
            // from clock 149 to the step's end.
            EXPECT_FALSE(stateAt(run.states.at(start + 148), *step.pose));
            EXPECT_TRUE(stateAt(run.states.at(start + 149), *step.pose));
            EXPECT_TRUE(stateAt(advancing, *step.pose));
        }
        start += step.length;
    }
    // Holding at 45: the switch stays on with speed 0; holding at 225: the switch is off.
    EXPECT_EQ(value(run.states.at(532), "enableMotorRot"), 1);
    EXPECT_EQ(value(run.states.at(532), "MotorRotSpeed"), 0);
    EXPECT_EQ(value(run.states.at(2014), "enableMotorRot"), 0);
    EXPECT_EQ(value(run.states.at(8485), "MotorRotSpeed"), rotorSpeed);

    // Twelve step lines in order; every other line comes from the commutator and the charges:
    // 30 contact angles, 20 contact lengths, and the 4 times that the backward-running stream's
    // last charge steps from 1 to -1 (the set-up places it on the odd segment 95).
    std::vector<std::string> stepLines;
    int contactAngles = 0, contactLengths = 0, heldCharges = 0;
    for (const std::string& line : run.lines) {
        if (line.rfind("animationStep set to ", 0) == 0) {
            stepLines.push_back(line);
        } else if (line.rfind("CommutatorAlpha=", 0) == 0) {
            contactAngles++;
        } else if (line.rfind("contactFrames=", 0) == 0) {
            contactLengths++;
        } else if (line == "positron[71] = -1!") {
            heldCharges++;
        }
    }
    std::vector<std::string> expectedSteps;
    for (int n = 2; n <= 13; n++) {
        expectedSteps.push_back("animationStep set to " + std::to_string(n));
    }
    EXPECT_EQ(stepLines, expectedSteps);
    EXPECT_EQ(contactAngles, 30);
    EXPECT_EQ(contactLengths, 20);
    EXPECT_EQ(heldCharges, 4);
    EXPECT_EQ(run.lines.size(), 1u + 12u + 30u + 20u + 4u + 1u);
}

class Sequence5 : public SequenceTest {
  protected:
    Sequence5() : SequenceTest(5) {}
};

TEST_F(Sequence5, LeadCoversAreTheFramesLastCylindersWhiteAndTurningWithTheRotor) {
    playTo(6, 200);
    const RecordBackend record = recordFrame();

    std::vector<DrawCall> cylinders = record.only(DrawCall::Cylinder);
    ASSERT_GE(cylinders.size(), 2u);
    // Camera pose H, then the rotor turned by its angle after this frame's turn.
    RecordBackend expected;
    expected.translate(0, 0, 140);
    expected.rotate(0, 1, 0, 0);
    expected.rotate(90, 0, 1, 0);
    expected.rotate(0, 0, 0, 1);
    expected.rotate(scene.MotorRotX, 1, 0, 0);
    const float ends[2][6] = {{5.2f, 0, -0.4f, 3, 0, -0.4f}, {5.2f, 0, 0.4f, 3, 0, 0.4f}};
    int covers = 0;
    for (const DrawCall& call : cylinders) {
        covers += call.value[6] == double(0.2001f);
    }
    EXPECT_EQ(covers, 2);
    for (int i = 0; i < 2; i++) {
        const DrawCall& cover = cylinders[cylinders.size() - 2 + i];
        SCOPED_TRACE(i);
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(cover.value[k], double(ends[i][k])) << k;
        }
        EXPECT_EQ(cover.value[6], double(0.2001f));
        EXPECT_EQ(cover.value[7], double(0.2001f));
        EXPECT_EQ(cover.count[0], 16);
        EXPECT_EQ(cover.count[1], 1);
        EXPECT_EQ(cover.color.r, 1.0f);
        EXPECT_EQ(cover.color.g, 1.0f);
        EXPECT_EQ(cover.color.b, 1.0f);
        EXPECT_EQ(cover.modelView, expected.modelView());
    }
}

TEST_F(Sequence5, PauseHoldsTheClockAndTheGlideWhileTheRotorTurnsAndItsAngleStillEndsAStep) {
    Scene& s = scene;
    // In the glide to F: pose and clock stand still for as long as the pause lasts.
    playTo(2, 60);
    const CameraPose during{s.translateX, s.translateY, s.translateZ, s.rotX, s.rotY, s.rotZ};
    s.animationPause = 1;
    frames(300);
    EXPECT_EQ(s.animationFrames, 60);
    EXPECT_TRUE(cameraAt(during));
    s.animationPause = 0;
    playTo(2, 148);
    EXPECT_FALSE(cameraAt(poseF));
    frames(1);
    EXPECT_TRUE(cameraAt(poseF));

    // Step 3 with the rotor turning: paused at clock 200, the rotor goes on, and the angle window
    // ends the step on the same frame as it would have unpaused; the step clock stays at 0 after.
    playTo(3, 200);
    const float angle = s.MotorRotX;
    EXPECT_EQ(angle, turned(0, 19));
    s.animationPause = 1;
    frames(120);
    EXPECT_EQ(s.animationStep, 4);
    EXPECT_EQ(s.animationFrames, 0);
    EXPECT_EQ(s.MotorRotX, turned(0, 139));
    EXPECT_EQ(s.MotorRotSpeed, 0);
    // Held rotor, held clock: step 4 waits.
    frames(1000);
    EXPECT_EQ(s.animationStep, 4);
    EXPECT_EQ(s.MotorRotX, turned(0, 139));

    // Step 6, paused once its clock has passed 100: the angle test still ends it.
    s.animationPause = 0;
    playTo(6, 101);
    s.animationPause = 1;
    testing::internal::CaptureStdout();
    int pausedFrames = 0;
    while (s.animationStep == 6 && pausedFrames < 1000) {
        drawGLScene();
        pausedFrames++;
    }
    printed += testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.animationStep, 7);
    EXPECT_EQ(pausedFrames, 555 - 101);
    EXPECT_EQ(s.MotorRotX, turned(turned(0, 139), 555));
}

TEST_F(Sequence5, StepThreeWritesTheSpeedOnEveryFrameAndBothAngleWindowsAreStrict) {
    Scene& s = scene;
    playTo(3, 180);
    EXPECT_EQ(s.enableMotorRot, 0);
    frames(1);
    EXPECT_EQ(s.enableMotorRot, 1);
    EXPECT_EQ(s.MotorRotSpeed, rotorSpeed);
    // Switched off from outside after frame 180, the rotor is switched on again by the next frame.
    frames(5);
    s.enableMotorRot = 0;
    s.MotorRotSpeed = 0;
    frames(1);
    EXPECT_EQ(s.enableMotorRot, 1);
    EXPECT_EQ(s.MotorRotSpeed, rotorSpeed);

    // The rotor put at an angle directly: the window of step 3 reads the angle reduced to 0..180,
    // that of step 6 reduced to 0..360 and only after frame 100; both are strict at both ends.
    struct Case {
        int step;
        float angle;
        int clock; // at the frame's end
        bool advances;
    };
    const Case cases[] = {
        {3, 47, 180, false},    {3, 45, 300, false},  {3, 50, 300, false},  {3, 45.01f, 300, true},
        {3, 49.99f, 300, true}, {3, 227, 300, true},  {3, 405, 300, false}, {3, 407, 300, true},
        {6, 227, 50, false},    {6, 227, 100, false}, {6, 225, 150, false}, {6, 230, 150, false},
        {6, 585, 150, false},   {6, 587, 150, true},  {6, 227, 101, true},  {6, 229.9f, 400, true},
        {6, 47, 150, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " at " << c.angle << ", clock " << c.clock);
        s.animationStep = c.step;
        s.animationFrames = c.clock - 1;
        s.MotorRotSpeed = 0;
        s.MotorRotX = c.angle;
        frames(1);
        EXPECT_EQ(s.animationStep, c.advances ? c.step + 1 : c.step);
    }
}

} // namespace

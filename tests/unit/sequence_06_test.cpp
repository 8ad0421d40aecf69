// Sequence 6 played to its end: step lengths, exact stops at 90, 135 and 180 degrees, the
// "alphaTemp" line, the glides, the reversal of the coils in contact, the lead covers and a pause.
#include "draw/record_backend.h"
#include "scene/scene.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <cstdio> // Required for: snprintf
#include <string> // Required for: state lines and printed lines
#include <vector> // Required for: lines, frame lists

namespace {

const CameraPose poseF{-1.97579896f, 1.75119901f, 65.765976f, -19.0349979f, 54.4350128f, 0};
const CameraPose poseJ{0, 0.919999003f, 30.4489288f, 0, 90, 0};
const CameraPose poseK{0, 0, 190, 0, 90, 0};

TEST(Sequence6Simulated, PlaysSeventeenStepsIn8446FramesWithExactStopsAndTheAlphaTempLine) {
    struct Step {
        int length;             // frames, the advancing one included
        float angleAtEnd;       // MotorRotX after the advancing frame
        const CameraPose* pose; // where the step's glide rests from its clock 149 on, if it has one
    };
    const Step table[] = {
        // The rotor turns from the first frame: about 519 degrees in step 1.
        {1601, turned(0, 1601), nullptr},
        {201, turned(0, 1802), &poseF},
        // Frame 601 at a reduced angle of about 59.
        {601, turned(0, 2403), &poseJ},
        // About 95 frames later the rotor passes 90 and is put back on it.
        {95, 90, nullptr},
        {371, 90, nullptr},
        {741, 90, &poseK},
        {139, 135, nullptr},
        {181, 135, &poseJ},
        {371, 135, &poseK},
        {139, 180, nullptr},
        {371, 180, nullptr},
        // Past 360, so that step 13 stops it at 180 a full turn later.
        {556, turned(180, 556), nullptr},
        {555, 180, nullptr},
        {371, 180, nullptr},
        {181, 180, &poseJ},
        {371, 180, &poseK},
        // Backwards from 180 to about -339.
        {1601, turned(180, 1601, -rotorSpeed), nullptr},
    };
    EXPECT_NEAR(table[2].angleAtEnd - 720, 59.35, 0.01);
    EXPECT_NEAR(table[16].angleAtEnd, -339.24, 0.01);

    std::vector<int> asked;
    int end = 0;
    for (const Step& step : table) {
        asked.insert(asked.end(), {end + 148, end + 149, end + step.length - 1, end + step.length});
        end += step.length;
    }
    EXPECT_EQ(end, 8446);
    const Simulated run = simulate(6, asked);
    ASSERT_GE(run.lines.size(), 3u);
    EXPECT_EQ(run.lines[0], "pathNumber=13640");
    EXPECT_EQ(run.lines[1], "pathNumber2=13637");
    EXPECT_EQ(run.lines.back(), "frames=8446 done=1");

    int start = 0;
    for (int n = 1; n <= 17; n++) {
        const Step& step = table[n - 1];
        SCOPED_TRACE(testing::Message() << "step " << n);
        const std::string& last = run.states.at(start + step.length - 1);
        const std::string& advancing = run.states.at(start + step.length);
        EXPECT_EQ(value(last, "animationStep"), n);
        EXPECT_EQ(value(last, "animationFrames"), step.length - 1);
        EXPECT_EQ(value(advancing, "animationStep"), n + 1);
        EXPECT_EQ(value(advancing, "animationFrames"), 0);
        EXPECT_EQ(value(advancing, "MotorRotX"), step.angleAtEnd);
        // The rotor switch stays on throughout; only the speed stops it.
        EXPECT_EQ(value(advancing, "enableMotorRot"), 1);
        if (step.pose != nullptr) {
            EXPECT_FALSE(stateAt(run.states.at(start + 148), *step.pose));
            EXPECT_TRUE(stateAt(run.states.at(start + 149), *step.pose));
            EXPECT_TRUE(stateAt(advancing, *step.pose));
        }
        start += step.length;
    }
    EXPECT_EQ(value(run.states.at(8446), "MotorRotSpeed"), -rotorSpeed);

    // The step lines in order, with the overshoot angle printed right after the change to step 5.
    float overshoot = turned(0, 2498);
    while (overshoot > 360) {
        overshoot -= 360;
    }
    char alphaTemp[64];
    snprintf(alphaTemp, sizeof alphaTemp, "alphaTemp=%lf", double(overshoot));
    EXPECT_STREQ(alphaTemp, "alphaTemp=90.167114");
    std::vector<std::string> scriptLines, expected;
    int contactAngles = 0, contactLengths = 0, heldCharges = 0;
    for (const std::string& line : run.lines) {
        if (line.rfind("animationStep set to ", 0) == 0 || line.rfind("alphaTemp=", 0) == 0) {
            scriptLines.push_back(line);
        } else if (line.rfind("CommutatorAlpha=", 0) == 0) {
            contactAngles++;
        } else if (line.rfind("contactFrames=", 0) == 0) {
            contactLengths++;
        } else if (line == "positron2[73] = -1!") {
            heldCharges++;
        }
    }
    for (int n = 2; n <= 18; n++) {
        expected.push_back("animationStep set to " + std::to_string(n));
        if (n == 5) {
            expected.push_back(alphaTemp);
        }
    }
    EXPECT_EQ(scriptLines, expected);
    EXPECT_EQ(contactAngles, 30);
    EXPECT_EQ(contactLengths, 20);
    EXPECT_EQ(heldCharges, 1);
    EXPECT_EQ(run.lines.size(), 2u + 17u + 1u + 30u + 20u + 1u + 1u);
}

class Sequence6 : public SequenceTest {
  protected:
    Sequence6() : SequenceTest(6) {}
};

// The direction flags of both coils.
struct Flags {
    int enableSwapPolarity, enableSwapPolarity2;
    int enableSwapMagnet[6];
};

Flags flags() {
    const Scene& s = scene;
    Flags f{s.enableSwapPolarity, s.enableSwapPolarity2, {}};
    for (int slot = 0; slot < 6; slot++) {
        f.enableSwapMagnet[slot] = s.enableSwapMagnet[slot];
    }
    return f;
}

TEST_F(Sequence6, TheReversalTurnsRoundOnlyTheCoilsInContactAndTheSavedSpeed) {
    struct Case {
        float angle; // where the held rotor is put two frames before step 15 ends
        bool coil1, coil2;
    };
    // Coil 1 touches its brushes for 44 < alpha < 136, coil 2 outside 46 to 134 (alpha reduced to
    // 0..180); the sequence itself reverses at 180, where only coil 2 is in contact.
    const Case cases[] = {{180, false, true}, {90, true, false}, {45, true, true}, {135, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        start();
        playTo(15, 179);
        ASSERT_EQ(scene.MotorRotSpeed, 0);
        scene.MotorRotX = c.angle;
        frames(1);
        const Flags before = flags();
        ASSERT_EQ(scene.isCommutatorContact != 0, c.coil1);
        ASSERT_EQ(scene.isCommutatorContact2 != 0, c.coil2);
        frames(1);
        ASSERT_EQ(scene.animationStep, 16);
        auto flippedIf = [](bool flips, int flag) { return flips ? (flag != 0 ? 0 : 1) : flag; };
        EXPECT_EQ(scene.enableSwapPolarity, flippedIf(c.coil1, before.enableSwapPolarity));
        EXPECT_EQ(scene.enableSwapMagnet[0], flippedIf(c.coil1, before.enableSwapMagnet[0]));
        EXPECT_EQ(scene.enableSwapMagnet[1], flippedIf(c.coil1, before.enableSwapMagnet[1]));
        EXPECT_EQ(scene.enableSwapPolarity2, flippedIf(c.coil2, before.enableSwapPolarity2));
        EXPECT_EQ(scene.enableSwapMagnet[4], flippedIf(c.coil2, before.enableSwapMagnet[4]));
        EXPECT_EQ(scene.enableSwapMagnet[5], flippedIf(c.coil2, before.enableSwapMagnet[5]));
        EXPECT_EQ(scene.MotorRotSpeedOld, -rotorSpeed);
        EXPECT_EQ(scene.enableSwapMotor, 1);
        EXPECT_EQ(scene.translateZtarget, 190.0f);
        EXPECT_EQ(scene.translateYdiff, (0 - 0.919999003f) / 150.0f);
    }
    // Step 16 ends by giving the rotor the reversed speed.
    playTo(17, 0);
    EXPECT_EQ(scene.MotorRotSpeed, -rotorSpeed);
}

TEST_F(Sequence6, EveryAngleTestIsStrictOnTheReducedAngle) {
    struct Case {
        int step;
        int clock; // at the frame's end
        float angle;
        bool advances;
    };
    const Case cases[] = {
        {3, 700, 90, false},   {3, 700, 89.99f, true}, {3, 600, 89, false},   {3, 700, 449, true},
        {4, 5, 90, false},     {4, 5, 90.01f, true},   {4, 5, 450.01f, true}, {7, 5, 135, false},
        {7, 5, 135.01f, true}, {10, 5, 180, false},    {10, 5, 540, false},   {10, 5, 180.01f, true},
        {12, 5, 10, false},    {12, 5, 9.99f, true},   {12, 5, 360, false},   {12, 5, 0, true},
        {12, 5, 365, true},    {13, 5, 180, false},    {13, 5, 181, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " at " << c.angle << ", clock " << c.clock);
        scene.animationStep = c.step;
        scene.animationFrames = c.clock - 1;
        scene.MotorRotSpeed = 0;
        scene.MotorRotX = c.angle;
        frames(1);
        EXPECT_EQ(scene.animationStep, c.advances ? c.step + 1 : c.step);
    }
}

TEST_F(Sequence6, LeadCoversWhiteOverCoilOneAndLightBlueOverCoilTwoLast) {
    playTo(2, 10);
    const RecordBackend record = recordFrame();
    const std::vector<DrawCall> cylinders = record.only(DrawCall::Cylinder);
    ASSERT_GE(cylinders.size(), 4u);
    struct Cover {
        float ends[6];
        ColorRGBA color;
    };
    const Cover covers[] = {
        {{5.2f, 0, -0.4f, 3, 0, -0.4f}, lightWhite1},
        {{5.2f, 0, 0.4f, 3, 0, 0.4f}, lightWhite1},
        {{5.2f, -0.4f, 0, 3, -0.4f, 0}, lightBlue2},
        {{5.2f, 0.4f, 0, 3, 0.4f, 0}, lightBlue2},
    };
    const DrawCall* first = &cylinders[cylinders.size() - 4];
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        const DrawCall& got = first[i];
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(got.value[k], double(covers[i].ends[k])) << k;
        }
        EXPECT_EQ(got.value[6], double(0.2001f));
        EXPECT_EQ(got.value[7], double(0.2001f));
        EXPECT_EQ(got.count[0], 16);
        EXPECT_EQ(got.count[1], 1);
        EXPECT_EQ(got.color.r, covers[i].color.r);
        EXPECT_EQ(got.color.g, covers[i].color.g);
        EXPECT_EQ(got.color.b, covers[i].color.b);
        // In the rotor's frame, like the wires it covers.
        EXPECT_EQ(got.modelView, first[0].modelView);
    }
    int thick = 0;
    for (const DrawCall& call : cylinders) {
        thick += call.value[6] == double(0.2001f);
    }
    EXPECT_EQ(thick, 4);
}

TEST_F(Sequence6, WhilePausedTheRotorTurnsOnAndTheAngleStepsAdvanceButTheGlideWaits) {
    Scene& s = scene;
    playTo(7, 1);
    s.animationPause = 1;
    frames(138);
    EXPECT_EQ(s.animationStep, 8);
    EXPECT_EQ(s.MotorRotX, 135.0f);
    EXPECT_EQ(s.animationFrames, 0);
    // The glide to J is set up but the camera stays at K as long as the pause lasts.
    EXPECT_EQ(s.translateZtarget, poseJ.translateZ);
    frames(200);
    EXPECT_EQ(s.translateZ, poseK.translateZ);
    EXPECT_EQ(s.animationStep, 8);
    s.animationPause = 0;
    playTo(8, 149);
    EXPECT_EQ(s.translateZ, poseJ.translateZ);
    EXPECT_EQ(s.translateY, poseJ.translateY);

    // Step 12 waits for the reduced angle to pass 360 and step 13 for 180 again: both go on
    // advancing while paused.
    playTo(12, 1);
    s.animationPause = 1;
    frames(555);
    EXPECT_EQ(s.animationStep, 13);
    frames(555);
    EXPECT_EQ(s.animationStep, 14);
    EXPECT_EQ(s.MotorRotX, 180.0f);
    frames(1000);
    EXPECT_EQ(s.animationStep, 14);
}

} // namespace

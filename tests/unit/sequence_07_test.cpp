// Sequence 7 played to its end: the step lengths and lines under the simulator, the paint fronts,
// the mirrored second coil, the rotor's release and swing with the pole flags set on the way, the
// lead covers, and what a pause holds.
#include "draw/record_backend.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <algorithm> // Required for: std::min, std::max
#include <map>       // Required for: angle ranges by step
#include <string>    // Required for: state lines and printed lines
#include <vector>    // Required for: lines, frame lists, the wire before the mirror

namespace {

// The whole array of a state line, as written.
std::string array(const std::string& state, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    size_t at = state.find(key);
    EXPECT_NE(at, std::string::npos) << name;
    return at == std::string::npos ? ""
                                   : state.substr(at + key.size(), state.find(']', at) + 1 - at - key.size());
}

const int stepLengths[] = {740, 371, 740, 371, 600, 371, 301, 602, 604, 606};

TEST(Sequence7Simulated, PlaysTenStepsIn5306FramesTracingCoilTwoTwiceAndSwingingTheRotor) {
    std::vector<int> ends;
    std::vector<int> asked;
    int end = 0;
    for (int length : stepLengths) {
        asked.insert(asked.end(), {end + length - 1, end + length});
        end += length;
        ends.push_back(end);
    }
    EXPECT_EQ(end, 5306);
    // The paint fronts of steps 1 and 3: the first stroke on clock 371, the last (the 228th) on 598.
    for (int stepStart : {0, ends[1]}) {
        asked.insert(asked.end(), {stepStart + 370, stepStart + 371, stepStart + 597, stepStart + 598});
    }
    const Simulated run = simulate(7, asked);
    ASSERT_GE(run.lines.size(), 11u);
    EXPECT_EQ(run.lines[0], "pathNumber=13640");
    EXPECT_EQ(run.lines[9], "pathNumber2=13637");
    EXPECT_EQ(run.lines.back(), "frames=5306 done=1");

    int start = 0;
    for (int n = 1; n <= 10; n++) {
        SCOPED_TRACE(testing::Message() << "step " << n);
        const int length = stepLengths[n - 1];
        const std::string& last = run.states.at(start + length - 1);
        const std::string& advancing = run.states.at(start + length);
        EXPECT_EQ(value(last, "animationStep"), n);
        EXPECT_EQ(value(last, "animationFrames"), length - 1);
        EXPECT_EQ(value(advancing, "animationStep"), n + 1);
        EXPECT_EQ(value(advancing, "animationFrames"), 0);
        // The camera never moves.
        EXPECT_EQ(value(advancing, "translateZ"), 190);
        EXPECT_EQ(value(advancing, "rotY"), 90);
        start += length;
    }
    for (int stepStart : {0, ends[1]}) {
        SCOPED_TRACE(stepStart);
        EXPECT_EQ(value(run.states.at(stepStart + 370), "paintPath2"), 0);
        EXPECT_EQ(value(run.states.at(stepStart + 371), "paintPath2"), 60);
        EXPECT_EQ(value(run.states.at(stepStart + 597), "paintPath2"), 227 * 60);
        EXPECT_EQ(value(run.states.at(stepStart + 598), "paintPath2"), 228 * 60);
        EXPECT_EQ(value(run.states.at(stepStart + 739), "paintPath2"), 228 * 60);
        EXPECT_EQ(value(run.states.at(stepStart + 740), "paintPath2"), 0);
    }
    // Released at 90 in step 4, the rotor rests at 180.0001 after step 5.
    EXPECT_EQ(value(run.states.at(ends[3]), "enableMotorRot"), 1);
    EXPECT_EQ(value(run.states.at(ends[3]), "MotorRotSpeed"), 0);
    EXPECT_EQ(value(run.states.at(ends[4] - 1), "MotorRotX"), 179.999069f);
    EXPECT_EQ(value(run.states.at(ends[4]), "MotorRotX"), 180.000076f);
    EXPECT_EQ(value(run.states.at(ends[4]), "MotorRotSpeed"), 0);
    // Coil 1's contact opened on the way (its flags flipped by the commutator); step 6's end sets
    // them back.
    EXPECT_EQ(value(run.states.at(ends[5] - 1), "enableSwapPolarity"), 1);
    EXPECT_EQ(array(run.states.at(ends[5] - 1), "enableSwapMagnet"), "[0,0,0,0,1,1,0,0,0,0]");
    EXPECT_EQ(value(run.states.at(ends[5]), "enableSwapPolarity"), 0);
    EXPECT_EQ(array(run.states.at(ends[5]), "enableSwapMagnet"), "[1,1,0,0,1,1,0,0,0,0]");

    // The set-up's ten lines, then the step lines in order among 7 contact angles and 4 contact
    // lengths from the commutator.
    std::vector<std::string> stepLines, expected;
    int contactLines = 0;
    for (size_t i = 10; i + 1 < run.lines.size(); i++) {
        const std::string& line = run.lines[i];
        if (line.rfind("animationStep set to ", 0) == 0) {
            stepLines.push_back(line);
        } else {
            EXPECT_TRUE(line.rfind("CommutatorAlpha=", 0) == 0 || line.rfind("contactFrames=", 0) == 0)
                << line;
            contactLines++;
        }
    }
    for (int n = 2; n <= 11; n++) {
        expected.push_back("animationStep set to " + std::to_string(n));
    }
    EXPECT_EQ(stepLines, expected);
    EXPECT_EQ(contactLines, 7 + 4);
    EXPECT_EQ(run.lines.size(), 10u + 10u + 11u + 1u);
}

class Sequence7 : public SequenceTest {
  protected:
    Sequence7() : SequenceTest(7) {}
};

TEST_F(Sequence7, TheRotorRestsNear180ThenSwingsFourTimesAbout135) {
    // Per step, the lowest and highest angle and speed seen at a frame's end, the advancing frame
    // counted with the step it leads to.
    struct Range {
        float lowAngle = 1e9f, highAngle = -1e9f, lowSpeed = 1e9f, highSpeed = -1e9f;
    };
    std::map<int, Range> seen;
    testing::internal::CaptureStdout();
    int frameCount = 0;
    while (scene.done == 0 && frameCount < 10000) {
        drawGLScene();
        frameCount++;
        Range& r = seen[scene.animationStep];
        r.lowAngle = std::min(r.lowAngle, scene.MotorRotX);
        r.highAngle = std::max(r.highAngle, scene.MotorRotX);
        r.lowSpeed = std::min(r.lowSpeed, scene.MotorRotSpeed);
        r.highSpeed = std::max(r.highSpeed, scene.MotorRotSpeed);
    }
    printed += testing::internal::GetCapturedStdout();
    EXPECT_EQ(frameCount, 5306);

    // Step 5 never turns backwards; the frame whose speed first falls below 0 sets it to 0.
    EXPECT_EQ(seen[5].lowAngle, 90);
    EXPECT_GE(seen[5].lowSpeed, 0);
    EXPECT_NEAR(seen[5].highSpeed, 0.3, 1e-6);
    struct Swing {
        int step;
        double low, high;
    };
    for (Swing swing : {Swing{7, 135.15, 180.0}, Swing{8, 89.7, 134.85}, Swing{9, 135.15, 180.6},
                        Swing{10, 89.1, 134.85}}) {
        SCOPED_TRACE(swing.step);
        EXPECT_NEAR(seen[swing.step].lowAngle, swing.low, 0.005);
        EXPECT_NEAR(seen[swing.step].highAngle, swing.high, 0.005);
    }
    // Each swing ends on the frame that crosses 135: the first frame of the next step.
    EXPECT_NEAR(seen[8].highAngle, 134.85, 0.005);
    EXPECT_NEAR(seen[11].lowAngle, 135.15, 0.005);
    EXPECT_NEAR(seen[7].lowSpeed, -0.3, 1e-6);
}

TEST_F(Sequence7, At135ExactlyStepFiveSpeedsUpAndTheSwingStepsCountItAsAbove) {
    struct Case {
        int step;
        float speedChange; // of the frame's script
        bool advances;
    };
    // Step 5 brakes only above 135 (strict); steps 7 to 10 brake at 135 and above and count 135 as
    // reached from below.
    const Case cases[] = {
        {5, 0.001f, false}, {7, -0.001f, false}, {8, 0, true}, {9, -0.001f, false}, {10, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Scene& s = scene;
        s.animationStep = c.step;
        s.animationFrames = 0;
        s.done = 0;
        s.MotorRotX = 135;
        s.MotorRotSpeed = 0.1f;
        s.enableMotorRot = 0;
        frames(1);
        EXPECT_EQ(s.animationStep, c.advances ? c.step + 1 : c.step);
        EXPECT_EQ(s.MotorRotSpeed, 0.1f + c.speedChange);
    }
    EXPECT_EQ(scene.done, 1);
}

TEST_F(Sequence7, WhenACoilsContactOpensInTheSwingTheScriptSetsItsPoleFlagsOnTheSameFrame) {
    // On clock 4 of steps 8, 9 and 10 a coil's contact opens: the commutator flips that coil's
    // polarity and poles, and the script, running after it, sets them to the swing's values.
    struct Opening {
        int step;
        int polarityAfter, polarity2After;
        int swapAfter[6];
    };
    const Opening openings[] = {
        {8, 0, 0, {1, 1, 0, 0, 1, 1}},  // coil 2, swinging back
        {9, 0, 0, {1, 1, 0, 0, 1, 1}},  // coil 1, swinging forward
        {10, 0, 0, {1, 1, 0, 0, 1, 1}}, // coil 2 again
    };
    for (const Opening& o : openings) {
        SCOPED_TRACE(o.step);
        playTo(o.step, 3);
        const std::string before = printed;
        frames(1);
        EXPECT_NE(printed.find("contactFrames=", before.size()), std::string::npos);
        EXPECT_EQ(scene.enableSwapPolarity, o.polarityAfter);
        EXPECT_EQ(scene.enableSwapPolarity2, o.polarity2After);
        for (int slot = 0; slot < 6; slot++) {
            EXPECT_EQ(scene.enableSwapMagnet[slot], o.swapAfter[slot]) << slot;
        }
    }

    // The flags are set only while the rotor turns the matching way.
    struct Case {
        int step;
        float speed;
        bool setsCoil1, setsCoil2;
    };
    const Case cases[] = {{8, -0.1f, false, true},
                          {8, 0.1f, false, false},
                          {9, 0.1f, true, false},
                          {9, -0.1f, false, false},
                          {10, -0.1f, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << ", speed " << c.speed);
        // Each step is held on its own side of 135 (below it for 8 and 10, above it for 9), where
        // the contact flags already match the angle and the commutator flips nothing.
        Scene& s = scene;
        const float angle = c.step == 9 ? 135.5f : 100;
        s.animationStep = c.step;
        s.animationFrames = 0;
        s.MotorRotX = angle;
        s.MotorRotSpeed = 0;
        s.isCommutatorContact = 1;
        s.isCommutatorContact2 = angle >= 134 ? 1 : 0;
        s.enableSwapPolarity = 1;
        s.enableSwapPolarity2 = 1;
        for (int slot : {0, 1, 4, 5}) {
            s.enableSwapMagnet[slot] = 0;
        }
        frames(1);
        s.MotorRotSpeed = c.speed;
        s.MotorRotX = angle;
        frames(1);
        ASSERT_EQ(s.animationStep, c.step);
        EXPECT_EQ(s.enableSwapPolarity, c.setsCoil1 ? 0 : 1);
        EXPECT_EQ(s.enableSwapMagnet[0], c.setsCoil1 ? 1 : 0);
        EXPECT_EQ(s.enableSwapMagnet[1], c.setsCoil1 ? 1 : 0);
        EXPECT_EQ(s.enableSwapPolarity2, c.setsCoil2 ? 0 : 1);
        EXPECT_EQ(s.enableSwapMagnet[4], c.setsCoil2 ? 1 : 0);
        EXPECT_EQ(s.enableSwapMagnet[5], c.setsCoil2 ? 1 : 0);
    }
}

TEST_F(Sequence7, StepTwoMirrorsTheSecondWireAndItsCornersInZ) {
    const Scene& s = scene;
    playTo(2, 370);
    const std::vector<PathSegment> wire2(s.path2, s.path2 + s.pathNumber2);
    const std::vector<Point3> corners2(s.pathCorners2, s.pathCorners2 + s.maxPathCorners);
    const PathSegment wire1Sample = s.path[5000];
    EXPECT_NEAR(corners2[3].x, 1.4130, 1e-4);
    EXPECT_NEAR(corners2[3].y, -2.5618, 1e-4);
    EXPECT_NEAR(corners2[3].z, 1.4154, 1e-4);
    frames(1);
    ASSERT_EQ(s.animationStep, 3);

    int unchanged = 0;
    for (int i = 0; i < s.pathNumber2; i++) {
        const PathSegment& was = wire2[i];
        const PathSegment& now = s.path2[i];
        unchanged +=
            !(now.start.x == was.start.x && now.start.y == was.start.y && now.start.z == -was.start.z &&
              now.end.x == was.end.x && now.end.y == was.end.y && now.end.z == -was.end.z);
    }
    EXPECT_EQ(unchanged, 0);
    for (int i = 0; i < s.maxPathCorners; i++) {
        EXPECT_EQ(s.pathCorners2[i].x, corners2[i].x) << i;
        EXPECT_EQ(s.pathCorners2[i].y, corners2[i].y) << i;
        EXPECT_EQ(s.pathCorners2[i].z, -corners2[i].z) << i;
    }
    // Wire 1 stays as it is.
    EXPECT_EQ(s.path[5000].start.z, wire1Sample.start.z);
    EXPECT_NEAR(s.pathCorners2[3].z, -1.4154, 1e-4);
}

TEST_F(Sequence7, WhilePausedThePaintFrontAndTheRotorGoOnAndOnlyTheFrameCountsWait) {
    Scene& s = scene;
    // Step 1 paused before the first stroke: nothing is painted while the clock stands at 370.
    playTo(1, 370);
    s.animationPause = 1;
    frames(50);
    EXPECT_EQ(s.paintPath2, 0);
    // Paused after it: the front runs to the end of the wire, and the step waits for clock 740.
    s.animationPause = 0;
    frames(5);
    EXPECT_EQ(s.paintPath2, 5 * 60);
    s.animationPause = 1;
    frames(400);
    EXPECT_EQ(s.paintPath2, 228 * 60);
    EXPECT_EQ(s.animationStep, 1);
    EXPECT_EQ(s.animationFrames, 375);
    s.animationPause = 0;
    frames(365);
    EXPECT_EQ(s.animationStep, 2);
    EXPECT_EQ(s.paintPath2, 0);

    // Step 5 paused: the rotor accelerates and brakes as unpaused, and the end of step 5 is not
    // a frame count, so it still comes after 600 frames; step 6 then waits.
    playTo(5, 10);
    const int chargeBefore = s.positron[0];
    s.animationPause = 1;
    frames(590);
    EXPECT_EQ(s.animationStep, 6);
    EXPECT_EQ(s.MotorRotX, 180.000076f);
    EXPECT_EQ(s.MotorRotSpeed, 0);
    EXPECT_NE(s.positron[0], chargeBefore);
    frames(1000);
    EXPECT_EQ(s.animationStep, 6);
    EXPECT_EQ(s.animationFrames, 0);
}

TEST_F(Sequence7, LeadCoversWhiteOverCoilOneAndLightBlueOverCoilTwoTurnWithTheRotor) {
    playTo(5, 200);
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
    RecordBackend rotorFrame;
    rotorFrame.translate(0, 0, 190);
    rotorFrame.rotate(0, 1, 0, 0);
    rotorFrame.rotate(90, 0, 1, 0);
    rotorFrame.rotate(0, 0, 0, 1);
    rotorFrame.rotate(scene.MotorRotX, 1, 0, 0);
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
        EXPECT_EQ(got.color.g, covers[i].color.g);
        EXPECT_EQ(got.color.b, covers[i].color.b);
        EXPECT_EQ(got.color.r, covers[i].color.r);
        EXPECT_EQ(got.modelView, rotorFrame.modelView());
    }
}

} // namespace

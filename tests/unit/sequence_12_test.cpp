// The arrow beside the dark rod: what one frame of its script draws and switches, in order, the
// creep and the camera spin, and the end on the frame count alone.
#include "draw/record_backend.h"
#include "scene/scene.h"
#include "tests/support/child_program.h"
#include "tests/support/same_color.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <string> // Required for: captured output
#include <vector> // Required for: the script's calls

namespace {

class Sequence12 : public SequenceTest {
  protected:
    Sequence12() : SequenceTest(12) {}
};

TEST_F(Sequence12, TheSimulatorEndsOnFrame2001WithoutPrintingALine) {
    int status = -1;
    const std::string out = runProgram({QUARNEL_SIM, "12", "--state-at", "2001"}, "", "", status);
    EXPECT_EQ(status, 0);
    const std::string tail = "frames=2001 done=1\n";
    ASSERT_GE(out.size(), tail.size());
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
    EXPECT_EQ(out.rfind("state {\"frame\":2001,\"animationStep\":1,\"animationFrames\":2001,", 0), 0u) << out;
    EXPECT_NE(out.find("\"rotX\":3001.5,"), std::string::npos) << out;
    // The state line and the last line, nothing else.
    EXPECT_EQ(out.find('\n'), out.size() - tail.size() - 1);
}

TEST_F(Sequence12, EachFrameLightsTheArrowGreenThenDrawsTheRodWithEveryLightOff) {
    RecordBackend recorder;
    setDrawBackend(&recorder);
    frames(1);
    recorder.clear();
    frames(1);
    // The frame draws nothing of its own here (no wire, no corner, no charge): the script's calls
    // are all that comes between the rotor turn and the frame end.
    std::vector<DrawCall> script;
    bool inScript = false;
    for (const DrawCall& c : recorder.calls) {
        inScript |= c.kind == DrawCall::EnableLight;
        if (inScript && c.kind != DrawCall::EndFrame) {
            script.push_back(c);
        }
    }
    const float z = 4.5f - 0.002f; // after one frame's creep
    struct Expected {
        DrawCall::Kind kind;
        std::vector<double> value;
        std::vector<int> count;
    };
    const std::vector<Expected> expected = {
        {DrawCall::EnableLight, {}, {1}},
        {DrawCall::EnableLight, {}, {2}},
        {DrawCall::LightColor, {0, 1, 0, 1}, {}},
        // Shaft, then the head: a cone whose tip points towards -y.
        {DrawCall::Cylinder, {3, -0.5f, z, 3, 0.5f, z, 0.15f, 0.15f}, {16, 1}},
        {DrawCall::Cylinder, {3, -0.9f, z, 3, -0.5f, z, 0.01f, 0.35f}, {16, 1}},
        {DrawCall::DisableLight, {}, {0}},
        {DrawCall::DisableLight, {}, {1}},
        {DrawCall::DisableLight, {}, {2}},
        // The rod, open at both ends.
        {DrawCall::Cylinder, {0, 0, 0, 0, 0, 5, 1.5f, 1.5f}, {16, 0}},
    };
    ASSERT_EQ(script.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(testing::Message() << "call " << i);
        EXPECT_EQ(script[i].kind, expected[i].kind);
        for (size_t k = 0; k < expected[i].value.size(); k++) {
            EXPECT_EQ(script[i].value[k], expected[i].value[k]) << "value " << k;
        }
        for (size_t k = 0; k < expected[i].count.size(); k++) {
            EXPECT_EQ(script[i].count[k], expected[i].count[k]) << "count " << k;
        }
        if (script[i].kind == DrawCall::Cylinder) {
            EXPECT_TRUE(sameColor(script[i].color, lightGreen1));
        }
    }
    // All three in the rotor's frame, turned by 180 degrees about x, under the camera as it stood
    // before this frame's spin (rotX 1.5): the arrow's tip at y = +0.9 in the scene's axes, the rod
    // towards -z.
    RecordBackend pose;
    pose.translate(0, 0, 95);
    pose.rotate(1.5f, 1, 0, 0);
    pose.rotate(90, 0, 1, 0);
    pose.rotate(0, 0, 0, 1);
    pose.rotate(180, 1, 0, 0);
    for (const DrawCall& c : recorder.only(DrawCall::Cylinder)) {
        for (int i = 0; i < 16; i++) {
            EXPECT_NEAR(c.modelView[i], pose.modelView()[i], 1e-9) << "element " << i;
        }
    }
    EXPECT_EQ(scene.rotX, 3.0f);
}

TEST_F(Sequence12, TheArrowCreepsTheCameraSpinsAndTheEndComesWithClockValue2001) {
    Scene& s = scene;
    frames(2000);
    EXPECT_EQ(s.done, 0);
    frames(1);
    EXPECT_EQ(s.done, 1);
    EXPECT_EQ(s.animationFrames, 2001);
    EXPECT_EQ(s.animationStep, 1);
    EXPECT_EQ(s.rotX, 3001.5f);
    // 2001 single-precision subtractions of the single-precision 0.002.
    float arrowZ = 4.5f;
    for (int i = 0; i < 2001; i++) {
        arrowZ -= 0.002f;
    }
    EXPECT_EQ(s.ArrowZ, arrowZ);
    EXPECT_NEAR(s.ArrowZ, 0.4980, 0.0001);
    EXPECT_EQ(printed, "");
}

TEST_F(Sequence12, APauseStopsTheClockButNotTheSpinOrTheCreep) {
    Scene& s = scene;
    frames(1990);
    const float rotX = s.rotX, arrowZ = s.ArrowZ;
    s.animationPause = 1;
    frames(100);
    EXPECT_EQ(s.animationFrames, 1990);
    EXPECT_EQ(s.done, 0);
    EXPECT_EQ(s.rotX, rotX + 150);
    EXPECT_LT(s.ArrowZ, arrowZ - 0.19f);
    s.animationPause = 0;
    frames(10);
    EXPECT_EQ(s.done, 0);
    frames(1);
    EXPECT_EQ(s.done, 1);
    EXPECT_EQ(s.rotX, 3151.5f);
}

} // namespace

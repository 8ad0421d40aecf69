// Sequence 8 played to its end: 31 + 401 frames under the simulator, the golden bands, and the
// charges that the script itself draws and moves on the undrawn shortcut wire.
#include "draw/record_backend.h"
#include "scene/scene.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <sstream> // Required for: splitting a state line's charge list
#include <string>  // Required for: state lines
#include <vector>  // Required for: lines, recorded calls

namespace {

// The active charges of `positron` in a state line.
std::vector<int> charges(const std::string& state) {
    std::vector<int> result;
    size_t at = state.find("\"positron\":[");
    EXPECT_NE(at, std::string::npos);
    if (at == std::string::npos) {
        return result;
    }
    std::istringstream list(state.substr(at + 12, state.find(']', at) - at - 12));
    for (std::string entry; std::getline(list, entry, ',');) {
        result.push_back(std::stoi(entry));
    }
    return result;
}

TEST(Sequence8Simulated, Runs31And401FramesWithTheChargesOnlyInStepTwo) {
    const Simulated run = simulate(8, {0, 30, 31, 32, 75, 77, 78, 79, 431, 432});
    const std::vector<std::string> expected = {"animationStep set to 2", "animationStep set to 3",
                                               "frames=432 done=1"};
    EXPECT_EQ(run.lines, expected);

    // Step 1: the placed charges stand still.
    const std::vector<int> placed = charges(run.states.at(0));
    ASSERT_EQ(placed.size(), 54u);
    EXPECT_EQ(placed.front(), 9850);
    EXPECT_EQ(placed.back(), 45);
    EXPECT_EQ(charges(run.states.at(30)), placed);
    EXPECT_EQ(charges(run.states.at(31)), placed);
    EXPECT_EQ(value(run.states.at(31), "animationStep"), 2);
    // Step 2: one segment a frame from its first frame on.
    EXPECT_EQ(charges(run.states.at(32)).front(), 9851);
    // Clock 44: the first charge leaves after its last stroke, at 9893 + 1.
    const std::vector<int> afterLeaving = charges(run.states.at(75));
    ASSERT_EQ(afterLeaving.size(), 53u);
    EXPECT_EQ(afterLeaving.front(), 9665 + 44);
    // Clock 47: the last placed charge has passed 91 and a new one enters at 0.
    EXPECT_EQ(charges(run.states.at(77)).size(), 53u);
    const std::vector<int> entered = charges(run.states.at(78));
    ASSERT_EQ(entered.size(), 54u);
    EXPECT_EQ(entered[52], 45 + 47);
    EXPECT_EQ(entered[53], 0);
    EXPECT_EQ(charges(run.states.at(79))[53], 1);
    // At the end: two more have left (every 185 frames) and four entered (every 92).
    EXPECT_EQ(value(run.states.at(431), "animationStep"), 2);
    EXPECT_EQ(value(run.states.at(431), "animationFrames"), 400);
    EXPECT_EQ(value(run.states.at(432), "animationStep"), 3);
    EXPECT_EQ(charges(run.states.at(432)).size(), 54u - 2u + 4u);
    EXPECT_EQ(value(run.states.at(432), "enablePositrons"), 0);
}

class Sequence8 : public SequenceTest {
  protected:
    Sequence8() : SequenceTest(8) {}

    // One frame through the recorder: the calls from the golden bands on, which are the script's
    // (nothing else in this sequence is golden).
    std::vector<DrawCall> scriptCalls() {
        const RecordBackend record = recordFrame();
        size_t from = record.calls.size();
        for (size_t i = 0; i < record.calls.size(); i++) {
            const DrawCall& call = record.calls[i];
            if (call.kind == DrawCall::LightColor && call.value[0] == 1 && call.value[1] == 0.5) {
                from = i;
            }
        }
        std::vector<DrawCall> result(record.calls.begin() + long(from), record.calls.end());
        EXPECT_FALSE(result.empty());
        EXPECT_EQ(result.back().kind, DrawCall::EndFrame);
        return result;
    }
};

// The spheres among a frame's calls, as segment indices of path2 (-1 where none matches).
std::vector<int> sphereSegments(const std::vector<DrawCall>& calls) {
    std::vector<int> result;
    for (const DrawCall& call : calls) {
        if (call.kind != DrawCall::Sphere) {
            continue;
        }
        EXPECT_EQ(call.value[3], 0.3);
        EXPECT_EQ(call.count[0], 20);
        EXPECT_EQ(call.count[1], 20);
        EXPECT_EQ(call.color.r, 1.0f);
        EXPECT_EQ(call.color.g, 0.0f);
        int segment = -1;
        for (int i = 0; i < scene.pathNumber2 && segment < 0; i++) {
            const Point3& p = scene.path2[i].start;
            if (call.value[0] == double(p.x) && call.value[1] == double(p.y) &&
                call.value[2] == double(p.z)) {
                segment = i;
            }
        }
        result.push_back(segment);
    }
    return result;
}

TEST_F(Sequence8, GoldenBandsOnEveryFrameThenRedChargesFromStepTwoOn) {
    const Scene& s = scene;
    // Step 1: the six bands, then the red light, and no charge.
    std::vector<DrawCall> calls = scriptCalls();
    ASSERT_EQ(calls.size(), 1u + 6u + 1u + 1u);
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        const DrawCall& band = calls[1 + i];
        const PathSegment& record = s.scratch[i];
        ASSERT_EQ(band.kind, DrawCall::Cylinder);
        EXPECT_EQ(band.value[0], double(record.start.x));
        EXPECT_EQ(band.value[1], double(record.start.y));
        EXPECT_EQ(band.value[2], double(record.start.z));
        EXPECT_EQ(band.value[3], double(record.end.x));
        EXPECT_EQ(band.value[4], double(record.end.y));
        EXPECT_EQ(band.value[5], double(record.end.z));
        EXPECT_EQ(band.value[6], double(0.201f));
        EXPECT_EQ(band.value[7], double(0.201f));
        EXPECT_EQ(band.count[0], 16);
        EXPECT_EQ(band.count[1], 1);
        EXPECT_EQ(band.color.g, 0.5f);
    }
    EXPECT_EQ(calls[7].kind, DrawCall::LightColor);
    EXPECT_EQ(calls[7].value[0], 1.0);
    EXPECT_EQ(calls[7].value[1], 0.0);
    EXPECT_EQ(sphereSegments(calls).size(), 0u);

    // The frame that ends step 1 draws no charge either; step 2's first frame draws all 54 where
    // the set-up placed them.
    frames(29);
    ASSERT_EQ(s.animationFrames, 30);
    EXPECT_EQ(s.enableBattery1, 0);
    EXPECT_EQ(sphereSegments(scriptCalls()).size(), 0u);
    ASSERT_EQ(s.animationStep, 2);
    // The battery's signs come on as step 1 ends.
    EXPECT_EQ(s.enableBattery1, 1);
    std::vector<int> drawn = sphereSegments(scriptCalls());
    ASSERT_EQ(drawn.size(), 54u);
    EXPECT_EQ(drawn.front(), 9850);
    EXPECT_EQ(drawn.back(), 45);

    // Clock 44: the first charge is drawn for the last time, at 9893, and leaves.
    frames(42);
    ASSERT_EQ(s.animationFrames, 43);
    drawn = sphereSegments(scriptCalls());
    ASSERT_EQ(drawn.size(), 54u);
    EXPECT_EQ(drawn.front(), 9893);
    EXPECT_EQ(s.lastPositronActive, 53);
    drawn = sphereSegments(scriptCalls());
    ASSERT_EQ(drawn.size(), 53u);
    EXPECT_EQ(drawn.front(), 9665 + 44);
    // Clock 47 lets a new charge in; clock 48 draws it at the start of the wire.
    frames(2);
    EXPECT_EQ(s.lastPositronActive, 54);
    drawn = sphereSegments(scriptCalls());
    ASSERT_EQ(drawn.size(), 54u);
    EXPECT_EQ(drawn.back(), 0);
    EXPECT_EQ(drawn[52], 45 + 47);
}

TEST_F(Sequence8, PausedChargesGoOnRunningWhileTheStepWaits) {
    Scene& s = scene;
    frames(31 + 100);
    ASSERT_EQ(s.animationStep, 2);
    ASSERT_EQ(s.animationFrames, 100);
    const int lead = s.positron[0];
    s.animationPause = 1;
    frames(100);
    EXPECT_EQ(s.animationStep, 2);
    EXPECT_EQ(s.animationFrames, 100);
    EXPECT_EQ(s.positron[0], lead + 100);
    s.animationPause = 0;
    frames(300);
    EXPECT_EQ(s.animationStep, 2);
    frames(1);
    EXPECT_EQ(s.animationStep, 3);
    EXPECT_EQ(s.done, 1);
}

TEST_F(Sequence8, AnEmptiedWireLetsTheNextChargeInAtItsStart) {
    // Not reached by the sequence as written: with the last charge gone, the wire's start is free,
    // and nothing before the array is read.
    Scene& s = scene;
    frames(31);
    ASSERT_EQ(s.animationStep, 2);
    s.positron[0] = s.pathNumber2 - 2;
    s.positron[1] = 0;
    s.lastPositronActive = 1;
    frames(1);
    EXPECT_EQ(s.lastPositronActive, 1);
    EXPECT_EQ(s.positron[0], 0);
    frames(1);
    EXPECT_EQ(s.positron[0], 1);
    EXPECT_EQ(s.lastPositronActive, 1);
}

} // namespace

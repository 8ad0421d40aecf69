// Sequence 3 played from its set-up to the frame on which it ends itself: step lengths, and the
// script's own charge stream on the undrawn shortcut: where it is drawn, when charges leave and
// enter, and that it runs on through a pause and whatever the charge speed says.
#include "draw/backend.h"
#include "draw/record_backend.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "tests/support/child_program.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <algorithm> // Required for: std::min, std::max
#include <map>       // Required for: the stream at chosen frames
#include <string>    // Required for: captured output
#include <vector>    // Required for: step lengths and streams

namespace {

class Sequence3 : public testing::Test {
  protected:
    void SetUp() override { startSequence(3); }
    void TearDown() override { setDrawBackend(nullptr); }

    // Draws `count` frames, or fewer if the sequence ends first; returns what they printed.
    std::string frames(int count) {
        testing::internal::CaptureStdout();
        for (int i = 0; i < count && scene.done == 0; i++) {
            drawGLScene();
        }
        return testing::internal::GetCapturedStdout();
    }
};

std::vector<int> stream() {
    return std::vector<int>(scene.positron, scene.positron + scene.lastPositronActive);
}

TEST(Sequence3Simulator, PlaysToItsEndWithOneLinePerStepInOrder) {
    int status = -1;
    const std::string out = runProgram({QUARNEL_SIM, "3"}, "", "", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out, "animationStep set to 2\n"
                   "animationStep set to 3\n"
                   "animationStep set to 4\n"
                   "animationStep set to 5\n"
                   "animationStep set to 6\n"
                   "frames=1635 done=1\n");
}

TEST_F(Sequence3, StepsLast31And401FramesAndTheBatteryShowsFromStepTwo) {
    const Played played = play([](int frame) {
        EXPECT_EQ(scene.enableBattery1, scene.animationStep > 1 ? 1 : 0) << frame;
        // The ordinary charge phase stays off: the script moves the charges itself.
        EXPECT_EQ(scene.enablePositrons, 0) << frame;
    });
    EXPECT_EQ(played.frames, 1635);
    EXPECT_EQ(played.stepLengths, (std::vector<int>{31, 401, 401, 401, 401}));
}

TEST_F(Sequence3, ChargesMoveOneSegmentAFrameFromStepTwoAndLeaveAndEnterNinetyTwoApart) {
    // Step 1 ends on frame 31; the stream first moves on frame 32. The last charge (77) passes 91
    // on frame 46, and a new one enters at 0; the first (997) passes 1040, the wire's 1042
    // segments less 2, on frame 75, its 44th move, and leaves.
    const std::map<int, std::vector<int>> expected = {
        {31, {997, 905, 813, 721, 629, 537, 445, 353, 261, 169, 77}},
        {32, {998, 906, 814, 722, 630, 538, 446, 354, 262, 170, 78}},
        {45, {1011, 919, 827, 735, 643, 551, 459, 367, 275, 183, 91}},
        {46, {1012, 920, 828, 736, 644, 552, 460, 368, 276, 184, 92, 0}},
        {74, {1040, 948, 856, 764, 672, 580, 488, 396, 304, 212, 120, 28}},
        {75, {949, 857, 765, 673, 581, 489, 397, 305, 213, 121, 29}},
        // 1604 moves: the same places as 1604 mod 92 = 40 moves past frame 31, less a charge.
        {1635, {1037, 945, 853, 761, 669, 577, 485, 393, 301, 209, 117, 25}},
    };
    int fewest = 100, most = 0;
    const Played played = play([&](int frame) {
        auto found = expected.find(frame);
        if (found != expected.end()) {
            EXPECT_EQ(stream(), found->second) << "frame " << frame;
        }
        if (frame > 31) {
            fewest = std::min(fewest, scene.lastPositronActive);
            most = std::max(most, scene.lastPositronActive);
        }
    });
    EXPECT_EQ(played.frames, 1635);
    EXPECT_EQ(fewest, 11);
    EXPECT_EQ(most, 12);
}

TEST_F(Sequence3, TheStreamIsDrawnRedOnTheShortcutWhereTheFrameFoundIt) {
    RecordBackend record;
    setDrawBackend(&record);
    auto chargeSpheres = [&] {
        std::vector<DrawCall> spheres;
        for (const DrawCall& call : record.only(DrawCall::Sphere)) {
            if (call.value[3] == 0.3) {
                spheres.push_back(call);
            }
        }
        return spheres;
    };

    // Step 1 draws no charges, not even on its advancing frame.
    frames(31);
    ASSERT_EQ(scene.animationStep, 2);
    EXPECT_TRUE(chargeSpheres().empty());

    record.clear();
    const std::vector<int> before = stream();
    frames(1);
    const std::vector<DrawCall> spheres = chargeSpheres();
    ASSERT_EQ(spheres.size(), before.size());
    for (size_t i = 0; i < spheres.size(); i++) {
        SCOPED_TRACE(testing::Message() << "charge " << i);
        const Point3& at = scene.path2[before[i]].start;
        EXPECT_EQ(spheres[i].value[0], at.x);
        EXPECT_EQ(spheres[i].value[1], at.y);
        EXPECT_EQ(spheres[i].value[2], at.z);
        EXPECT_EQ(spheres[i].count[0], 20);
        EXPECT_EQ(spheres[i].count[1], 20);
        EXPECT_EQ(spheres[i].color.r, lightRed1.r);
        EXPECT_EQ(spheres[i].color.g, lightRed1.g);
        EXPECT_EQ(spheres[i].color.b, lightRed1.b);
        EXPECT_EQ(scene.positron[i], before[i] + 1);
    }
    // In the rotor's frame (the rotor stands at 0), like the wires: the same matrix as the last
    // wire segment drawn.
    const std::vector<DrawCall> rods = record.only(DrawCall::Cylinder);
    ASSERT_FALSE(rods.empty());
    EXPECT_EQ(spheres[0].modelView, rods.back().modelView);
}

TEST_F(Sequence3, WhilePausedTheStreamRunsOnAtOneSegmentAFrameButNoStepAdvances) {
    frames(31);
    ASSERT_EQ(scene.animationStep, 2);
    scene.animationPause = 1;
    // Neither the pause nor the charge speed of the ordinary streams touches this one.
    scene.positronStep = 5;
    const int clock = scene.animationFrames;
    const std::string printed = frames(500);
    EXPECT_EQ(printed, "");
    EXPECT_EQ(scene.animationStep, 2);
    EXPECT_EQ(scene.animationFrames, clock);
    // 500 moves: five charges left (at 44, 136, ... 412 moves) and six entered (15, 107, ... 475).
    EXPECT_EQ(scene.lastPositronActive, 12);
    EXPECT_EQ(scene.positron[0], 997 - 5 * 92 + 500);
    EXPECT_EQ(scene.positron[11], 500 - 475);
}

} // namespace

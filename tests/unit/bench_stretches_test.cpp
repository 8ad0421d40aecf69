// The bench's still and moving stretches: which frames count as still (only spheres moved), the
// longest run of each kind, the stretches of real sequences found from their drawing calls, and
// the live pace taken from a clock of buffer swaps.
#include "bench/stretches.h"

#include <gtest/gtest.h>

namespace {

using bench::longestStretch;
using bench::sameApartFromSpheres;
using bench::stillFrames;

// One frame as the recorder notes it: a wire segment in a colour, a charge on it.
std::vector<DrawCall> frameWith(float chargeX, const ColorRGBA& wireColor, float turn, int charges = 1) {
    RecordBackend recorder;
    recorder.beginFrame();
    recorder.rotate(turn, 1, 0, 0);
    recorder.lightColor(wireColor);
    recorder.cylinder(0, 0, 0, 1, 0, 0, 0.1f, 0.1f, 16, 1);
    recorder.lightColor(lightRed1);
    for (int i = 0; i < charges; i++) {
        recorder.sphere(chargeX + float(i), 0, 0, 0.15, 20, 20);
    }
    recorder.endFrame();
    return recorder.calls;
}

TEST(BenchStretches, OnlySpheresMayMoveInAStillFrame) {
    const std::vector<DrawCall> before = frameWith(0.1f, lightWhite1, 0);
    struct Case {
        const char* what;
        std::vector<DrawCall> frame;
        bool still;
    };
    const Case cases[] = {
        {"the same frame", frameWith(0.1f, lightWhite1, 0), true},
        {"a charge moved on", frameWith(0.2f, lightWhite1, 0), true},
        {"a charge let in", frameWith(0.1f, lightWhite1, 0, 2), true},
        // A paint step changes only a light colour: not still.
        {"the wire painted", frameWith(0.1f, lightBlue1, 0), false},
        {"the rotor turned", frameWith(0.1f, lightWhite1, 0.5f), false},
        {"nothing drawn", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sameApartFromSpheres(before, c.frame), c.still);
    }
}

TEST(BenchStretches, LongestRunOfAKindFromAFrameOn) {
    //                             frame 1  2     3     4     5      6     7     8
    const std::vector<bool> flags = {false, true, true, true, false, true, true, false};
    struct Case {
        bool still;
        long from;
        long first, frames;
    };
    const Case cases[] = {
        {true, 1, 2, 3},  {true, 3, 3, 2},  // cut by the start
        {true, 4, 6, 2},                    // equally long: the earliest
        {false, 1, 1, 1}, {false, 9, 0, 0}, // past the end: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "still " << c.still << " from " << c.from);
        const bench::Stretch stretch = longestStretch(flags, c.still, c.from);
        EXPECT_EQ(stretch.first, c.first);
        EXPECT_EQ(stretch.frames, c.frames);
    }
}

TEST(BenchStretches, PaceIsTakenOverTheFramesOfTheStretchOnly) {
    // Swaps 10 ms apart but for one late frame (frame 5, 40 ms after frame 4) and a slow start.
    const std::vector<long long> swaps = {0, 500'000'000, 510'000'000, 520'000'000, 560'000'000, 570'000'000};
    struct Case {
        long first, last;
        bool seen;
        double framesPerSecond, largestGapMs;
    };
    const Case cases[] = {
        {2, 4, true, 100, 10},                              // frames 2 to 4: two gaps of 10 ms
        {2, 6, true, 57.142857, 40}, {4, 99, true, 40, 40}, // the end cut to the last swap seen
        {1, 2, true, 2, 500},        {6, 6, false, 0, 0},   // one frame: no gap
        {0, 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frames " << c.first << " to " << c.last);
        double framesPerSecond = 0, largestGapMs = 0;
        ASSERT_EQ(bench::paceOver(swaps, c.first, c.last, framesPerSecond, largestGapMs), c.seen);
        if (c.seen) {
            EXPECT_NEAR(framesPerSecond, c.framesPerSecond, 1e-4);
            EXPECT_NEAR(largestGapMs, c.largestGapMs, 1e-9);
        }
    }
}

// Sequence 8: the battery's signs appear and the charges start on frame 32; from then on only the
// charges move. Sequence 3: the charges run from frame 32, the camera glides to its second view on
// frames 433 to 582, the first frames of step 3.
TEST(BenchStretches, RealSequencesStandStillWhereOnlyTheChargesMove) {
    const std::vector<bool> eight = stillFrames(8);
    ASSERT_EQ(eight.size(), 432u);
    EXPECT_FALSE(eight[0]);
    EXPECT_FALSE(eight[31]);
    EXPECT_EQ(longestStretch(eight, true, 11).first, 33);
    EXPECT_EQ(longestStretch(eight, true, 11).frames, 400);

    const std::vector<bool> three = stillFrames(3);
    ASSERT_EQ(three.size(), 1635u);
    EXPECT_EQ(longestStretch(three, true, 11).first, 33);
    const bench::Stretch glide = longestStretch(three, false, 100);
    EXPECT_EQ(glide.first, 433);
    EXPECT_EQ(glide.frames, 150);
}

} // namespace

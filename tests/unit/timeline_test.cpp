// The step timeline: quarnel-sim's --timeline lines against the step lengths the sequences are
// written to, and the in-process timeline that a render reads its chapters from.
#include "scene/scene.h"
#include "sequences/runner.h"
#include "tests/support/child_program.h"

#include <gtest/gtest.h>

#include <string> // Required for: expected lines
#include <vector> // Required for: step lengths

namespace {

// The timeline lines of steps 1, 2, ... of the given lengths, frames counted from 1.
std::vector<std::string> timelineLines(const std::vector<long>& lengths) {
    std::vector<std::string> result;
    long first = 1;
    for (size_t n = 0; n < lengths.size(); n++) {
        result.push_back("step " + std::to_string(n + 1) + " " + std::to_string(first) + " " +
                         std::to_string(first + lengths[n] - 1));
        first += lengths[n];
    }
    return result;
}

struct SequenceSteps {
    int sequence;
    std::vector<long> lengths;
};

// Every whole sequence whose step lengths are stated, plus 8, whose two steps become the two
// chapters of its video.
const SequenceSteps stated[] = {
    {2, {43, 338, 2952, 31, 31, 401, 401, 401, 401, 401}},
    {7, {740, 371, 740, 371, 600, 371, 301, 602, 604, 606}},
    {8, {31, 401}},
    {9, {741, 1128, 1481}},
    {10, {31, 21, 250, 211, 31, 371, 371, 1601}},
    {11, {401, 100, 401, 101, 401}},
};

TEST(Timeline, SimulatorPrintsOneLinePerStepBeforeTheFramesLine) {
    for (const SequenceSteps& sequence : stated) {
        SCOPED_TRACE(sequence.sequence);
        int status = -1;
        const std::string out =
            runProgram({QUARNEL_SIM, std::to_string(sequence.sequence), "--timeline"}, "", "", status);
        EXPECT_EQ(status, 0);
        const std::vector<std::string> got = lines(out);
        std::vector<std::string> expected = timelineLines(sequence.lengths);
        long total = 0;
        for (long length : sequence.lengths) {
            total += length;
        }
        expected.push_back("frames=" + std::to_string(total) + " done=1");
        // The program's own lines (set-up, step changes) come first, as without --timeline.
        ASSERT_GE(got.size(), expected.size()) << out;
        EXPECT_EQ(std::vector<std::string>(got.end() - long(expected.size()), got.end()), expected);
        EXPECT_EQ(got[got.size() - expected.size() - 1],
                  "animationStep set to " + std::to_string(sequence.lengths.size() + 1));
    }
}

TEST(Timeline, AShortenedRunEndsItsLastStepOnItsLastFrameAndListsNoStepItMovesTo) {
    struct Case {
        int sequence;
        const char* frames;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Frame 31 moves sequence 8 on to step 2, which never begins.
        {8, "31", {"step 1 1 31"}},
        {8, "32", {"step 1 1 31", "step 2 32 32"}},
        {8, "100", {"step 1 1 31", "step 2 32 100"}},
        // No frame, no step.
        {8, "0", {}},
        // Sequence 12 ends on a frame count inside its only step.
        {12, "5000", {"step 1 1 2001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sequence) + " --frames " + c.frames);
        int status = -1;
        const std::string out = runProgram(
            {QUARNEL_SIM, std::to_string(c.sequence), "--frames", c.frames, "--timeline"}, "", "", status);
        EXPECT_EQ(status, 0);
        std::vector<std::string> got;
        for (const std::string& line : lines(out)) {
            if (line.rfind("step ", 0) == 0) {
                got.push_back(line);
            }
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Timeline, InProcessTimelineMatchesTheSimulatorPrintsNothingAndLeavesTheSceneAsItWas) {
    runSequenceUndrawn(3, simulatorStart(), 0);
    scene.animationFrames = 17;
    testing::internal::CaptureStdout();
    long framesRun = 0;
    const std::vector<TimelineStep> whole = sequenceTimeline(10, -1, &framesRun);
    const std::vector<TimelineStep> part = sequenceTimeline(10, 300, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(framesRun, 2887);
    EXPECT_EQ(scene.animation, 3);
    EXPECT_EQ(scene.animationFrames, 17);

    const std::vector<std::string> expected = timelineLines(stated[4].lengths);
    ASSERT_EQ(whole.size(), expected.size());
    for (size_t n = 0; n < whole.size(); n++) {
        EXPECT_EQ("step " + std::to_string(whole[n].step) + " " + std::to_string(whole[n].first) + " " +
                      std::to_string(whole[n].last),
                  expected[n]);
    }
    // Steps 1 to 3 end on frames 31, 52 and 302: frame 300 is in step 3.
    ASSERT_EQ(part.size(), 3u);
    EXPECT_EQ(part[2].step, 3);
    EXPECT_EQ(part[2].first, 53);
    EXPECT_EQ(part[2].last, 300);
}

} // namespace

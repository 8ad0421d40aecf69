// The sequence runner: what each purpose's start writes, the step script reaching the frame cycle
// only through the set-up, the undrawn run's frames, steps and back end, and the log lines' way.
#include "draw/record_backend.h"
#include "frame/frame.h"
#include "scene/log.h"
#include "scene/scene.h"
#include "sequences/runner.h"

#include <gtest/gtest.h>

#include <climits> // Required for: INT_MAX
#include <cstdio>  // Required for: tmpfile, printf
#include <string>  // Required for: captured output
#include <vector>  // Required for: the frames an undrawn run showed

namespace {

TEST(Runner, EachPurposeWritesItsOwnSleepFirstPictureAndReset) {
    struct Case {
        const char* purpose;
        SequenceStart start;
        int slowDownMS, startPicNumber;
        bool fromLoadValues;
    };
    const Case cases[] = {
        {"program, no capture", programStart(250, 0), 250, 1000000, false},
        {"program, capture from picture 40", programStart(0, 40), 0, 40, false},
        {"simulator", simulatorStart(), 0, 1000000, true},
        {"render", renderStart(), 0, INT_MAX, true},
        {"bench, fresh process", benchStart(false), 0, 1000000, false},
        {"bench, one sequence after another", benchStart(true), 0, 1000000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.purpose);
        resetScene();
        // What an earlier sequence of the process left.
        scene.picNumber = 55;
        scene.slowDownMS = 9;
        scene.done = 1;
        prepareSequence(7, c.start);
        EXPECT_EQ(scene.animation, 7);
        EXPECT_EQ(scene.slowDownMS, c.slowDownMS);
        EXPECT_EQ(scene.startPicNumber, c.startPicNumber);
        EXPECT_EQ(scene.done, 0);
        EXPECT_EQ(scene.picNumber, c.fromLoadValues ? 0 : 55);
        // The program's start values are written in every case.
        EXPECT_EQ(scene.MagnetL[0], 6.0f);
        // Nothing of the sequence has run.
        EXPECT_EQ(scene.animationStep, 0);
        EXPECT_EQ(scene.stepScript, nullptr);
    }
}

TEST(Runner, TheStepScriptRunsInTheFrameOnlyOnceTheSetUpHasMadeItTheSequences) {
    setDrawBackend(nullptr);
    testing::internal::CaptureStdout();
    // Prepared, not set up: frames run no script, so no step ever begins.
    prepareSequence(8, simulatorStart());
    for (int frame = 0; frame < 40; frame++) {
        drawGLScene();
    }
    EXPECT_EQ(scene.animationStep, 0);
    // Set up: sequence 8 leaves step 1 on frame 31.
    prepareSequence(8, simulatorStart());
    setUpSequence();
    for (int frame = 0; frame < 40; frame++) {
        drawGLScene();
    }
    EXPECT_EQ(scene.animationStep, 2);
    // A fresh scene has no script, whatever ran before; a number without a sequence has none.
    resetScene();
    scene.animationStep = 1;
    drawGLScene();
    EXPECT_EQ(scene.animationFrames, 1);
    startSequence(13, simulatorStart());
    EXPECT_EQ(scene.stepScript, nullptr);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("animationStep set to 3"), std::string::npos) << printed;
}

TEST(Runner, AnUndrawnRunCountsFromTheSetUpGivesItsStepsAndPutsTheBackEndBack) {
    RecordBackend recorder;
    setDrawBackend(&recorder);
    testing::internal::CaptureStdout();
    std::vector<long> seen;
    const UndrawnRun part = runSequenceUndrawn(8, simulatorStart(), 100, [&](long frame) {
        seen.push_back(frame);
        // Every frame runs with drawing off.
        EXPECT_NE(&gfx(), &recorder);
    });
    const UndrawnRun whole = runSequenceUndrawn(8, renderStart(), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(&gfx(), &recorder);
    EXPECT_TRUE(recorder.calls.empty());
    setDrawBackend(nullptr);

    ASSERT_EQ(seen.size(), 101u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(part.frames, 100);
    ASSERT_EQ(part.steps.size(), 2u);
    EXPECT_EQ(part.steps[1].step, 2);
    EXPECT_EQ(part.steps[1].first, 32);
    EXPECT_EQ(part.steps[1].last, 100);
    // Run to its end, sequence 8 stops by itself after 432 frames, the scene left there.
    EXPECT_EQ(whole.frames, 432);
    EXPECT_EQ(scene.done, 1);
    ASSERT_EQ(whole.steps.size(), 2u);
    EXPECT_EQ(whole.steps[1].last, 432);
}

TEST(Runner, TheLogGoesIntoAFileOrNowhereAndStandardOutputIsLeftAlone) {
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    testing::internal::CaptureStdout();
    logLine("before\n");
    {
        const SequenceLog intoFile(file);
        startSequence(5, simulatorStart());
        logLine("a frame's line\n");
        printf("not a log line\n");
    }
    logLine("between\n");
    {
        const SequenceLog discarded(nullptr);
        logLine("a line nobody reads\n");
    }
    logLine("after\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "before\nnot a log line\nbetween\nafter\n");

    std::string logged;
    rewind(file);
    for (int c = fgetc(file); c != EOF; c = fgetc(file)) {
        logged += char(c);
    }
    fclose(file);
    // The set-up's own line, then the one written after it.
    EXPECT_EQ(logged, "pathNumber=13320\na frame's line\n");
}

// A callback sees each line's text as it would be printed, newline included; a SequenceLog within
// it puts the callback back.
TEST(Runner, TheLogGoesToACallbackAndComesBackToIt) {
    std::vector<std::string> lines;
    const LogSink before = logSink();
    setLogSink({nullptr,
                [](const char* text, void* context) {
                    static_cast<std::vector<std::string>*>(context)->push_back(text);
                },
                &lines});
    startSequence(5, simulatorStart());
    {
        const SequenceLog discarded(nullptr);
        logLine("a line nobody reads\n");
    }
    logLine("%s[%d] = %d!\n", "positron", 3, -1);
    logLine("CommutatorAlpha=%lf\n", 30.25);
    setLogSink(before);
    const std::vector<std::string> expected = {"pathNumber=13320\n", "positron[3] = -1!\n",
                                               "CommutatorAlpha=30.250000\n"};
    EXPECT_EQ(lines, expected);
}

} // namespace

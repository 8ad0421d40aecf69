// The jumps of a live run: their targets on a small timeline, and a table of sequences played
// in this process through the recording back end with jumps among the frames, each landing where
// quarnel-sim's run stands at the target frame.
#include "draw/record_backend.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "scene/state_line.h"
#include "sequences/jump.h"
#include "sequences/runner.h"
#include "tests/support/sequence_run.h"

#include <gtest/gtest.h>

#include <cstdio> // Required for: tmpfile
#include <string> // Required for: state lines and output

namespace {

TEST(JumpTarget, NextBackAndRestartOnATimeline) {
    // Steps 1 to 3 over frames 1-10, 11-100, 101-400.
    const std::vector<TimelineStep> timeline = {{1, 1, 10}, {2, 11, 100}, {3, 101, 400}};
    struct Case {
        const char* what;
        JumpKind kind;
        int step;
        long stepFrames;
        long frame;
        int targetStep;
        bool ends;
    };
    // At 30 frames a second, B goes to the step before up to 59 frames into a step.
    const Case cases[] = {
        {"N from the first step", JumpKind::nextStep, 1, 4, 10, 2, false},
        {"N from the middle step", JumpKind::nextStep, 2, 0, 100, 3, false},
        {"N on the last step ends the run", JumpKind::nextStep, 3, 120, 400, 4, true},
        {"B early goes to the step before", JumpKind::back, 3, 59, 10, 2, false},
        {"B late goes to this step's start", JumpKind::back, 3, 60, 100, 3, false},
        {"B early on the first step: its start", JumpKind::back, 1, 0, 0, 1, false},
        {"Home", JumpKind::restart, 3, 200, 0, 1, false},
        // After the end, on the step past the last that the script's last action counts.
        {"Home after the end", JumpKind::restart, 4, 0, 0, 1, false},
        {"B after the end: the last step's start", JumpKind::back, 4, 0, 100, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JumpTarget target;
        ASSERT_TRUE(jumpTarget(timeline, c.kind, c.step, c.stepFrames, 30, target));
        EXPECT_EQ(target.frame, c.frame);
        EXPECT_EQ(target.step, c.targetStep);
        EXPECT_EQ(target.ends, c.ends);
    }
    // Two seconds are counted at the rate given.
    JumpTarget target;
    ASSERT_TRUE(jumpTarget(timeline, JumpKind::back, 3, 119, 60, target));
    EXPECT_EQ(target.step, 2);
    // No timeline (a number without a sequence), or a step it does not hold: nowhere to go.
    EXPECT_FALSE(jumpTarget({}, JumpKind::restart, 1, 0, 30, target));
    EXPECT_FALSE(jumpTarget(timeline, JumpKind::nextStep, 0, 0, 30, target));
    EXPECT_FALSE(jumpTarget(timeline, JumpKind::nextStep, 4, 0, 30, target)) << "nothing after the end";
}

// One thing done in a case: frames drawn, the pause switched, the camera moved, or a jump.
struct Action {
    enum Kind { frames, pause, camera, jump } kind;
    long count = 0;
    JumpKind jumpKind = JumpKind::restart;
};
Action play(long count) {
    return {Action::frames, count};
}
Action pause() {
    return {Action::pause};
}
Action moveCamera() {
    return {Action::camera};
}
Action press(JumpKind kind) {
    return {Action::jump, 0, kind};
}

// A frame, `times` presses of `kind`, then one of `last`.
std::vector<Action> pressed(JumpKind kind, int times, JumpKind last) {
    std::vector<Action> actions = {play(1)};
    actions.insert(actions.end(), size_t(times), press(kind));
    actions.push_back(press(last));
    return actions;
}

std::string stateLine(long frame) {
    FILE* file = tmpfile();
    printStateLine(file, int(frame));
    std::string text(size_t(ftell(file)), '\0');
    rewind(file);
    text.resize(fread(&text[0], 1, text.size(), file));
    fclose(file);
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

TEST(Jump, EachJumpLandsWhereThePlayedRunStandsAtItsTarget) {
    struct Case {
        const char* what;
        int sequence;
        std::vector<Action> actions;
        int step;             // the step the last jump lands in
        bool pausedAfter;     // the pause after it
        bool stepLine = true; // false: a sequence that ends on a frame count names no step
    };
    const JumpKind N = JumpKind::nextStep, B = JumpKind::back, Home = JumpKind::restart;
    const Case cases[] = {
        {"sequence 8, N from the first step", 8, {play(5), press(N)}, 2, false},
        {"sequence 8, N on the last step ends it", 8, {play(5), press(N), play(3), press(N)}, 3, false},
        {"sequence 1, B early in step 3", 1, {play(400), press(B)}, 2, false},
        {"sequence 1, B late in step 3", 1, {play(600), press(B)}, 3, false},
        {"sequence 1, B late then B again", 1, {play(600), press(B), press(B)}, 2, false},
        {"sequence 1, B early in the first step", 1, {play(20), press(B)}, 1, false},
        {"sequence 1, paused frames add no time to a step",
         1,
         {play(400), pause(), play(200), press(B)},
         2,
         true},
        {"sequence 5, Home after a camera move", 5, {play(1200), moveCamera(), press(Home)}, 1, false},
        {"sequence 5, N while paused stays paused", 5, {play(100), pause(), play(50), press(N)}, 3, true},
        {"sequence 6, N then N then B", 6, {play(10), press(N), press(N), play(2), press(B)}, 2, false},
        {"sequence 12, B late in its one step", 12, {play(100), press(B)}, 1, false},
        {"sequence 12, N ends it", 12, {play(10), press(N)}, 1, false, false},
        {"sequence 8, played to its end, then Home", 8, {play(500), press(Home)}, 1, false},
        {"sequence 8, played to its end, then B", 8, {play(500), press(B)}, 2, false},
        {"sequence 6, N on each of its 17 steps, then Home", 6, pressed(N, 17, Home), 1, false},
        {"sequence 12, played to its end, then Home", 12, {play(2100), press(Home)}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordBackend recorder;
        resetScene();
        setDrawBackend(&recorder);
        testing::internal::CaptureStdout();
        startSequence(c.sequence, simulatorStart());
        Playback playback;
        beginPlayback(playback, c.sequence);
        JumpTarget landed;
        std::string jumpOutput;
        int picNumberBefore = 0;
        for (const Action& action : c.actions) {
            switch (action.kind) {
            case Action::frames:
                for (long i = 0; i < action.count && scene.done == 0; i++) {
                    drawGLScene();
                    framePlayed(playback);
                    recorder.clear();
                }
                break;
            case Action::pause:
                scene.animationPause = 1;
                break;
            case Action::camera:
                scene.translateZ += 5;
                scene.rotY += 30;
                break;
            case Action::jump: {
                picNumberBefore = scene.picNumber;
                const std::string before = testing::internal::GetCapturedStdout();
                testing::internal::CaptureStdout();
                ASSERT_TRUE(jump(playback, action.jumpKind, 30, &landed));
                // The run drew nothing.
                EXPECT_TRUE(recorder.calls.empty());
                jumpOutput = testing::internal::GetCapturedStdout();
                testing::internal::CaptureStdout();
                break;
            }
            }
        }
        const std::string landedState = stateLine(landed.frame);
        const bool pausedAfter = scene.animationPause != 0;
        const bool doneAfter = scene.done != 0;
        const int picNumberAfter = scene.picNumber;
        // One frame more, unpaused, goes on as the played run goes on.
        scene.animationPause = 0;
        if (!doneAfter) {
            drawGLScene();
            EXPECT_FALSE(recorder.calls.empty());
        }
        const std::string nextState = stateLine(landed.frame + 1);
        testing::internal::GetCapturedStdout();

        // Only the target's step line: the run's own lines go nowhere.
        EXPECT_EQ(jumpOutput, c.stepLine ? "animationStep set to " + std::to_string(c.step) + "\n" : "");
        EXPECT_EQ(landed.step, c.step);
        EXPECT_EQ(scene.animation, c.sequence);
        EXPECT_EQ(pausedAfter, c.pausedAfter);
        EXPECT_EQ(doneAfter, landed.ends);
        EXPECT_EQ(picNumberAfter, picNumberBefore);
        EXPECT_EQ(&gfx(), &recorder);
        EXPECT_EQ(playback.step, c.step);
        EXPECT_EQ(playback.stepFrames, 0);
        const Simulated simulated = simulate(c.sequence, {int(landed.frame), int(landed.frame) + 1});
        EXPECT_EQ(landedState, simulated.states.at(int(landed.frame)));
        if (!doneAfter) {
            EXPECT_EQ(nextState, simulated.states.at(int(landed.frame) + 1));
        }
        setDrawBackend(nullptr);
    }
}

} // namespace

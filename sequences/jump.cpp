// The jumps of a live run: their targets from the whole run's step timeline, and the run with
// drawing off that reaches them.
#include "sequences/jump.h"

#include "scene/log.h"
#include "scene/scene.h"
#include "sequences/runner.h"

#include <cstring> // Required for: memcpy

namespace {

// The entry of `step` in `timeline`, or null.
const TimelineStep* stepEntry(const std::vector<TimelineStep>& timeline, int step) {
    for (const TimelineStep& entry : timeline) {
        if (entry.step == step) {
            return &entry;
        }
    }
    return nullptr;
}

// The target at the start of `entry`: the frames before its first.
JumpTarget startOf(const TimelineStep& entry) {
    JumpTarget target;
    target.frame = entry.first - 1;
    target.step = entry.step;
    return target;
}

void knowTimeline(Playback& playback) {
    if (!playback.timelineKnown) {
        playback.timeline = wholeSequenceTimeline(playback.sequence);
        playback.timelineKnown = true;
    }
}

} // namespace

bool jumpTarget(const std::vector<TimelineStep>& timeline, JumpKind kind, int currentStep, long stepFrames,
                int framesPerSecond, JumpTarget& target) {
    if (timeline.empty()) {
        return false;
    }
    const TimelineStep* current = stepEntry(timeline, currentStep);
    if (current == nullptr) {
        // After the end the script stands one step past its last (its last action counts one
        // more), which no timeline holds: Home starts again, B goes to the last step's start.
        if (currentStep <= timeline.back().step || kind == JumpKind::nextStep) {
            return false;
        }
        target = startOf(timeline.back());
        if (kind == JumpKind::restart) {
            target = startOf(timeline.front());
            target.frame = 0;
        }
        return true;
    }
    switch (kind) {
    case JumpKind::nextStep: {
        const TimelineStep* next = stepEntry(timeline, currentStep + 1);
        if (next != nullptr) {
            target = startOf(*next);
            return true;
        }
        // The last step: on to the frame on which the script ends the sequence, which moves to one
        // step more.
        target = JumpTarget();
        target.frame = timeline.back().last;
        target.step = currentStep + 1;
        target.ends = true;
        return true;
    }
    case JumpKind::back: {
        const TimelineStep* before = stepEntry(timeline, currentStep - 1);
        const bool early = stepFrames < backWithinSeconds * long(framesPerSecond > 0 ? framesPerSecond : 1);
        target = startOf(early && before != nullptr ? *before : *current);
        return true;
    }
    case JumpKind::restart:
        target = startOf(timeline.front());
        target.frame = 0;
        return true;
    }
    return false;
}

void beginPlayback(Playback& playback, int sequence) {
    if (playback.sequence != sequence) {
        playback.timelineKnown = false;
        playback.timeline.clear();
    }
    playback.sequence = sequence;
    playback.step = scene.animationStep;
    playback.stepFrames = 0;
}

void framePlayed(Playback& playback) {
    if (scene.animationStep != playback.step) {
        playback.step = scene.animationStep;
        playback.stepFrames = 0;
    } else if (scene.animationPause == 0) {
        playback.stepFrames++;
    }
}

int playbackSteps(Playback& playback) {
    knowTimeline(playback);
    return playback.timeline.empty() ? 0 : playback.timeline.back().step;
}

bool jump(Playback& playback, JumpKind kind, int framesPerSecond, JumpTarget* landed) {
    knowTimeline(playback);
    JumpTarget target;
    if (!jumpTarget(playback.timeline, kind, playback.step, playback.stepFrames, framesPerSecond, target)) {
        return false;
    }
    // What the run does not decide: the pause, the sleep, and the capture counters, which count
    // the frames this program drew and name its pictures.
    Scene& s = scene;
    const int pause = s.animationPause;
    const int firstStart = s.firstStart;
    const int picNumber = s.picNumber;
    char savePath[savePathCapacity];
    memcpy(savePath, s.SavePath, sizeof savePath);
    SequenceStart start;
    start.fromLoadValues = true;
    start.slowDownMS = s.slowDownMS;
    start.startPicNumber = s.startPicNumber;
    {
        SequenceLog quiet(nullptr);
        runSequenceUndrawn(playback.sequence, start, target.ends ? -1 : target.frame);
    }
    s.animationPause = pause;
    s.firstStart = firstStart;
    s.picNumber = picNumber;
    memcpy(s.SavePath, savePath, sizeof savePath);
    // At the end the script has moved to its last step number, or stayed on its one step (a
    // sequence that ends on a frame count), which no step line names.
    if (target.ends) {
        target.step = s.animationStep;
    }
    if (!target.ends || target.step != playback.step) {
        logLine("animationStep set to %d\n", s.animationStep);
    }
    playback.step = s.animationStep;
    playback.stepFrames = 0;
    if (landed != nullptr) {
        *landed = target;
    }
    return true;
}

// A teacher's jumps in a live run: to the next step, back to the start of this step or the one
// before, and to the set-up again. A jump runs the sequence again from its start with drawing off
// to the target, so the scene there is exactly what playing would have left. No window, terminal
// or file belongs to it: the program and the web page call the same functions.
#pragma once

#include "frame/timeline.h" // Required for: TimelineStep

#include <vector> // Required for: the whole run's steps

enum class JumpKind {
    nextStep, // N: the next step's first frame; on the last step, the sequence's end
    back,     // B: the step before within backWithinSeconds of a step's start, else this step's start
    restart,  // Home: the sequence's set-up
};

// How far into a step B still goes to the step before, in seconds of the sequence's own time.
constexpr long backWithinSeconds = 2;

// Where a jump lands.
struct JumpTarget {
    long frame = 0;    // the frames run after the set-up to reach it (0: the set-up itself); the
                       // next frame drawn is frame + 1, the target step's first
    int step = 1;      // the step current there, the one the step line names (at an end, known
                       // once the run has ended there)
    bool ends = false; // the sequence ends there, as its script ends it (N on the last step)
};

// The target of `kind` from step `currentStep`, `stepFrames` unpaused frames into it, at
// `framesPerSecond`, in `timeline`, the whole run's steps (sequences/runner.h). After the
// sequence's end, on the step past its last that the script's last action counts, Home goes to
// the set-up and B to the last step's start. False, and no target, for an empty timeline (a
// number without a sequence), for N after the end, or for a step before the last it does not hold.
bool jumpTarget(const std::vector<TimelineStep>& timeline, JumpKind kind, int currentStep, long stepFrames,
                int framesPerSecond, JumpTarget& target);

// A live run, as its caller follows it: begun with beginPlayback after the set-up, told of every
// frame it draws with framePlayed.
struct Playback {
    int sequence = 0;
    int step = 0;        // the step current after the last frame
    long stepFrames = 0; // unpaused frames since that step became current: its time, in frames
    bool timelineKnown = false;
    std::vector<TimelineStep> timeline; // the whole run's steps, worked out at the first jump
};

// A run of `sequence` whose set-up has just run.
void beginPlayback(Playback& playback, int sequence);
// After every frame drawn, paused or not (a paused frame adds no time to the step).
void framePlayed(Playback& playback);

// The number of steps of the run (the last step's number); worked out once, with drawing off.
int playbackSteps(Playback& playback);

// Jumps: works out the target (jumpTarget, with the step and its time from `playback`), starts
// the sequence again with drawing off, runs it to the target with its log lines sent nowhere
// (SequenceLog), and prints the target step's line "animationStep set to K". The pause, the sleep
// and the capture counters (first picture, picture number, folder) are kept as they were; the
// camera, every scene value and the step are the run's: camera moves made since are given up.
// The back end in use is put back. False, with nothing changed, when there is no target.
bool jump(Playback& playback, JumpKind kind, int framesPerSecond, JumpTarget* landed = nullptr);

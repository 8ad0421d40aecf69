// The one way a sequence is started and run: the start each executable makes (the program, the
// simulator, a render, the benchmark), a run with drawing off to a frame or to the sequence's end
// with its step timeline, and where the log lines of the set-up and the frames go meanwhile.
#pragma once

#include "frame/timeline.h" // Required for: StepTimeline, TimelineStep, printTimeline
#include "scene/log.h"      // Required for: the log sink SequenceLog puts back

#include <cstdio>     // Required for: FILE
#include <functional> // Required for: the call after every frame of an undrawn run
#include <vector>     // Required for: the steps of a run

// What a start writes besides the program's start values; each purpose has its own below.
struct SequenceStart {
    // The scene put back to its load values first: for a process that may have run a sequence
    // already. A process that has not holds them still.
    bool fromLoadValues = true;
    int slowDownMS = 0;           // the sleep at the start of every frame, microseconds
    int startPicNumber = 1000000; // the first captured frame; 1000000: capture off
};

// quarnel: the command line's sleep and first picture number (0 asks for no capture); the
// process is fresh.
SequenceStart programStart(int slowDownMS, int firstPicture);
// quarnel-sim, the timeline and the tests: the start values as the program writes them.
SequenceStart simulatorStart();
// quarnel-render, in the parent and in every worker: capture off for ever, the pictures are the
// worker's to write.
SequenceStart renderStart();
// quarnel-bench: no sleep, capture off. `again`: a process that starts one sequence after another
// (the path comparison); a bench run that starts one sequence in a fresh process keeps its time.
SequenceStart benchStart(bool again);

// Writes the start of `sequence`: the load values when asked, the program's start values,
// `animation`, the sleep, the first picture number, `done` cleared. Nothing of the sequence runs
// yet: a window opens between this and setUpSequence.
void prepareSequence(int sequence, const SequenceStart& start);
// Runs the set-up of the prepared sequence (`animation`) through the back end in use and makes
// its step script the one the frame cycle runs; nothing, and no script, outside 1 to 12.
void setUpSequence();
// Both, for a start that needs no window in between.
void startSequence(int sequence, const SequenceStart& start);

// What a run with drawing off gave.
struct UndrawnRun {
    long frames = 0;                 // the frames run: the sequence's length when it ended itself
    std::vector<TimelineStep> steps; // the step timeline of those frames
};

// Starts `sequence` with drawing off and runs its frames until it ends by itself or `lastFrame`
// frames have run (a negative `lastFrame`: no limit). `afterFrame(n)`, when given, sees the scene
// after the set-up (n = 0) and after every frame n. The back end in use is put back afterwards;
// the scene stays as the last frame left it, and the log lines go where they go.
UndrawnRun runSequenceUndrawn(int sequence, const SequenceStart& start, long lastFrame,
                              const std::function<void(long frame)>& afterFrame = {});

// The timeline of sequence `sequence` from its set-up to the frame on which it ends by itself, or
// to `lastFrame` when that comes first (negative: no limit), as quarnel-sim prints it. The scene
// and the back end in use are as they were afterwards, and the run's log lines are discarded.
// `framesRun`, when given, receives the number of frames run.
std::vector<TimelineStep> sequenceTimeline(int sequence, long lastFrame, long* framesRun = nullptr);
// The same for the whole run; empty, and nothing run, for a number without a sequence, which
// would never end by itself.
std::vector<TimelineStep> wholeSequenceTimeline(int sequence);

// The log lines of the set-ups and the frames (scene/log.h) go, while this lives, into `into`, or
// nowhere when it is null; the sink in use before is put back afterwards, what was written in
// between flushed into its file. Other output is left alone.
class SequenceLog {
  public:
    explicit SequenceLog(FILE* into);
    ~SequenceLog();
    SequenceLog(const SequenceLog&) = delete;
    SequenceLog& operator=(const SequenceLog&) = delete;

  private:
    LogSink saved; // the sink in use before
};

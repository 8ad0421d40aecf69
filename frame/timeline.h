// The step timeline: which frames of a run belong to which step of the sequence's script, for the
// simulator's --timeline lines and for the chapters of a rendered video.
#pragma once

#include <cstdio> // Required for: FILE
#include <vector> // Required for: the list of steps

// One step that ran: frames counted from 1, the first `drawGLScene` after the set-up.
struct TimelineStep {
    int step;   // the step's number, `animationStep`
    long first; // the first frame that began with this step current
    long last;  // the frame on which the script moved on from it, or the run's last frame
};

// Builds the timeline while frames are drawn: call frameBegins(n) before drawing frame n.
// A frame belongs to the step that is current when it begins; a step that the last frame moves
// to is never begun and so not listed. Step 0, the load value that no set-up leaves, is no step
// of any script and is not listed either.
class StepTimeline {
  public:
    void frameBegins(long frame);
    const std::vector<TimelineStep>& steps() const { return ran; }

  private:
    std::vector<TimelineStep> ran;
};

// The program's start of sequence `sequence` with drawing off: load values, the start values main
// writes, `animation`, and the set-up. What the set-up prints goes to standard output.
void startSequenceUndrawn(int sequence);

// The timeline of sequence `sequence` from its set-up to the frame on which it ends by itself, or
// to `lastFrame` when that comes first (a negative `lastFrame`: no limit). Runs the sequence in
// this process with drawing off; the scene and the back end in use are as they were afterwards,
// and what the set-up and the frames print is discarded. `framesRun`, when given, receives the
// number of frames run: the sequence's length when it ended by itself.
std::vector<TimelineStep> sequenceTimeline(int sequence, long lastFrame, long* framesRun = nullptr);

// One line "step K FIRST LAST" per step.
void printTimeline(FILE* out, const std::vector<TimelineStep>& steps);

// The step timeline: which frames of a run belong to which step of the sequence's script, for the
// simulator's --timeline lines and for the chapters of a rendered video. The runs that build it
// are the sequence runner's (sequences/runner.h).
#pragma once

#include <cstdio> // Required for: FILE
#include <vector> // Required for: the list of steps

// One step that ran: frames counted from 1, the first `drawGLScene` after the set-up.
struct TimelineStep {
    int step;                   // the step's number, `animationStep`
    long first;                 // the first frame that began with this step current
    long last;                  // the frame on which the script moved on from it, or the run's last frame
    bool captionsAtTop = false; // its captions sit at the top of the picture (`captionsAtTop`)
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

// One line "step K FIRST LAST" per step.
void printTimeline(FILE* out, const std::vector<TimelineStep>& steps);

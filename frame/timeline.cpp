// The step timeline, built frame by frame, and a sequence's whole timeline from a run without drawing.
#include "frame/timeline.h"

#include "draw/backend.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "scene/start_values.h"
#include "sequences/sequences.h"

#include <fcntl.h>  // Required for: open
#include <memory>   // Required for: the saved scene
#include <unistd.h> // Required for: dup, dup2, close

void StepTimeline::frameBegins(long frame) {
    const int step = scene.animationStep;
    if (step < 1) {
        return;
    }
    // Steps only advance, one at a time: a new number is always a new step.
    if (ran.empty() || ran.back().step != step) {
        ran.push_back({step, frame, frame});
    } else {
        ran.back().last = frame;
    }
}

void startSequenceUndrawn(int sequence) {
    resetScene();
    setProgramStartValues();
    scene.animation = sequence;
    scene.done = 0;
    setDrawBackend(nullptr);
    runSequenceSetup(scene.animation);
}

namespace {

// Standard output sent to /dev/null while it lives, then put back; the lines written in between
// are flushed into /dev/null before the swap back.
class SilencedStdout {
  public:
    SilencedStdout() {
        fflush(stdout);
        saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null >= 0) {
            dup2(null, STDOUT_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    ~SilencedStdout() {
        fflush(stdout);
        if (saved >= 0) {
            dup2(saved, STDOUT_FILENO);
            close(saved);
        }
    }
    SilencedStdout(const SilencedStdout&) = delete;
    SilencedStdout& operator=(const SilencedStdout&) = delete;

  private:
    int saved = -1;
};

} // namespace

std::vector<TimelineStep> sequenceTimeline(int sequence, long lastFrame, long* framesRun) {
    SilencedStdout quiet;
    // The run borrows the one scene and the drawing seam; both are given back as they were, so
    // that a render can ask for its chapters before or after it sets up its own frames.
    const std::unique_ptr<Scene> saved(new Scene(scene));
    DrawBackend& backend = gfx();
    startSequenceUndrawn(sequence);
    StepTimeline timeline;
    long frames = 0;
    while (scene.done == 0 && (lastFrame < 0 || frames < lastFrame)) {
        frames++;
        timeline.frameBegins(frames);
        drawGLScene();
    }
    if (framesRun != nullptr) {
        *framesRun = frames;
    }
    scene = *saved;
    setDrawBackend(&backend);
    return timeline.steps();
}

void printTimeline(FILE* out, const std::vector<TimelineStep>& steps) {
    for (const TimelineStep& step : steps) {
        fprintf(out, "step %d %ld %ld\n", step.step, step.first, step.last);
    }
}

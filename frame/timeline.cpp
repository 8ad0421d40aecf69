// The step timeline, built frame by frame, and its lines.
#include "frame/timeline.h"

#include "scene/scene.h"

void StepTimeline::frameBegins(long frame) {
    const int step = scene.animationStep;
    if (step < 1) {
        return;
    }
    // Steps only advance, one at a time: a new number is always a new step.
    if (ran.empty() || ran.back().step != step) {
        ran.push_back({step, frame, frame, scene.captionsAtTop != 0});
    } else {
        ran.back().last = frame;
    }
}

void printTimeline(FILE* out, const std::vector<TimelineStep>& steps) {
    for (const TimelineStep& step : steps) {
        fprintf(out, "step %d %ld %ld\n", step.step, step.first, step.last);
    }
}

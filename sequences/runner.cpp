// The sequence runner: every start of a sequence, the runs with drawing off and the step
// timeline they give, and where the log lines go meanwhile.
#include "sequences/runner.h"

#include "draw/backend.h"
#include "frame/frame.h"
#include "scene/log.h"
#include "scene/scene.h"
#include "scene/start_values.h"
#include "sequences/sequences.h"

#include <climits> // Required for: INT_MAX
#include <memory>  // Required for: the saved scene

SequenceStart programStart(int slowDownMS, int firstPicture) {
    SequenceStart start;
    start.fromLoadValues = false;
    start.slowDownMS = slowDownMS;
    start.startPicNumber = firstPicture == 0 ? 1000000 : firstPicture;
    return start;
}

SequenceStart simulatorStart() {
    return SequenceStart();
}

SequenceStart renderStart() {
    SequenceStart start;
    start.startPicNumber = INT_MAX;
    return start;
}

SequenceStart benchStart(bool again) {
    SequenceStart start;
    start.fromLoadValues = again;
    return start;
}

void prepareSequence(int sequence, const SequenceStart& start) {
    if (start.fromLoadValues) {
        resetScene();
    }
    setProgramStartValues();
    scene.animation = sequence;
    scene.slowDownMS = start.slowDownMS;
    scene.startPicNumber = start.startPicNumber;
    scene.done = 0;
}

void setUpSequence() {
    scene.stepScript = sequenceScript(scene.animation);
    runSequenceSetup(scene.animation);
}

void startSequence(int sequence, const SequenceStart& start) {
    prepareSequence(sequence, start);
    setUpSequence();
}

UndrawnRun runSequenceUndrawn(int sequence, const SequenceStart& start, long lastFrame,
                              const std::function<void(long frame)>& afterFrame) {
    DrawBackend& backend = gfx();
    setDrawBackend(nullptr);
    startSequence(sequence, start);
    if (afterFrame) {
        afterFrame(0);
    }
    UndrawnRun run;
    StepTimeline timeline;
    while (scene.done == 0 && (lastFrame < 0 || run.frames < lastFrame)) {
        run.frames++;
        timeline.frameBegins(run.frames);
        drawGLScene();
        if (afterFrame) {
            afterFrame(run.frames);
        }
    }
    run.steps = timeline.steps();
    setDrawBackend(&backend);
    return run;
}

std::vector<TimelineStep> sequenceTimeline(int sequence, long lastFrame, long* framesRun) {
    SequenceLog discarded(nullptr);
    // The run borrows the one scene; it is given back as it was, so that a caller can ask for a
    // timeline before or after it sets up its own frames.
    const std::unique_ptr<Scene> saved(new Scene(scene));
    const UndrawnRun run = runSequenceUndrawn(sequence, simulatorStart(), lastFrame);
    if (framesRun != nullptr) {
        *framesRun = run.frames;
    }
    scene = *saved;
    return run.steps;
}

std::vector<TimelineStep> wholeSequenceTimeline(int sequence) {
    if (sequenceScript(sequence) == nullptr) {
        return {};
    }
    return sequenceTimeline(sequence, -1);
}

SequenceLog::SequenceLog(FILE* into) : saved(logSink()) {
    setLogSink(fileLog(into));
}

SequenceLog::~SequenceLog() {
    // What was written in between is in its file before the sink changes back.
    const LogSink used = logSink();
    if (used.file != nullptr) {
        fflush(used.file);
    }
    setLogSink(saved);
}

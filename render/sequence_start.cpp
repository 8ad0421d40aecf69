// The program's start of a sequence as every worker repeats it, and the sequence's length.
#include "render/worker.h"

#include "draw/backend.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "scene/start_values.h"
#include "sequences/sequences.h"

#include <climits> // Required for: INT_MAX

void startSequence(int sequence) {
    resetScene();
    setProgramStartValues();
    scene.animation = sequence;
    // Capture stays off for ever: the pictures are the worker's to write.
    scene.startPicNumber = INT_MAX;
    scene.done = 0;
    runSequenceSetup(scene.animation);
}

long sequenceEnd(int sequence, long limit) {
    setDrawBackend(nullptr);
    startSequence(sequence);
    long frame = 0;
    while (scene.done == 0 && frame < limit) {
        drawGLScene();
        frame++;
    }
    return frame;
}

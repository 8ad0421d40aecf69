// The script operations and the step-table runner.
#include "frame/script.h"

#include "scene/log.h"

// Steps a sequence through its table using the shared scene: the runner picks the row for
// animationStep, runs its actions and test, and moves on through advanceStep, which restarts the
// clock that framesPast and the camera glide read. A glide is only set up here; drawGLScene adds
// its increments on each unpaused frame, and the landing check has to run on the frame where the
// clock reads 149.
void advanceStep(int step) {
    scene.animationStep = step;
    logLine("animationStep set to %d\n", scene.animationStep);
    scene.animationFrames = 0;
}

void startCameraTransition(float translateXto, float translateYto, float translateZto, float rotXto,
                           float rotYto, float rotZto) {
    Scene& s = scene;
    s.translateXtarget = translateXto;
    s.translateYtarget = translateYto;
    s.translateZtarget = translateZto;
    s.rotXtarget = rotXto;
    s.rotYtarget = rotYto;
    s.rotZtarget = rotZto;
    // The clock is not reset here, so the count fits only a glide started at clock 0, as right
    // after advanceStep.
    s.transitionFrames = 150;
    // Float differences and quotients: the pose after 149 increments is what the glide shows just
    // before finishCameraTransition replaces it by the exact target.
    s.translateXdiff = (s.translateXtarget - s.translateX) / s.transitionFrames;
    s.translateYdiff = (s.translateYtarget - s.translateY) / s.transitionFrames;
    s.translateZdiff = (s.translateZtarget - s.translateZ) / s.transitionFrames;
    s.rotXdiff = (s.rotXtarget - s.rotX) / s.transitionFrames;
    s.rotYdiff = (s.rotYtarget - s.rotY) / s.transitionFrames;
    s.rotZdiff = (s.rotZtarget - s.rotZ) / s.transitionFrames;
}

bool cameraTransitionEnds() {
    return scene.transitionFrames - 1 == float(scene.animationFrames);
}

void finishCameraTransition() {
    if (cameraTransitionEnds()) {
        landCameraOnTargets();
    }
}

void landCameraOnTargets() {
    const Scene& s = scene;
    placeCamera(s.translateXtarget, s.translateYtarget, s.translateZtarget, s.rotXtarget, s.rotYtarget,
                s.rotZtarget);
}

float reduceAngle(float period) {
    // Repeated single-precision steps, not fmod: the upper end stays in range (720 gives 360).
    float angle = scene.MotorRotX;
    // The period must be positive, or the loops would not end. With 360, 800 falls to 440, then
    // 80, and -30 rises to 330.
    while (angle > period) {
        angle -= period;
    }
    while (angle < 0) {
        angle += period;
    }
    return angle;
}

void runScriptSteps(const ScriptStep* steps, int stepCount) {
    for (int n = stepCount; n >= 1; n--) {
        if (scene.animationStep != n) {
            continue;
        }
        const ScriptStep& step = steps[n - 1];
        if (step.everyFrame != nullptr) {
            step.everyFrame();
        }
        if (step.exitTest != nullptr && step.exitTest()) {
            advanceStep(n + 1);
            // Runs after the clock reset, so a glide started here counts from 0.
            if (step.onAdvance != nullptr) {
                step.onAdvance();
            }
        } else if (step.insteadOfAdvancing != nullptr) {
            step.insteadOfAdvancing();
        }
    }
}

void endSequence() {
    scene.done = 1;
}

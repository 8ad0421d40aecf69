// What every sequence script shares: the step change, the camera transition, the reduced rotor
// angle, and the runner that steps a sequence's table of steps once per frame.
#pragma once

#include "scene/scene.h"

// Makes `step` the current step: prints "animationStep set to <step>" and starts its clock at 0.
void advanceStep(int step);

// Starts a 150-frame glide to the given pose (translation, then rotations in degrees): stores the
// targets and gives each of the six camera values the increment that the frame adds to it.
void startCameraTransition(float translateXto, float translateYto, float translateZto, float rotXto,
                           float rotYto, float rotZto);
// True on the frame on which the glide is due to end: `animationFrames` equals
// `transitionFrames` - 1, an exact float comparison, so clock value 149 for every transition.
bool cameraTransitionEnds();
// On that frame, puts the camera exactly on its targets and stops the glide; otherwise nothing.
void finishCameraTransition();

// Puts the camera on the targets of the last glide started and stops the glide.
void landCameraOnTargets();

// A copy of `MotorRotX` brought into 0..period, both ends included. MotorRotX is left as it is.
float reduceAngle(float period);

using StepAction = void (*)();
using StepTest = bool (*)();

// One step of a sequence's script: a row of its table. On every frame, paused ones included, the
// runner handles the current step n so:
//   1. everyFrame, the step's per-frame actions, when given;
//   2. exitTest; a step without one never ends;
//   3. when the test holds: advanceStep(n + 1), then onAdvance, when given: the entry actions of
//      step n + 1, kept in row n as the sequence tables list them under "On advancing";
//      when it fails: insteadOfAdvancing, when given.
// A step whose bound is "tested instead of" its action ("if paintPath < 1400: paintPath += 4",
// advancing at paintPath >= 1400) puts the action in insteadOfAdvancing: it runs on every frame but
// the one that advances, so the advance comes on the frame after the one that reaches the bound,
// where the same action in everyFrame would advance on that very frame.
// Members left out of a row are null, for example
//   {finishCameraTransition, framesPast<400>, [] { startCameraTransition(0, 0, -10.6500015f, 0, 0, 0); }}
struct ScriptStep {
    StepAction everyFrame = nullptr;
    StepTest exitTest = nullptr;
    StepAction onAdvance = nullptr;
    StepAction insteadOfAdvancing = nullptr;
};

// Runs one frame of a script whose step n is steps[n - 1], n from 1 to stepCount. The step tests go
// from the highest step down, so that a step which advances is not followed by the body of the new
// step in the same frame: that body first runs on the next frame, with clock value 1. A current
// step outside 1..stepCount runs nothing. A sequence's script routine calls it once per frame;
// what the script draws on every frame, or on every frame of a range of steps, it draws in that
// routine before the call, so that a range sees the step the frame began with:
//   drawLeadCovers();
//   if (scene.animationStep > 1) { moveOwnStream(); }
//   runScriptSteps(steps);
void runScriptSteps(const ScriptStep* steps, int stepCount);
template <int stepCount> void runScriptSteps(const ScriptStep (&steps)[stepCount]) {
    runScriptSteps(steps, stepCount);
}

// The exit test "frames > n": the step clock has passed `frames` (strict).
template <int frames> bool framesPast() {
    return scene.animationFrames > frames;
}

// The entry action of a script's last step: the program ends after this frame.
void endSequence();

// Sequence 6: the motor of sequence 5 with a second rotor coil at right angles and a
// four-segment commutator; stops at 90, 135 and 180 degrees, then runs reversed.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/log.h"
#include "scene/scene.h"
#include "sequences/crossed_coils.h"
#include "sequences/script_common.h"

void setupSequence6() {
    // The two-coil motor; the wires print their totals only.
    setupCrossedCoils(WireLines::total, WireLines::total);
    Scene& s = scene;
    // Coil 2's polarity swapped from the start, and the rotor turning from the first frame.
    s.enableSwapPolarity2 = 1;
    s.enableMotorRot = 1;
    s.MotorRotSpeed = motorRunSpeed;
}

namespace {

// Camera poses of the script besides F (script_common.h): J close up, K the start pose.
const CameraPose poseJ{0, 0.919999003f, 30.4489288f, 0, 90, 0};
const CameraPose poseK{0, 0, 190, 0, 90, 0};

// A stop holds the rotor at exactly `angle`, whatever it had overshot to; enableMotorRot stays 1
// throughout, only the speed goes to 0.
void stopAt(float angle) {
    scene.MotorRotSpeed = 0;
    scene.MotorRotX = angle;
}

void restartRotor() {
    scene.MotorRotSpeed = scene.MotorRotSpeedOld;
}

int toggled(int flag) {
    return flag != 0 ? 0 : 1;
}

// Turns the battery round: only a coil whose bars touch the brushes on this frame has its current
// and its magnets reversed here; the commutator reverses the other one when its contact ends.
void reverseMotor() {
    Scene& s = scene;
    if (s.isCommutatorContact != 0) {
        s.enableSwapPolarity = toggled(s.enableSwapPolarity);
        s.enableSwapMagnet[0] = toggled(s.enableSwapMagnet[0]);
        s.enableSwapMagnet[1] = toggled(s.enableSwapMagnet[1]);
    }
    if (s.isCommutatorContact2 != 0) {
        s.enableSwapPolarity2 = toggled(s.enableSwapPolarity2);
        s.enableSwapMagnet[4] = toggled(s.enableSwapMagnet[4]);
        s.enableSwapMagnet[5] = toggled(s.enableSwapMagnet[5]);
    }
    s.MotorRotSpeedOld = -s.MotorRotSpeedOld;
    s.enableSwapMotor = 1;
}

// Every angle test is strict and reads reduceAngle(360), never written back.
bool angleBelow(float bound) {
    return reduceAngle(360) < bound;
}
bool angleAbove(float bound) {
    return reduceAngle(360) > bound;
}

const ScriptStep steps[] = {
    // 1: about 519 degrees of turning
    {nullptr, framesPast<1600>, [] { transitionTo(poseF); }},
    // 2
    {finishCameraTransition, framesPast<200>, [] { transitionTo(poseJ); }},
    // 3: advances on frame 601, at a reduced angle of about 59
    {finishCameraTransition, [] { return angleBelow(90) && scene.animationFrames > 600; }},
    // 4: the angle printed is the one the rotor overshot to, before the stop
    {nullptr, [] { return angleAbove(90); },
     [] {
         logLine("alphaTemp=%lf\n", double(reduceAngle(360)));
         scene.MotorRotSpeedOld = scene.MotorRotSpeed;
         stopAt(90);
     }},
    // 5
    {nullptr, framesPast<370>, [] { transitionTo(poseK); }},
    // 6
    {finishCameraTransition, framesPast<740>, restartRotor},
    // 7
    {nullptr, [] { return angleAbove(135); },
     [] {
         stopAt(135);
         transitionTo(poseJ);
     }},
    // 8
    {finishCameraTransition, framesPast<180>, [] { transitionTo(poseK); }},
    // 9
    {finishCameraTransition, framesPast<370>, restartRotor},
    // 10
    {nullptr, [] { return angleAbove(180); }, [] { stopAt(180); }},
    // 11
    {nullptr, framesPast<370>, restartRotor},
    // 12: lets the rotor pass 360, so that step 13 stops it a full turn later
    {nullptr, [] { return angleBelow(10); }},
    // 13
    {nullptr, [] { return angleAbove(180); }, [] { stopAt(180); }},
    // 14
    {nullptr, framesPast<370>, [] { transitionTo(poseJ); }},
    // 15
    {finishCameraTransition, framesPast<180>,
     [] {
         reverseMotor();
         transitionTo(poseK);
     }},
    // 16: from here on the rotor turns backwards
    {finishCameraTransition, framesPast<370>, restartRotor},
    // 17
    {nullptr, framesPast<1600>, endSequence},
};

} // namespace

void scriptSequence6() {
    // Over both coils' leads, on every frame before the step tests.
    coverFirstCoilLeads();
    coverSecondCoilLeads();
    runScriptSteps(steps);
}

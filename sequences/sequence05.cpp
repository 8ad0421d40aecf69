// Sequence 5: the split rotor coil of sequence 4 fed through a commutator from a fixed battery;
// stopped at about 45 and 225 degrees, then running.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/scene.h"
#include "sequences/script_common.h"
#include "sequences/setup_common.h"

void setupSequence5() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableAxis = 1;
    s.positronPlusPos = 95;
    s.positronMinusPos = 95;
    s.enableCommutator = 1;
    // The fields of the two coil halves; the commutator contact switches them on and off.
    placeCoilMagnets(0, 3.25f, 0);
    // The fixed pair.
    placeStationaryMagnets(7.5f);
    // Battery 1 marks the centres of the commutator bars; battery 2 is the supply.
    placeBattery({5.7f, 0, -0.4f}, {5.7f, 0, 0.4f});
    placeSupplyBattery();
    s.enableMotorRot = 0;
    s.MotorRotSpeed = 0;
    s.positronStep = 2;
    switchOrthoOn();
    s.radius = 2.0f;
    s.maxPathCorners = 8;

    const float coilGap = 0.5f;
    PathBuilder wire = makePathBuilder(mainWire(), {s.Bat1X1, s.Bat1Y1, s.Bat1Z1});
    // The wire of sequence 4, from commutator bar 1 to bar 2, with its total line.
    buildSplitCoilWire(wire, coilGap, piTimes(19.5), wire.overlap, WireLines::total);

    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber, 90, 185);
    setupEpilogue({0, 0, 85, 0, 90, 0});
}

namespace {

// Camera poses of the script besides F (script_common.h).
const CameraPose poseG{0, 0, 40, 0, 90, 0};
const CameraPose poseH{0, 0, 140, 0, 90, 0};
const CameraPose poseI{0, 0.79f, 27.1501961f, 0, 90, 0};

void restartRotor() {
    turnRotorAt(scene.MotorRotSpeedOld);
}

// The angle windows are strict on both sides and read reduced copies of the rotor angle.
const ScriptStep steps[] = {
    // 1
    {nullptr, framesPast<30>, [] { transitionTo(poseF); }},
    // 2
    {finishCameraTransition, framesPast<180>, [] { transitionTo(poseG); }},
    // 3: the speed and the switch are written on every frame past 180, not once; the rotor first
    // moves on the frame after, so it stops at about 45.08 after 139 frames of turning.
    {[] {
         finishCameraTransition();
         if (scene.animationFrames > 180) {
             turnRotorAt(motorRunSpeed);
         }
     },
     [] {
         float angle = reduceAngle(180);
         return scene.animationFrames > 180 && angle > 45 && angle < 50;
     },
     [] {
         scene.MotorRotSpeedOld = scene.MotorRotSpeed;
         scene.MotorRotSpeed = 0;
     }},
    // 4: held at about 45 degrees, with enableMotorRot still 1
    {nullptr, framesPast<555>, [] { transitionTo(poseH); }},
    // 5
    {finishCameraTransition, framesPast<370>, restartRotor},
    // 6: the angle is looked at only after frame 100; the rotor needs about 555 frames to 225.
    {nullptr,
     [] {
         float angle = reduceAngle(360);
         return scene.animationFrames > 100 && angle > 225 && angle < 230;
     },
     [] {
         scene.enableMotorRot = 0;
         scene.MotorRotSpeed = 0;
     }},
    // 7
    {nullptr, framesPast<555>, [] { transitionTo(poseG); }},
    // 8
    {finishCameraTransition, framesPast<555>, [] { transitionTo(poseH); }},
    // 9
    {finishCameraTransition, framesPast<555>, restartRotor},
    // 10: running
    {nullptr, framesPast<1600>, [] { transitionTo(poseI); }},
    // 11
    {finishCameraTransition, framesPast<1600>, [] { transitionTo(poseH); }},
    // 12
    {finishCameraTransition, framesPast<1600>, endSequence},
};

} // namespace

void scriptSequence5() {
    // Over the two leads between the commutator bars and the coil.
    coverFirstCoilLeads();
    runScriptSteps(steps);
}

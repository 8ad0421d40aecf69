// Sequence 6: the motor of sequence 5 with a second rotor coil at right angles and a
// four-segment commutator; stops at 90, 135 and 180 degrees, then runs reversed.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/scene.h"
#include "sequences/script_common.h"
#include "sequences/setup_common.h"

#include <cstdio> // Required for: printf

namespace {

const float coilPitch = 0.5f;
const float coilGap = 2.5f;

// One coil's wire from commutator bar 1 to bar 2: the lower half winds up to `lowerHalfEnd`, a
// straight piece bridges the gap and the upper half starts again at that angle (rounded).
void buildCoilWire(PathBuilder& wire, double lowerHalfEnd, double endMargin) {
    const Scene& s = scene;
    const double coilBottom = coilLowerEnd(coilPitch, coilGap);
    const double rise = coilRise(coilPitch);
    const WireRow rows[] = {
        {runDown(Axis::x, 3), snapTo(3), corner(0)},
        {runDown(Axis::z, coilBottom), snapTo(coilBottom), corner(1)},
        {runDown(Axis::x, s.radius), snapTo(s.radius), corner(2)},
        {windUp(windingAngleStep, lowerHalfEnd, rise, endMargin), noSnap, corner(3)},
        {runUp(Axis::z, coilGap), snapTo(coilGap), corner(4)},
        {windUp(lowerHalfEnd, piTimes(40), rise, endMargin), noSnap, corner(5)},
        {runUp(Axis::x, 3), snapTo(3), corner(6)},
        {runDown(Axis::z, s.Bat1Z2), snapTo(s.Bat1Z2), corner(7)},
        {runUp(Axis::x, s.Bat1X2), snapTo(s.Bat1X2), totalLine},
    };
    buildWire(wire, rows);
}

} // namespace

void setupSequence6() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableSwapPolarity2 = 1;
    s.enableAxis = 1;
    s.positronPlusPos = 165;
    s.positronMinusPos = 95;
    s.positronStep = 2;
    s.enableCommutator = 1;
    s.enablePath2 = 1;
    // The fields of coil 1 (slots 0, 1) and coil 2 (slots 4, 5, turned with it), switched by the
    // commutator contacts; the fixed pair in slots 2 and 3.
    placeCoilMagnets(0, 5.1f, 0);
    placeStationaryMagnets(9.5f);
    placeCoilMagnets(4, 5.25f, 90);
    placeBattery({5.7f, 0, -0.4f}, {5.7f, 0, 0.4f});
    placeSupplyBattery();
    s.enableMotorRot = 1;
    s.MotorRotSpeed = motorRunSpeed;
    switchOrthoOn();
    s.radius = 2.0f;
    s.maxPathCorners = 8;

    const Point3 start{s.Bat1X1, s.Bat1Y1, s.Bat1Z1};
    PathBuilder wire1 = makePathBuilder(mainWire(), start);
    buildCoilWire(wire1, piTimes(19.5), wire1.overlap);
    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber, 90, 185);

    // The second coil's lower half ends an eighth of a turn later, with a wider end margin; the
    // finished wire is turned a quarter turn so that the coil winds around the y axis.
    PathBuilder wire2 = makePathBuilder(secondWire(), start);
    buildCoilWire(wire2, piTimes(19.75), 3.5 * wire2.overlap);
    spaceCharges(s.positron2, &s.lastPositronActive2, s.pathNumber2, 90, 185);
    turnPathQuarter(secondWire());

    setupEpilogue({0, 0, 190, 0, 90, 0});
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
         printf("alphaTemp=%lf\n", double(reduceAngle(360)));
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

// Sequence 9: a rotor of three coils set 120 degrees apart, stopped inside an angle window and
// restarted.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/scene.h"
#include "sequences/script_common.h"
#include "sequences/setup_common.h"

namespace {

// One coil's wire from commutator bar 1 to bar 2: a single winding of 9.75 turns (or, for
// `windingEnd` 19.75π, an eighth of a turn more) on one side of the rotor axis.
void buildCoilWire(PathBuilder& wire, double windingEnd, double endMargin) {
    const Scene& s = scene;
    const float coilPitch = 0.5f;
    const float coilGap = 2.5f;
    const double coilBottom = coilLowerEnd(coilPitch, coilGap);
    const WireRow rows[] = {
        {runDown(Axis::x, 3), snapTo(3), corner(0)},
        {runDown(Axis::z, coilBottom), snapTo(coilBottom), corner(1)},
        {runDown(Axis::x, s.radius), snapTo(s.radius), corner(2)},
        {windUp(windingAngleStep, windingEnd, coilRise(coilPitch), endMargin), noSnap, corner(3)},
        {runUp(Axis::z, s.Bat1Z2), snapTo(s.Bat1Z2), corner(4)},
        {runUp(Axis::y, s.Bat1Y2), snapTo(s.Bat1Y2), corner(5)},
        {runUp(Axis::x, s.Bat1X2), noSnap, totalLine},
    };
    buildWire(wire, rows);
}

} // namespace

void setupSequence9() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableSwapPolarity2 = 0;
    s.enableAxis = 1;
    s.positronPlusPos = 165;
    s.positronMinusPos = 95;
    s.positronStep = 2;
    s.enableCommutator = 1;
    s.enablePath2 = 1;
    s.enablePath3 = 1;
    placeBattery({5.7f, 0, -0.6f}, {5.7f, -0.61f, -0.1f});
    placeSupplyBattery();
    s.MotorRotX = 0;
    s.enableMotorRot = 1;
    s.MotorRotSpeed = motorRunSpeed;
    switchOrthoOn();
    s.maxPathCorners = 6;
    s.radius = 2.0f;
    // The bar magnets of coils 1, 2 and 3 (slots 0, 1, 4), turned with their coils; the
    // stationary pair in slots 2 and 3.
    placeMagnet(0, 0, 0, -5.1f, 1.1f, 2.95f, 0);
    s.enableSwapMagnet[0] = 1;
    placeMagnet(1, 0, 0, -5.0f, 1.1f, 2.95f, 120);
    s.enableSwapMagnet[1] = 1;
    placeStationaryMagnets(9.5f);
    placeMagnet(4, 0, 0, -5.1f, 1.1f, 2.95f, 240);
    s.enableSwapMagnet[4] = 1;

    const Point3 start{s.Bat1X1, s.Bat1Y1, s.Bat1Z1};
    PathBuilder wire1 = makePathBuilder(mainWire(), start);
    buildCoilWire(wire1, piTimes(19.5), wire1.overlap);
    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber, 90, 185);

    // Coils 2 and 3 wind an eighth of a turn further, with a wider end margin, and are turned
    // by 120 and 240 degrees about the rotor axis.
    PathBuilder wire2 = makePathBuilder(secondWire(), start);
    buildCoilWire(wire2, piTimes(19.75), 3.5 * wire2.overlap);
    spaceCharges(s.positron2, &s.lastPositronActive2, s.pathNumber2, 90, 185);
    turnPathAboutX(secondWire(), 120);

    PathBuilder wire3 = makePathBuilder(thirdWire(), start);
    buildCoilWire(wire3, piTimes(19.75), 3.5 * wire3.overlap);
    spaceCharges(s.positron3, &s.lastPositronActive3, s.pathNumber3, 90, 185);
    turnPathAboutX(thirdWire(), 240);

    setupEpilogue({-1.37999904f, 0, 81.3933716f, 0, 49.75f, 0});
}

namespace {

// Both bounds strict: the rotor stops on the first frame past the clock bound on which its reduced
// angle lies inside, however often it passed the window before.
bool rotorInStopWindow() {
    const float angle = reduceAngle(360);
    return scene.animationFrames > 740 && angle > 246 && angle < 252;
}

// Restarts on the frame with clock value 740 exactly, so that the rotor first moves on the 741st.
void restartRotorAfterRest() {
    if (scene.animationFrames == 740) {
        turnRotorAt(motorRunSpeed);
    }
}

const ScriptStep steps[] = {
    // 1: the rotor turns under the oblique start pose, then the camera turns to look along the axis.
    {nullptr, framesPast<740>, [] { startCameraTransition(0, 0, 190, 0, 90, 0); }},
    // 2: glide; stop the rotor inside the window once the clock has passed 740.
    {finishCameraTransition, rotorInStopWindow,
     [] {
         scene.enableMotorRot = 0;
         scene.MotorRotSpeed = 0;
     }},
    // 3: 740 frames at rest, then turning again until the end.
    {restartRotorAfterRest, framesPast<1480>, endSequence},
};

} // namespace

void scriptSequence9() {
    runScriptSteps(steps);
}

// Sequence 1: a battery and a coil of 19.75 turns around the z axis; the wire is painted, the
// charges run, bar magnets slide into the coil and up to its end.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/path_builder.h"
#include "scene/scene.h"
#include "sequences/script_common.h"
#include "sequences/setup_common.h"

void setupSequence1() {
    Scene& s = scene;
    setupPrologue(true);

    s.radius = 2.0f;
    placeBattery({4, -s.radius, -0.5f}, {4, -2, 0.5f});

    const float coilPitch = 0.5f;
    const double coilBottom = coilLowerEnd(coilPitch, 0);
    const double rise = coilRise(coilPitch);
    PathBuilder wire = makePathBuilder(mainWire(), {s.Bat1X1, s.Bat1Y1, s.Bat1Z1});
    // 19.75 turns counter-clockwise seen from +z, from angle 0 up to 39.5π.
    const WireRow rows[] = {
        {runDown(Axis::x, 3), snapTo(3), loggedCorner(0)},
        {runDown(Axis::z, coilBottom), snapTo(coilBottom), loggedCorner(1)},
        {runDown(Axis::x, s.radius), snapTo(s.radius), loggedCorner(2)},
        {runUp(Axis::y, 0 - s.pathStep), snapTo(0), nothingAfter},
        {windUp(windingAngleStep, piTimes(39.5), rise, wire.overlap), noSnap, nothingAfter},
        {runUp(Axis::x, 3), snapTo(3), loggedCorner(3)},
        {runDown(Axis::z, s.Bat1Z2), snapTo(s.Bat1Z2), loggedCorner(4)},
        {runUp(Axis::x, s.Bat1X2), snapTo(s.Bat1X2), nothingAfter},
    };
    buildWire(wire, rows);

    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber, 90, 185);
    setupEpilogue(poseA);
}

namespace {

// View D: the direction of A from farther out (A, B and C are in script_common.h).
constexpr CameraPose poseD{2.32999802f, 1.50999904f, -12.600008f, 38, -90, 0};

// Slides magnet slot `slot` along z by `by` per frame (downwards when negative) while it is short
// of `target`, holding the step clock at 0 on every frame it moves, and lands it exactly on the
// target. A step's frame count therefore starts on the frame after the magnet arrives.
void slideMagnetZ(int slot, float target, float by) {
    float& z = scene.MagnetZ[slot];
    const bool farSide = by < 0 ? z > target : z < target;
    if (!farSide) {
        return;
    }
    z += by;
    scene.animationFrames = 0;
    if (by < 0 ? z < target : z > target) {
        z = target;
    }
}

void batteryAndChargesOn() {
    scene.enableBattery1 = 1;
    scene.enablePositronMovement = 1;
}

void batteryAndChargesOff() {
    scene.enableBattery1 = 0;
    scene.enablePositronMovement = 0;
}

// Rows: every-frame action, exit test, entry actions of the next step, action tested instead.
const ScriptStep steps[] = {
    // Steps 1 to 3 paint the wire (script_common.h) while the camera visits B and A.
    /* 1 */ {paintAfter30Frames, paintPast50, [] { transitionTo(poseB); }},
    /* 2 */
    {finishCameraTransition, paintReached1400, [] { transitionTo(poseA); }, paintTowards1400},
    /* 3 */
    {finishCameraTransition, paintReachedWireEnd, [] { scene.paintPath = 0; }, paintTowardsWireEnd},
    /* 4 */ {nullptr, framesPast<30>, [] { scene.enablePositrons = 1; }},
    /* 5 */ {nullptr, framesPast<30>, [] { scene.enableBlueWire = 1; }},
    /* 6 */
    {nullptr, framesPast<30>,
     [] {
         scene.enableBlueWire = 0;
         scene.enableWhitePositrons = 1;
     }},
    /* 7 */ {nullptr, framesPast<30>, [] { scene.enableWhitePositrons = 0; }},
    /* 8 */ {nullptr, framesPast<30>, batteryAndChargesOn},
    /* 9 */
    {nullptr, framesPast<400>,
     [] {
         scene.MagnetX[0] = 0;
         scene.MagnetY[0] = 0;
         scene.MagnetZ[0] = 20;
         scene.enableMagnet[0] = 1;
     }},
    /* 10 */ {[] { slideMagnetZ(0, 0, -0.3f); }, framesPast<30>},
    /* 11 */ {nullptr, framesPast<400>, [] { transitionTo(poseC); }},
    // The step ends with its own transition: the camera takes the target in the advancing frame.
    /* 12 */ {finishCameraTransition, cameraTransitionEnds},
    /* 13 */ {nullptr, framesPast<400>, [] { transitionTo(poseB); }},
    /* 14 */ {finishCameraTransition, framesPast<400>, [] { scene.enableMagnet[0] = 1; }},
    /* 15 */ {nullptr, framesPast<400>, [] { transitionTo(poseA); }},
    // The long bar goes 30 units off the axis, still shown.
    /* 16 */
    {finishCameraTransition, framesPast<400>,
     [] {
         scene.MagnetZ[0] = 0;
         scene.MagnetY[0] = 30;
         batteryAndChargesOff();
     }},
    /* 17 */
    {nullptr, framesPast<30>,
     [] {
         swapBattery();
         scene.enableSwapPolarity = 1;
         scene.enablePositrons = 1;
         batteryAndChargesOn();
     }},
    // Back onto the axis from the other side, poles swapped.
    /* 18 */
    {nullptr, framesPast<400>,
     [] {
         scene.enableSwapMagnet[0] = 1;
         scene.MagnetY[0] = 0;
         scene.MagnetZ[0] = -20;
         scene.enableMagnet[0] = 1;
     }},
    /* 19 */ {[] { slideMagnetZ(0, 0, 0.3f); }, framesPast<400>, [] { transitionTo(poseB); }},
    /* 20 */ {finishCameraTransition, framesPast<550>, [] { transitionTo(poseC); }},
    /* 21 */ {finishCameraTransition, framesPast<550>, [] { transitionTo(poseD); }},
    /* 22 */
    {[] {
         finishCameraTransition();
         if (scene.animationFrames > 380) {
             batteryAndChargesOff();
             scene.enableMagnet[0] = 0;
         }
     },
     framesPast<400>,
     [] {
         scene.enableMagnet[1] = 1;
         scene.MagnetZ[1] = 20;
         scene.MagnetY[1] = 0;
     }},
    /* 23 */ {[] { slideMagnetZ(1, 7.5f, -0.3f); }, framesPast<30>, batteryAndChargesOn},
    /* 24 */
    {[] {
         if (scene.animationFrames > 400) {
             scene.enableMagnet[0] = 1;
         }
     },
     framesPast<800>},
    /* 25 */
    {[] { slideMagnetZ(1, 20, 0.2f); }, framesPast<40>,
     [] {
         batteryAndChargesOff();
         scene.enableMagnet[0] = 0;
     }},
    /* 26 */
    {[] { slideMagnetZ(1, 9.5f, -0.3f); }, framesPast<30>,
     [] {
         batteryAndChargesOn();
         scene.enableSwapPolarity = 0;
         swapBattery();
     }},
    /* 27 */
    {[] {
         if (scene.animationFrames > 400) {
             scene.enableSwapMagnet[0] = 0;
             scene.enableMagnet[0] = 1;
         }
     },
     framesPast<800>},
    /* 28 */
    {[] { slideMagnetZ(1, 7, -0.1f); }, framesPast<400>,
     [] {
         batteryAndChargesOff();
         scene.enableMagnet[1] = 0;
         scene.enableMagnet[0] = 0;
         scene.enableSwapPolarity = 1;
     }},
    /* 29 */
    {nullptr, framesPast<30>,
     [] {
         scene.MagnetZ[1] = 20;
         scene.enableMagnet[1] = 1;
     }},
    /* 30 */ {[] { slideMagnetZ(1, 9.5f, -0.3f); }, framesPast<30>, [] { scene.enableBluePositrons = 1; }},
    /* 31 */
    {nullptr, framesPast<30>,
     [] {
         batteryAndChargesOn();
         scene.enableSwapPolarity = 1;
     }},
    /* 32 */ {nullptr, framesPast<400>, [] { scene.enableMagnet[0] = 1; }},
    /* 33 */ {nullptr, framesPast<400>},
    /* 34 */
    {[] { slideMagnetZ(1, 7, -0.1f); }, framesPast<400>,
     [] {
         swapBattery();
         scene.enableSwapMagnet[0] = 1;
         scene.enableSwapPolarity = 0;
     }},
    /* 35 */ {nullptr, framesPast<400>},
    /* 36 */
    {[] { slideMagnetZ(1, 20, 0.2f); }, framesPast<400>,
     [] {
         scene.enableMagnet[1] = 0;
         transitionTo(poseB);
     }},
    /* 37 */ {finishCameraTransition, framesPast<400>, [] { transitionTo(poseA); }},
    /* 38 */
    {finishCameraTransition, framesPast<400>,
     [] {
         scene.enableBluePositrons = 0;
         scene.enableSwapPolarity = 1;
     }},
    // No transition was started on entering this step: finishing it leaves the camera at rest on A.
    /* 39 */ {finishCameraTransition, framesPast<400>, endSequence},
};

} // namespace

void scriptSequence1() {
    runScriptSteps(steps);
}

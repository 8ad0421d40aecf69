// Sequence 2: the circuit of sequence 1 with the coil wound the other way; the wire is painted,
// the charges run and the bar magnet is shown inside the coil.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/path_builder.h"
#include "scene/scene.h"
#include "sequences/script_common.h"
#include "sequences/setup_common.h"

void setupSequence2() {
    Scene& s = scene;
    setupPrologue(true);

    s.radius = 2.0f;
    placeBattery({4, -s.radius, -0.5f}, {4, -2, 0.5f});

    const float coilPitch = 0.5f;
    const double coilBottom = coilLowerEnd(coilPitch, 0);
    const double rise = coilRise(coilPitch);
    PathBuilder wire = makePathBuilder(mainWire(), {s.Bat1X1, s.Bat1Y1, s.Bat1Z1});
    // 19.75 turns clockwise seen from +z: from (0, −2), at angle 39.5π, down to angle 0. The
    // first angle is rounded once, from the double 39.5π − 0.01.
    const WireRow rows[] = {
        {runDown(Axis::x, 3), snapTo(3), loggedCorner(0)},
        {runDown(Axis::z, coilBottom), snapTo(coilBottom), loggedCorner(1)},
        {runDown(Axis::x, 0), snapTo(0), nothingAfter},
        {windDown(piTimes(39.5) - windingAngleStep, 0, rise, wire.overlap), noSnap, nothingAfter},
        {runDown(Axis::y, s.pathStep - s.radius), snapTo(-s.radius), loggedCorner(2)},
        {runUp(Axis::x, 3), snapTo(3), loggedCorner(3)},
        {runDown(Axis::z, s.Bat1Z2), snapTo(s.Bat1Z2), loggedCorner(4)},
        {runUp(Axis::x, s.Bat1X2), snapTo(s.Bat1X2), nothingAfter},
    };
    buildWire(wire, rows);

    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber, 90, 185);
    setupEpilogue(poseA);
}

namespace {

// Rows: every-frame action, exit test, entry actions of the next step, action tested instead.
const ScriptStep steps[] = {
    // Steps 1 to 3 paint the wire (script_common.h) while the camera visits B and A.
    /* 1 */ {paintAfter30Frames, paintPast50, [] { transitionTo(poseB); }},
    /* 2 */
    {finishCameraTransition, paintReached1400, [] { transitionTo(poseA); }, paintTowards1400},
    /* 3 */
    {finishCameraTransition, paintReachedWireEnd, [] { scene.paintPath = 0; }, paintTowardsWireEnd},
    // Battery and charges appear together here.
    /* 4 */
    {nullptr, framesPast<30>,
     [] {
         scene.enablePositrons = 1;
         scene.enableBattery1 = 1;
     }},
    /* 5 */ {nullptr, framesPast<30>, [] { scene.enablePositronMovement = 1; }},
    // The long bar where the program's start left it, on the coil's axis, poles swapped.
    /* 6 */
    {nullptr, framesPast<400>,
     [] {
         scene.enableMagnet[0] = 1;
         scene.enableSwapMagnet[0] = 1;
     }},
    /* 7 */ {nullptr, framesPast<400>, [] { transitionTo(poseB); }},
    /* 8 */ {finishCameraTransition, framesPast<400>, [] { transitionTo(poseC); }},
    /* 9 */ {finishCameraTransition, framesPast<400>, [] { transitionTo(poseA); }},
    /* 10 */ {finishCameraTransition, framesPast<400>, endSequence},
};

} // namespace

void scriptSequence2() {
    runScriptSteps(steps);
}

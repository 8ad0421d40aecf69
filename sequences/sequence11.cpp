// Sequence 11: one split coil on the rotor between two stationary magnets, turning a few degrees
// forward and back.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/scene.h"
#include "sequences/script_common.h"
#include "sequences/setup_common.h"

void setupSequence11() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableAxis = 0;
    switchOrthoOn();
    placeBattery({4, 0, -0.7f}, {4, 0, 0.7f});
    s.maxPathCorners = 8;

    const float coilGap = 0.5f;
    PathBuilder wire = makePathBuilder(mainWire(), {s.Bat1X1, s.Bat1Y1, s.Bat1Z1});
    // The lower half climbs to z ≈ −0.625, the straight piece to 0.5, the upper half to ≈ 5.624.
    buildSplitCoilWire(wire, coilGap, piTimes(19.5), wire.overlap, WireLines::none);

    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber, 90, 185);
    setupEpilogue({0, 0, 95, 0, 90, 0});
    s.MotorRotX = 180;
}

namespace {

// Battery, moving charges and the four magnets, written on every frame of step 1: the first frame
// draws none of them, since the script runs after the drawing. The bars in the coil halves (slots 0
// and 1) turn with the rotor; the short wide pair beyond the coil ends (slots 2 and 3) stands still.
void showCircuitAndMagnets() {
    Scene& s = scene;
    s.enableBattery1 = 1;
    s.enablePositrons = 1;
    s.enablePositronMovement = 1;
    s.enableSwapPolarity = 0;
    placeCoilMagnets(0, 3.25f, 0);
    s.enableMagnet[0] = 1;
    s.enableMagnet[1] = 1;
    // The stationary pair of sequence 4; its pole flags are not written here.
    placeMagnet(2, 0, 0, -7.5f, 2.6f, 0.7f, 0);
    s.enableMagnet[2] = 2;
    placeMagnet(3, 0, 0, 7.5f, 2.6f, 0.7f, 0);
    s.enableMagnet[3] = 2;
}

// The rotor turns in the drawing phases before the script, so a rotor switched on by an advance
// first moves on the next frame. Steps 2 and 4 compare the raw angle, strictly: 100 steps of 0.1 from
// 180 give 190.0006, and 101 steps back give 179.9, which is then set to 180 exactly.
const ScriptStep steps[] = {
    // 1: the circuit at rest.
    {showCircuitAndMagnets, framesPast<400>, [] { turnRotorAt(0.1f); }},
    // 2: forward until past 190 degrees.
    {nullptr, [] { return scene.MotorRotX > 190; }, [] { scene.enableMotorRot = 0; }},
    // 3: at rest.
    {nullptr, framesPast<400>, [] { turnRotorAt(-0.1f); }},
    // 4: back until below 180 degrees, then exactly at the start angle.
    {nullptr, [] { return scene.MotorRotX < 180; },
     [] {
         scene.enableMotorRot = 0;
         scene.MotorRotX = 180;
     }},
    // 5: at rest; the rotor settings of the last advance are never seen, the program ends first.
    {nullptr, framesPast<400>,
     [] {
         turnRotorAt(-0.1f);
         endSequence();
     }},
};

} // namespace

void scriptSequence11() {
    runScriptSteps(steps);
}

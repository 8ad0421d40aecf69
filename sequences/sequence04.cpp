// Sequence 4: a rotor coil split in two halves around the shaft, with its battery, between two
// fixed magnets; the rotor swings to rest, then turns on after each reversal.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/log.h"
#include "scene/path_builder.h"
#include "scene/scene.h"
#include "sequences/script_common.h"
#include "sequences/setup_common.h"

void setupSequence4() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableAxis = 0;
    switchOrthoOn();
    s.radius = 2.0f;
    placeBattery({4, 0, -0.7f}, {4, 0, 0.7f});
    s.maxPathCorners = 8;

    const float coilGap = 0.5f;
    PathBuilder wire = makePathBuilder(mainWire(), {s.Bat1X1, s.Bat1Y1, s.Bat1Z1});
    // The lower half winds 9.75 turns up to z ≈ −0.62, a straight piece bridges the gap for the
    // shaft, and the upper half goes on from the same angle for 10.25 turns.
    buildSplitCoilWire(wire, coilGap, piTimes(19.5), wire.overlap, WireLines::none);

    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber, 90, 185);
    setupEpilogue({0, 0.96f, 60.6500015f, -46, 85.25f, 0});
}

namespace {

// The view straight along the rotor's axis, from far out, in which the rotor's turn shows.
constexpr CameraPose poseE{0, 0, 95, 0, 90, 0};

// The fields of the coil's halves: one short bar in each, poles swapped.
void magnetsTwoHalves() {
    placeCoilMagnets(0, 3.25f, 0);
    scene.enableMagnet[0] = 1;
    scene.enableMagnet[1] = 1;
}

// Both halves' fields as one long bar in slot 0, whose state and pole flag stay as they are.
void magnetsOneBar() {
    placeMagnet(0, 0, 0, 0, 1.1f, 6.0f, 0);
    scene.enableMagnet[1] = 0;
}

// The two stationary magnets on the z axis, beyond the coil's ends.
void magnetsFixedPair() {
    placeStationaryMagnets(7.5f);
}

// The current off: no battery signs, charges at rest, the coil's fields gone.
void currentOff() {
    Scene& s = scene;
    s.enableBattery1 = 0;
    s.enablePositronMovement = 0;
    s.enableMagnet[0] = 0;
    s.enableMagnet[1] = 0;
}

// The current on again after the battery is turned round; `polarity` gives the charges' way.
void currentOnReversed(int polarity) {
    Scene& s = scene;
    swapBattery();
    s.enableBattery1 = 1;
    s.enablePositronMovement = 1;
    s.enableSwapPolarity = polarity;
}

void coilFieldsShown(int swapped) {
    Scene& s = scene;
    s.enableSwapMagnet[0] = swapped;
    s.enableSwapMagnet[1] = swapped;
    s.enableMagnet[0] = 1;
    s.enableMagnet[1] = 1;
}

void rotorOff() {
    scene.enableMotorRot = 0;
}

// Speed-ups and slow-downs change the speed by 0.01 on every frame on which it has not yet reached
// its bound (inclusive), so the change is tested instead of made. Each addition is rounded to
// single precision: from 0 to 0.5 takes 51 additions and ends at 0.51.
template <int hundredths> bool speedAtLeast() {
    return scene.MotorRotSpeed >= hundredths / 100.0f;
}
template <int hundredths> bool speedAtMost() {
    return scene.MotorRotSpeed <= hundredths / 100.0f;
}
void speedUp() {
    scene.MotorRotSpeed += 0.01f;
}
void slowDown() {
    scene.MotorRotSpeed -= 0.01f;
}

// The rotor angle is never wrapped here; the bounds past 360 rely on it. Strict tests.
template <int degrees> bool rotorAbove() {
    return scene.MotorRotX > degrees;
}
template <int degrees> bool rotorBelow() {
    return scene.MotorRotX < degrees;
}

// Rows: every-frame action, exit test, entry actions of the next step, action tested instead.
const ScriptStep steps[] = {
    /* 1 */ {nullptr, framesPast<30>, [] { scene.enableAxis = 1; }},
    /* 2 */ {nullptr, framesPast<30>, [] { scene.enableAxis = 0; }},
    /* 3 */
    {nullptr, framesPast<30>,
     [] {
         scene.enablePositrons = 1;
         scene.enableBattery1 = 1;
     }},
    /* 4 */ {nullptr, framesPast<30>, [] { scene.enablePositronMovement = 1; }},
    /* 5 */ {nullptr, framesPast<400>, magnetsTwoHalves},
    /* 6 */ {nullptr, framesPast<400>, magnetsOneBar},
    /* 7 */ {nullptr, framesPast<400>, magnetsTwoHalves},
    /* 8 */ {nullptr, framesPast<400>, [] { scene.enableAxis = 1; }},
    /* 9 */ {nullptr, framesPast<400>, magnetsFixedPair},
    /* 10 */ {nullptr, framesPast<30>, [] { transitionTo(poseE); }},
    // The rotor is turned a little by hand, to 10 degrees, and held there.
    /* 11 */ {finishCameraTransition, framesPast<400>, [] { turnRotorAt(0.1f); }},
    /* 12 */ {nullptr, rotorAbove<10>, rotorOff},
    // Released: it swings to 180, overshoots to and fro and is set to rest at 180.
    /* 13 */ {nullptr, framesPast<400>, [] { turnRotorAt(0); }},
    /* 14 */ {nullptr, speedAtLeast<50>, nullptr, speedUp},
    /* 15 */ {nullptr, rotorAbove<180>},
    /* 16 */ {nullptr, speedAtMost<-30>, nullptr, slowDown},
    /* 17 */ {nullptr, rotorBelow<180>},
    /* 18 */ {nullptr, speedAtLeast<20>, nullptr, speedUp},
    /* 19 */ {nullptr, rotorAbove<180>},
    /* 20 */ {nullptr, speedAtMost<-10>, nullptr, slowDown},
    /* 21 */ {nullptr, rotorBelow<180>},
    /* 22 */ {nullptr, speedAtLeast<5>, nullptr, speedUp},
    /* 23 */
    {nullptr, rotorAbove<180>,
     [] {
         scene.MotorRotX = 180;
         rotorOff();
     }},
    // First reversal: turned by hand to 190, then on by half a turn.
    /* 24 */ {nullptr, framesPast<400>, currentOff},
    /* 25 */ {nullptr, framesPast<30>, [] { currentOnReversed(1); }},
    /* 26 */ {nullptr, framesPast<400>, [] { coilFieldsShown(0); }},
    /* 27 */ {nullptr, framesPast<400>, [] { turnRotorAt(0.1f); }},
    /* 28 */ {nullptr, rotorAbove<190>, rotorOff},
    /* 29 */ {nullptr, framesPast<400>, [] { turnRotorAt(0); }},
    /* 30 */ {nullptr, speedAtLeast<50>, nullptr, speedUp},
    /* 31 */ {nullptr, rotorAbove<360>},
    // The speed is left at -0.01 while the rotor is off; step 36 sets it to 0.
    /* 32 */ {nullptr, speedAtMost<0>, rotorOff, slowDown},
    // Second reversal: on by another half turn.
    /* 33 */ {nullptr, framesPast<400>, currentOff},
    /* 34 */ {nullptr, framesPast<33>, [] { currentOnReversed(0); }},
    /* 35 */ {nullptr, framesPast<400>, [] { coilFieldsShown(1); }},
    /* 36 */ {nullptr, framesPast<400>, [] { turnRotorAt(0); }},
    /* 37 */ {nullptr, speedAtLeast<50>, nullptr, speedUp},
    /* 38 */ {nullptr, rotorAbove<540>},
    /* 39 */ {nullptr, speedAtMost<0>, rotorOff, slowDown},
    /* 40 */ {nullptr, framesPast<400>, currentOff},
    /* 41 */
    {nullptr, framesPast<30>,
     [] {
         logLine("animation set to %d\n", scene.animation);
         endSequence();
     }},
};

} // namespace

void scriptSequence4() {
    runScriptSteps(steps);
}

// Sequence 3: a golden coil whose turns touch; the charges take a second, undrawn wire that
// climbs steeply across the turns.
#include "sequences/sequence_list.h"

#include "draw/backend.h"
#include "draw/sphere.h"
#include "frame/script.h"
#include "scene/path_builder.h"
#include "scene/scene.h"
#include "sequences/script_common.h"
#include "sequences/setup_common.h"

void setupSequence3() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableGoldenWire = 1;
    s.radius = 2.0f;
    placeBattery({4, -s.radius, -0.5f}, {4, -2, 0.5f});

    const float coilPitch = 0.35f;
    // The bound is −3.49999994; the snap stores it rounded, −3.5.
    const double coilBottom = coilLowerEnd(coilPitch, 0);
    // The coil goes to `path`; every straight run goes to `path2` as well.
    PathBuilder coil = makePathBuilder(mainWire(), secondWire(), {s.Bat1X1, s.Bat1Y1, s.Bat1Z1});
    const WireRow leadIn[] = {
        {runDown(Axis::x, 3), snapTo(3), corner(0)},
        {runDown(Axis::z, coilBottom), snapTo(coilBottom), corner(1)},
        {runDown(Axis::x, 0), snapTo(0), nothingAfter},
    };
    buildWire(coil, leadIn);
    PathBuilder shortcut = makePathBuilder(secondWire(), coil.cursor);

    // 19.75 touching turns, clockwise seen from +z, from angle 39.5π down to 0.
    const WireRow turns[] = {
        {windDown(piTimes(39.5) - windingAngleStep, 0, coilRise(coilPitch), coil.overlap), noSnap,
         nothingAfter},
    };
    buildWire(coil, turns);

    // The charges' way across the turns: a helix of 77 pitches per turn on the same cylinder,
    // climbing until it reaches the height at which the coil ended (about a quarter of a turn).
    const double steepStep = double(windingAngleParameter) / 6;
    const float steepPitch = 77 * coilPitch;
    CoilWinding steep{};
    steep.firstAngle = -singlePi / 2 + steepStep;
    steep.angleStep = steepStep;
    steep.stopsAtHeight = true;
    steep.topHeight = coil.cursor.z;
    steep.rise = double(steepPitch) / (singleTwoPi / double(windingAngleParameter)) / 6;
    steep.endMargin = shortcut.overlap;
    windCoil(shortcut, steep);

    // Both wires leave from the coil's end: the shortcut's next segment starts there.
    const WireRow leadOut[] = {
        {runDown(Axis::y, s.pathStep - s.radius), snapTo(-s.radius), corner(2)},
        {runUp(Axis::x, 3), snapTo(3), corner(3)},
        {runDown(Axis::z, s.Bat1Z2), snapTo(s.Bat1Z2), corner(4)},
        {runUp(Axis::x, s.Bat1X2), snapTo(s.Bat1X2), nothingAfter},
    };
    buildWire(coil, leadOut);

    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber2, 45, 92);
    setupEpilogue(poseA);
}

namespace {

// The colour the wire charges are given: white, else blue, else red.
ColorRGBA chargeColor() {
    if (scene.enableWhitePositrons != 0) {
        return lightWhite1;
    }
    return scene.enableBluePositrons != 0 ? lightBlue1 : lightRed1;
}

// The charges on the undrawn shortcut `path2`, moved here because `enablePositrons` stays 0: one
// segment per frame, paused or not and whatever `positronStep` says. Each charge is drawn where
// the frame found it, then moved. The leading charge leaves when it passes the wire's last but one
// segment; a new one enters when the last has gone 92 segments, at the index held beyond the
// count, which the set-up cleared and the leaving shift keeps at 0.
void moveShortcutCharges() {
    Scene& s = scene;
    int& count = s.lastPositronActive;
    if (count < 0 || count >= chargeCapacity) {
        return;
    }
    if (gfx().draws()) {
        gfx().lightColor(chargeColor());
    }
    for (int i = 0; i < count; i++) {
        const int at = s.positron[i];
        if (gfx().draws() && at >= 0 && at < s.pathNumber2) {
            const Point3& p = s.path2[at].start;
            drawSphere(p.x, p.y, p.z, 0.3, 20, 20);
        }
        s.positron[i] += 1;
    }
    if (count > 0 && s.positron[0] > s.pathNumber2 - 2) {
        for (int i = 0; i < count; i++) {
            s.positron[i] = s.positron[i + 1];
        }
        count -= 1;
    }
    // An empty stream has no last charge to wait for: the next one enters at once. The entry
    // beyond the count stays inside the array.
    if ((count == 0 || s.positron[count - 1] > 91) && count < chargeCapacity - 1) {
        count += 1;
    }
}

// Rows: every-frame action, exit test, entry actions of the next step.
const ScriptStep steps[] = {
    /* 1 */ {nullptr, framesPast<30>, [] { scene.enableBattery1 = 1; }},
    /* 2 */ {nullptr, framesPast<400>, [] { transitionTo(poseB); }},
    /* 3 */ {finishCameraTransition, framesPast<400>, [] { transitionTo(poseC); }},
    /* 4 */ {finishCameraTransition, framesPast<400>, [] { transitionTo(poseA); }},
    /* 5 */ {finishCameraTransition, framesPast<400>, endSequence},
};

} // namespace

void scriptSequence3() {
    // From step 2 on, before the step's own body: the battery and the stream show together.
    if (scene.animationStep > 1) {
        moveShortcutCharges();
    }
    runScriptSteps(steps);
}

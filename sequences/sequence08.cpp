// Sequence 8: a coil whose charges take a straight shortcut across five windings, marked by six
// golden bands.
#include "sequences/sequence_list.h"

#include "draw/backend.h"
#include "draw/cylinder.h"
#include "draw/sphere.h"
#include "frame/script.h"
#include "scene/scene.h"
#include "sequences/setup_common.h"

void setupSequence8() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableGoldenWire = 0;
    placeBattery({4, -s.radius, -0.5f}, {4, -2, 0.5f});

    const float coilPitch = 0.35f;
    const double coilBottom = coilLowerEnd(coilPitch, 0);
    const double rise = coilRise(coilPitch);
    const double firstAngle = piTimes(39.5) - windingAngleStep;
    // The shortcut leaves the coil at this angle and climbs five pitches; the coil's windings
    // go on five turns (10π) further round.
    const double shortcutAngle = 82.45681;
    const double rejoinAngle = float(shortcutAngle - piTimes(10));
    const int shortcutSegments = 70;

    // Builder A: the drawn coil in `path`, its straight runs copied to `path2`.
    PathBuilder coil = makePathBuilder(mainWire(), secondWire(), {s.Bat1X1, s.Bat1Y1, s.Bat1Z1});
    const WireRow leadIn[] = {
        {runDown(Axis::x, 3), snapTo(3), corner(0)},
        {runDown(Axis::z, coilBottom), snapTo(coilBottom), corner(1)},
        {runDown(Axis::x, 0), snapTo(0), nothingAfter},
    };
    buildWire(coil, leadIn);
    // Builder B: the charges' wire in `path2`, from the foot of the coil.
    PathBuilder shortcut = makePathBuilder(secondWire(), coil.cursor);

    const WireRow turns[] = {
        {windDown(firstAngle, 0, rise, coil.overlap), noSnap, nothingAfter},
    };
    buildWire(coil, turns);

    const WireRow lowerTurns[] = {
        {windDown(firstAngle, shortcutAngle, rise, shortcut.overlap), noSnap, nothingAfter},
    };
    buildWire(shortcut, lowerTurns);
    // Six bands, tangent to the coil circle, at the foot of the shortcut and at every pitch above.
    const Point3 foot = shortcut.cursor;
    for (int i = 0; i < 6; i++) {
        const double z = double(foot.z) + double(coilPitch) * i;
        s.scratch[i].start = {float(foot.x - 0.07), float(foot.y + 0.07), float(z)};
        s.scratch[i].end = {float(foot.x + 0.07), float(foot.y - 0.07), float(z)};
    }
    s.scratchNumber = 6;
    const WireRow upperTurns[] = {
        {runUpSegments(Axis::z, shortcutSegments), noSnap, nothingAfter},
        {windDown(rejoinAngle, 0, rise, shortcut.overlap), noSnap, nothingAfter},
    };
    buildWire(shortcut, upperTurns);

    // Both wires leave the top of the coil along the same lead.
    const WireRow leadOut[] = {
        {runDown(Axis::y, s.pathStep - s.radius), snapTo(-s.radius), corner(2)},
        {runUp(Axis::x, 3), snapTo(3), corner(3)},
        {runDown(Axis::z, s.Bat1Z2), snapTo(s.Bat1Z2), corner(4)},
        {runUp(Axis::x, s.Bat1X2), noSnap, nothingAfter},
    };
    buildWire(coil, leadOut);

    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber2, 45, 185);
    setupEpilogue({0, 1.50999904f, -10.6500015f, 38, -90, 0});
}

namespace {

// The six golden bands recorded by the set-up, a little thicker than the wire.
void drawGoldenBands() {
    const Scene& s = scene;
    gfx().lightColor(lightGolden1);
    for (int i = 0; i < s.scratchNumber; i++) {
        const PathSegment& band = s.scratch[i];
        drawCylinder(band.start.x, band.start.y, band.start.z, band.end.x, band.end.y, band.end.z, 0.201f,
                     0.201f, 16, 1);
    }
}

// The charges on the undrawn shortcut wire path2: drawn where they stand, moved one segment, the
// first one let out at the end of the wire, a new one let in at its start once the last one has
// passed segment 91 (so new charges come 92 segments apart, half the set-up's spacing).
void moveShortcutCharges() {
    Scene& s = scene;
    if (gfx().draws()) {
        for (int i = 0; i < s.lastPositronActive; i++) {
            const Point3& at = s.path2[s.positron[i]].start;
            drawSphere(at.x, at.y, at.z, 0.3, 20, 20);
        }
    }
    for (int i = 0; i < s.lastPositronActive; i++) {
        s.positron[i] += 1;
    }
    if (s.lastPositronActive > 0 && s.positron[0] > s.pathNumber2 - 2) {
        // The entry beyond the active ones moves into the last active place: the 0 it holds is
        // where the next charge enters.
        for (int k = 0; k < s.lastPositronActive; k++) {
            s.positron[k] = s.positron[k + 1];
        }
        s.lastPositronActive -= 1;
    }
    // An empty wire lets a charge in at once rather than reading before the array's start; the
    // stream cannot empty in this sequence's 401 frames, and the array stops at its capacity.
    bool roomAtStart = s.lastPositronActive == 0 || s.positron[s.lastPositronActive - 1] > 91;
    if (roomAtStart && s.lastPositronActive < chargeCapacity - 1) {
        s.lastPositronActive += 1;
    }
}

const ScriptStep steps[] = {
    // 1
    {nullptr, framesPast<30>, [] { scene.enableBattery1 = 1; }},
    // 2: the charges run (drawn and moved before the step tests)
    {nullptr, framesPast<400>, endSequence},
};

} // namespace

void scriptSequence8() {
    drawGoldenBands();
    gfx().lightColor(lightRed1);
    // The step the frame began with: the charges first move on step 2's first frame.
    if (scene.animationStep > 1) {
        moveShortcutCharges();
    }
    runScriptSteps(steps);
}

// Sequence 8: a coil whose charges take a straight shortcut across five windings, marked by six
// golden bands.
#include "sequences/sequence_list.h"

#include "scene/scene.h"
#include "sequences/setup_common.h"

void setupSequence8() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableGoldenWire = 0;
    s.Bat1X1 = 4;
    s.Bat1Y1 = -s.radius;
    s.Bat1Z1 = -0.5f;
    s.Bat1X2 = 4;
    s.Bat1Y2 = -2;
    s.Bat1Z2 = 0.5f;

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

void scriptSequence8() {}

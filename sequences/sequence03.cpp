// Sequence 3: a golden coil whose turns touch; the charges take a second, undrawn wire that
// climbs steeply across the turns.
#include "sequences/sequence_list.h"

#include "scene/scene.h"
#include "sequences/setup_common.h"

void setupSequence3() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableGoldenWire = 1;
    s.radius = 2.0f;
    s.Bat1X1 = 4;
    s.Bat1Y1 = -s.radius;
    s.Bat1Z1 = -0.5f;
    s.Bat1X2 = 4;
    s.Bat1Y2 = -2;
    s.Bat1Z2 = 0.5f;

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
    setupEpilogue({0, 1.50999904f, -10.6500015f, 38, -90, 0});
}

void scriptSequence3() {}

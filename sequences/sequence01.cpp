// Sequence 1: a battery and a coil of 19.75 turns around the z axis; the wire is painted, the
// charges run, bar magnets slide into the coil and up to its end.
#include "sequences/sequence_list.h"

#include "scene/scene.h"
#include "sequences/setup_common.h"

void setupSequence1() {
    Scene& s = scene;
    setupPrologue(true);

    s.radius = 2.0f;
    s.Bat1X1 = 4;
    s.Bat1Y1 = -s.radius;
    s.Bat1Z1 = -0.5f;
    s.Bat1X2 = 4;
    s.Bat1Y2 = -2;
    s.Bat1Z2 = 0.5f;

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
    setupEpilogue({0, 1.50999904f, -10.6500015f, 38, -90, 0});
}

void scriptSequence1() {}

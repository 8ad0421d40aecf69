// Sequence 2: the circuit of sequence 1 with the coil wound the other way; the wire is painted,
// the charges run and the bar magnet is shown inside the coil.
#include "sequences/sequence_list.h"

#include "scene/scene.h"
#include "sequences/setup_common.h"

void setupSequence2() {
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
    setupEpilogue({0, 1.50999904f, -10.6500015f, 38, -90, 0});
}

void scriptSequence2() {}

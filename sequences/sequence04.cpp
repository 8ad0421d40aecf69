// Sequence 4: a rotor coil split in two halves around the shaft, with its battery, between two
// fixed magnets; the rotor swings to rest, then turns on after each reversal.
#include "sequences/sequence_list.h"

#include "scene/scene.h"
#include "sequences/setup_common.h"

void setupSequence4() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableAxis = 0;
    switchOrthoOn();
    s.radius = 2.0f;
    s.Bat1X1 = 4;
    s.Bat1Y1 = 0;
    s.Bat1Z1 = -0.7f;
    s.Bat1X2 = 4;
    s.Bat1Y2 = 0;
    s.Bat1Z2 = 0.7f;
    s.maxPathCorners = 8;

    const float coilPitch = 0.5f;
    const float coilGap = 0.5f;
    const double coilBottom = coilLowerEnd(coilPitch, coilGap);
    const double rise = coilRise(coilPitch);
    PathBuilder wire = makePathBuilder(mainWire(), {s.Bat1X1, s.Bat1Y1, s.Bat1Z1});
    // The lower half winds 9.75 turns up to z ≈ −0.62, a straight piece bridges the gap for the
    // shaft, and the upper half goes on from the same angle for 10.25 turns.
    const WireRow rows[] = {
        {runDown(Axis::x, 3), snapTo(3), corner(0)},
        {runDown(Axis::z, coilBottom), snapTo(coilBottom), corner(1)},
        {runDown(Axis::x, s.radius), snapTo(s.radius), corner(2)},
        {windUp(windingAngleStep, piTimes(19.5), rise, wire.overlap), noSnap, corner(3)},
        {runUp(Axis::z, coilGap), snapTo(coilGap), corner(4)},
        {windUp(piTimes(19.5), piTimes(40), rise, wire.overlap), noSnap, corner(5)},
        {runUp(Axis::x, 3), snapTo(3), corner(6)},
        {runDown(Axis::z, s.Bat1Z2), snapTo(s.Bat1Z2), corner(7)},
        {runUp(Axis::x, s.Bat1X2), snapTo(s.Bat1X2), nothingAfter},
    };
    buildWire(wire, rows);

    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber, 90, 185);
    setupEpilogue({0, 0.96f, 60.6500015f, -46, 85.25f, 0});
}

void scriptSequence4() {}

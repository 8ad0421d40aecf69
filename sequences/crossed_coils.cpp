// The two-coil motor's set-up, shared by sequences 6, 7 and 10.
#include "sequences/crossed_coils.h"

#include "scene/path_builder.h"
#include "scene/scene.h"

void setupCrossedCoils(WireLines firstWireLines, WireLines secondWireLines) {
    Scene& s = scene;
    setupPrologue(true);

    s.enableAxis = 1;
    s.positronPlusPos = 165;
    s.positronMinusPos = 95;
    s.positronStep = 2;
    s.enableCommutator = 1;
    s.enablePath2 = 1;
    // Battery 1 marks the centres of the commutator bars; battery 2 is the supply.
    placeBattery({5.7f, 0, -0.4f}, {5.7f, 0, 0.4f});
    placeSupplyBattery();
    switchOrthoOn();
    s.maxPathCorners = 8;
    s.radius = 2.0f;
    // The fields of coil 1 (slots 0, 1) and coil 2 (slots 4, 5, turned with it), switched by the
    // commutator contacts; the stationary pair in slots 2 and 3.
    placeCoilMagnets(0, 5.1f, 0);
    placeStationaryMagnets(9.5f);
    placeCoilMagnets(4, 5.25f, 90);

    // Each coil's halves leave a gap of 2.5 on either side of the shaft.
    const float coilGap = 2.5f;
    const Point3 start{s.Bat1X1, s.Bat1Y1, s.Bat1Z1};
    PathBuilder wire1 = makePathBuilder(mainWire(), start);
    buildSplitCoilWire(wire1, coilGap, piTimes(19.5), wire1.overlap, firstWireLines);
    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber, 90, 185);

    // The second coil's lower half ends an eighth of a turn later, with a wider end margin; the
    // finished wire is turned a quarter turn so that the coil winds around the y axis.
    PathBuilder wire2 = makePathBuilder(secondWire(), start);
    buildSplitCoilWire(wire2, coilGap, piTimes(19.75), 3.5 * wire2.overlap, secondWireLines);
    spaceCharges(s.positron2, &s.lastPositronActive2, s.pathNumber2, 90, 185);
    turnPathQuarter(secondWire());

    setupEpilogue({0, 0, 190, 0, 90, 0});
}

// Sequence 7: two crossed rotor coils with the commutator; the second coil is traced, mirrored
// and traced again, and the rotor swings.
#include "sequences/sequence_list.h"

#include "scene/scene.h"
#include "sequences/setup_common.h"

namespace {

const float coilPitch = 0.5f;
const float coilGap = 2.5f;

// One coil's wire from commutator bar 1 to bar 2: the lower half winds up to `lowerHalfEnd`, a
// straight piece bridges the gap and the upper half starts again at that angle (rounded). With
// `logsCorners` every corner's count is printed as it is recorded.
void buildCoilWire(PathBuilder& wire, double lowerHalfEnd, double endMargin, bool logsCorners) {
    const Scene& s = scene;
    const double coilBottom = coilLowerEnd(coilPitch, coilGap);
    const double rise = coilRise(coilPitch);
    WireThen (*const atCorner)(int) = logsCorners ? loggedCorner : corner;
    const WireRow rows[] = {
        {runDown(Axis::x, 3), snapTo(3), atCorner(0)},
        {runDown(Axis::z, coilBottom), snapTo(coilBottom), atCorner(1)},
        {runDown(Axis::x, s.radius), snapTo(s.radius), atCorner(2)},
        {windUp(windingAngleStep, lowerHalfEnd, rise, endMargin), noSnap, atCorner(3)},
        {runUp(Axis::z, coilGap), snapTo(coilGap), atCorner(4)},
        {windUp(lowerHalfEnd, piTimes(40), rise, endMargin), noSnap, atCorner(5)},
        {runUp(Axis::x, 3), snapTo(3), atCorner(6)},
        {runDown(Axis::z, s.Bat1Z2), snapTo(s.Bat1Z2), atCorner(7)},
        {runUp(Axis::x, s.Bat1X2), noSnap, totalLine},
    };
    buildWire(wire, rows);
}

} // namespace

void setupSequence7() {
    Scene& s = scene;
    setupPrologue(true);

    s.enableSwapPolarity2 = 0;
    s.enableAxis = 1;
    s.positronPlusPos = 165;
    s.positronMinusPos = 95;
    s.positronStep = 2;
    s.enableCommutator = 1;
    s.enablePath2 = 1;
    s.Bat1X1 = 5.7f;
    s.Bat1Y1 = 0;
    s.Bat1Z1 = -0.4f;
    s.Bat1X2 = 5.7f;
    s.Bat1Y2 = 0;
    s.Bat1Z2 = 0.4f;
    s.Bat2X1 = s.Bat1X1 + 0.5f;
    s.Bat2Y1 = -2.5f;
    s.Bat2Z1 = -4.0f;
    s.Bat2X2 = s.Bat1X2 + 0.5f;
    s.Bat2Y2 = -2.5f;
    s.Bat2Z2 = 4.0f;
    s.enableBattery2 = 1;
    s.MotorRotX = 90;
    s.enableMotorRot = 0;
    s.MotorRotSpeed = 0;
    switchOrthoOn();
    s.maxPathCorners = 8;
    s.radius = 2.0f;
    // The fields of coil 1 (slots 0, 1) and coil 2 (slots 4, 5, turned with it), switched by the
    // commutator contacts; the stationary pair in slots 2 and 3.
    placeMagnet(0, 0, 0, -5.1f, 1.1f, 2.95f, 0);
    s.enableSwapMagnet[0] = 1;
    placeMagnet(1, 0, 0, 5.1f, 1.1f, 2.95f, 0);
    s.enableSwapMagnet[1] = 1;
    placeMagnet(2, 0, 0, -9.5f, 2.6f, 0.7f, 0);
    s.enableMagnet[2] = 2;
    s.enableSwapMagnet[2] = 0;
    placeMagnet(3, 0, 0, 9.5f, 2.6f, 0.7f, 0);
    s.enableMagnet[3] = 2;
    s.enableSwapMagnet[3] = 0;
    placeMagnet(4, 0, 0, -5.25f, 1.1f, 2.95f, 90);
    s.enableSwapMagnet[4] = 1;
    placeMagnet(5, 0, 0, 5.25f, 1.1f, 2.95f, 90);
    s.enableSwapMagnet[5] = 1;

    const Point3 start{s.Bat1X1, s.Bat1Y1, s.Bat1Z1};
    PathBuilder wire1 = makePathBuilder(mainWire(), start);
    buildCoilWire(wire1, piTimes(19.5), wire1.overlap, false);
    spaceCharges(s.positron, &s.lastPositronActive, s.pathNumber, 90, 185);

    // The second coil's lower half ends an eighth of a turn later, with a wider end margin; the
    // finished wire is turned a quarter turn so that the coil winds around the y axis.
    PathBuilder wire2 = makePathBuilder(secondWire(), start);
    buildCoilWire(wire2, piTimes(19.75), 3.5 * wire2.overlap, true);
    spaceCharges(s.positron2, &s.lastPositronActive2, s.pathNumber2, 90, 185);
    turnPathQuarter(secondWire());

    setupEpilogue({0, 0, 190, 0, 90, 0});
}

void scriptSequence7() {}

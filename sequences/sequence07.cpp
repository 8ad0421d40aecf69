// Sequence 7: two crossed rotor coils with the commutator; the second coil is traced, mirrored
// and traced again, and the rotor swings.
#include "sequences/sequence_list.h"

#include "frame/script.h"
#include "scene/scene.h"
#include "sequences/script_common.h"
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
    placeBattery({5.7f, 0, -0.4f}, {5.7f, 0, 0.4f});
    placeSupplyBattery();
    s.MotorRotX = 90;
    s.enableMotorRot = 0;
    s.MotorRotSpeed = 0;
    switchOrthoOn();
    s.maxPathCorners = 8;
    s.radius = 2.0f;
    // The fields of coil 1 (slots 0, 1) and coil 2 (slots 4, 5, turned with it), switched by the
    // commutator contacts; the stationary pair in slots 2 and 3.
    placeCoilMagnets(0, 5.1f, 0);
    placeStationaryMagnets(9.5f);
    placeCoilMagnets(4, 5.25f, 90);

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

namespace {

// The swing about 135 degrees: the speed changes by the single-precision 0.001 per frame.
const float speedChange = 0.001f;
const float swingCentre = 135;

// Tracing coil 2: from frame 371 the paint front moves 60 segments a frame; it reaches the end of
// the wire on frame 598 (228 strokes cover 13637 segments).
bool paintFrontRuns() {
    return scene.animationFrames > 370 && scene.paintPath2 < scene.pathNumber2;
}
void advancePaintFront() {
    if (paintFrontRuns()) {
        scene.paintPath2 += 60;
    }
}
// Tested instead of painting; the step then waits for exactly frame 740.
bool tracingDone() {
    return scene.animationFrames > 370 && scene.paintPath2 >= scene.pathNumber2 &&
           scene.animationFrames == 740;
}
void clearPaintFront() {
    scene.paintPath2 = 0;
}

// Coil 2 wound the other way: every segment of wire 2 and its corners reflected in z = 0.
void mirrorSecondWire() {
    Scene& s = scene;
    for (int i = 0; i < s.pathNumber2; i++) {
        s.path2[i].start.z = -s.path2[i].start.z;
        s.path2[i].end.z = -s.path2[i].end.z;
    }
    for (int i = 0; i < s.maxPathCorners; i++) {
        s.pathCorners2[i].z = -s.pathCorners2[i].z;
    }
}

// The raw MotorRotX is compared, without reduceAngle: it stays between about 89 and 181. A speed
// change first moves the rotor on the next frame, since the rotor turns before the script.
void brakeAboveCentre() {
    if (scene.MotorRotX >= swingCentre) {
        scene.MotorRotSpeed -= speedChange;
    }
}
void accelerateBelowCentre() {
    if (scene.MotorRotX < swingCentre) {
        scene.MotorRotSpeed += speedChange;
    }
}
bool belowCentre() {
    return scene.MotorRotX < swingCentre;
}
bool atOrAboveCentre() {
    return scene.MotorRotX >= swingCentre;
}

// Swinging back: coil 2's poles and current are set as soon as the rotor turns backwards.
void setCoilTwoSwingingBack() {
    Scene& s = scene;
    if (s.enableSwapPolarity2 != 0 && s.MotorRotSpeed < 0) {
        s.enableSwapMagnet[4] = 1;
        s.enableSwapMagnet[5] = 1;
        s.enableSwapPolarity2 = 0;
    }
}
// Swinging forward: coil 1's poles and current are set as soon as the rotor turns forwards.
void setCoilOneSwingingForward() {
    Scene& s = scene;
    if (s.enableSwapPolarity != 0 && s.MotorRotSpeed > 0) {
        s.enableSwapMagnet[0] = 1;
        s.enableSwapMagnet[1] = 1;
        s.enableSwapPolarity = 0;
    }
}

const ScriptStep steps[] = {
    // 1: trace coil 2
    {nullptr, tracingDone, clearPaintFront, advancePaintFront},
    // 2
    {nullptr, framesPast<370>, mirrorSecondWire},
    // 3: trace the mirrored coil 2
    {nullptr, tracingDone, clearPaintFront, advancePaintFront},
    // 4
    {nullptr, framesPast<370>, [] { scene.enableMotorRot = 1; }},
    // 5: from 90 the rotor speeds up to 135 and slows down strictly above it; the frame on which the speed
    // first falls below 0 puts it to 0, so that the rotor rests at about 180 and never turns back.
    {[] {
         if (scene.MotorRotX > swingCentre) {
             scene.MotorRotSpeed -= speedChange;
         } else {
             scene.MotorRotSpeed += speedChange;
         }
     },
     [] { return scene.MotorRotSpeed < 0; }, [] { scene.MotorRotSpeed = 0; }},
    // 6: resting near 180; coil 1's poles and current are set for the swing
    {nullptr, framesPast<370>,
     [] {
         scene.enableSwapMagnet[0] = 1;
         scene.enableSwapMagnet[1] = 1;
         scene.enableSwapPolarity = 0;
     }},
    // 7: falls back through 135
    {nullptr, belowCentre, nullptr, brakeAboveCentre},
    // 8: swings back up to 135
    {setCoilTwoSwingingBack, atOrAboveCentre, nullptr, accelerateBelowCentre},
    // 9: falls back through 135 again
    {setCoilOneSwingingForward, belowCentre, nullptr, brakeAboveCentre},
    // 10
    {setCoilTwoSwingingBack, atOrAboveCentre, endSequence, accelerateBelowCentre},
};

} // namespace

void scriptSequence7() {
    // Over both coils' leads, on every frame before the step tests.
    coverFirstCoilLeads();
    coverSecondCoilLeads();
    runScriptSteps(steps);
}

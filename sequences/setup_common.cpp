// The wire-table interpreter and the helpers the set-ups share.
#include "sequences/setup_common.h"

#include "draw/backend.h"

// Builds wires from tables of rows and fills the scene's magnet, battery and projection fields.
// The small functions at the top only make the values of a row; nothing reaches the PathBuilder
// until buildWire walks the table, each row going on from where the last one left the cursor. The
// placing helpers write straight into the global scene, and buildSplitCoilWire reads battery 1's
// second point and the radius from it, so those are set first.
double coilLowerEnd(float coilPitch, float coilGap) {
    return -double(coilTurns) * double(coilPitch) / 2 - double(coilGap);
}

// `turns` counts multiples of π, which are half turns of a coil: piTimes(40) is twenty full turns.
double piTimes(double turns) {
    return turns * singlePi;
}

WireOperation runDown(Axis axis, double bound) {
    return {WireOperationKind::straightRun, axis, Direction::down, bound, 0, {}};
}

WireOperation runUp(Axis axis, double bound) {
    return {WireOperationKind::straightRun, axis, Direction::up, bound, 0, {}};
}

WireOperation runUpSegments(Axis axis, int segments) {
    return {WireOperationKind::straightRunSegments, axis, Direction::up, 0, segments, {}};
}

WireOperation windUp(double firstAngle, double angleBound, double rise, double endMargin) {
    CoilWinding winding{firstAngle, double(windingAngleStep), angleBound, false, 0, rise, endMargin};
    // The winding case of buildWire passes on only `winding`, but a snap on the same row would
    // still act on the axis given here, z.
    return {WireOperationKind::winding, Axis::z, Direction::up, 0, 0, winding};
}

// The negated step makes the angle fall, so `angleBound` has to lie below `firstAngle`.
WireOperation windDown(double firstAngle, double angleBound, double rise, double endMargin) {
    CoilWinding winding{firstAngle, -double(windingAngleStep), angleBound, false, 0, rise, endMargin};
    return {WireOperationKind::winding, Axis::z, Direction::up, 0, 0, winding};
}

WireSnap snapTo(double value) {
    return {true, value};
}

WireThen corner(int k) {
    return {k, WireLog::none};
}

WireThen loggedCorner(int k) {
    return {k, WireLog::cornerCount};
}

void buildWire(PathBuilder& builder, const WireRow* rows, int rowCount) {
    for (int i = 0; i < rowCount; i++) {
        const WireRow& row = rows[i];
        const WireOperation& operation = row.operation;
        switch (operation.kind) {
        case WireOperationKind::straightRun:
            straightRun(builder, operation.axis, operation.direction, operation.bound);
            break;
        case WireOperationKind::straightRunSegments:
            straightRunSegments(builder, operation.axis, operation.direction, operation.segments);
            break;
        case WireOperationKind::winding:
            windCoil(builder, operation.winding);
            break;
        }
        // Done before the corner is recorded, so that the corner and the next row both see the
        // snapped coordinate.
        if (row.snap.snaps) {
            snapCursor(builder, operation.axis, row.snap.value);
        }
        if (row.then.log == WireLog::cornerCount) {
            logCornerCount(builder, row.then.corner);
        } else if (row.then.log == WireLog::totalCount) {
            logTotalCount(builder);
        }
        // Corner 0 is a real corner, so only a negative number means none, as in totalLine and
        // nothingAfter.
        if (row.then.corner >= 0) {
            recordCorner(builder, row.then.corner);
        }
    }
}

void buildSplitCoilWire(PathBuilder& wire, float coilGap, double lowerHalfEnd, double endMargin,
                        WireLines lines) {
    const Scene& s = scene;
    const float coilPitch = 0.5f;
    // For a gap of 1 this is −20 · 0.5 / 2 − 1 = −6.
    const double coilBottom = coilLowerEnd(coilPitch, coilGap);
    const double rise = coilRise(coilPitch);
    // Only the log lines depend on `lines`; the same corners 0 to 7 are recorded in each case.
    WireThen (*const atCorner)(int) = lines == WireLines::cornersAndTotal ? loggedCorner : corner;
    const WireThen atEnd = lines == WireLines::none ? nothingAfter : totalLine;
    // The bounds are read from the scene here, once. The second winding takes up the angle at
    // which the first was bounded, so the halves share the coil's 40π: with `lowerHalfEnd` at 20π
    // each gets ten turns.
    const WireRow rows[] = {
        {runDown(Axis::x, 3), snapTo(3), atCorner(0)},
        {runDown(Axis::z, coilBottom), snapTo(coilBottom), atCorner(1)},
        {runDown(Axis::x, s.radius), snapTo(s.radius), atCorner(2)},
        {windUp(windingAngleStep, lowerHalfEnd, rise, endMargin), noSnap, atCorner(3)},
        {runUp(Axis::z, coilGap), snapTo(coilGap), atCorner(4)},
        {windUp(lowerHalfEnd, piTimes(40), rise, endMargin), noSnap, atCorner(5)},
        {runUp(Axis::x, 3), snapTo(3), atCorner(6)},
        {runDown(Axis::z, s.Bat1Z2), snapTo(s.Bat1Z2), atCorner(7)},
        {runUp(Axis::x, s.Bat1X2), snapTo(s.Bat1X2), atEnd},
    };
    buildWire(wire, rows);
}

void switchOrthoOn() {
    scene.enableOrtho = 1;
    resizeGLScene(1920, 1080);
}

void placeMagnet(int slot, float x, float y, float z, float size, float length, float turn) {
    scene.MagnetX[slot] = x;
    scene.MagnetY[slot] = y;
    scene.MagnetZ[slot] = z;
    scene.MagnetD[slot] = size;
    scene.MagnetL[slot] = length;
    scene.MagnetRot[slot] = turn;
}

// Takes two slots in a row. A `slot` of 1, 2 or 3 would overlap slots 2 and 3 of
// placeStationaryMagnets, and the later call would overwrite the earlier one's values.
void placeCoilMagnets(int slot, float distance, float turn) {
    Scene& s = scene;
    placeMagnet(slot, 0, 0, -distance, 1.1f, 2.95f, turn);
    s.enableSwapMagnet[slot] = 1;
    placeMagnet(slot + 1, 0, 0, distance, 1.1f, 2.95f, turn);
    s.enableSwapMagnet[slot + 1] = 1;
}

void placeStationaryMagnets(float distance) {
    Scene& s = scene;
    placeMagnet(2, 0, 0, -distance, 2.6f, 0.7f, 0);
    s.enableMagnet[2] = 2;
    s.enableSwapMagnet[2] = 0;
    placeMagnet(3, 0, 0, distance, 2.6f, 0.7f, 0);
    s.enableMagnet[3] = 2;
    s.enableSwapMagnet[3] = 0;
}

void placeBattery(const Point3& first, const Point3& second) {
    Scene& s = scene;
    s.Bat1X1 = first.x;
    s.Bat1Y1 = first.y;
    s.Bat1Z1 = first.z;
    s.Bat1X2 = second.x;
    s.Bat1Y2 = second.y;
    s.Bat1Z2 = second.z;
}

void placeSupplyBattery() {
    Scene& s = scene;
    // The x values are copied at the time of the call, so moving battery 1 afterwards leaves
    // battery 2 where it is.
    s.Bat2X1 = s.Bat1X1 + 0.5f;
    s.Bat2Y1 = -2.5f;
    s.Bat2Z1 = -4.0f;
    s.Bat2X2 = s.Bat1X2 + 0.5f;
    s.Bat2Y2 = -2.5f;
    s.Bat2Z2 = 4.0f;
    s.enableBattery2 = 1;
}

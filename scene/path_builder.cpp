// The wire path builder and the set-up prologue and epilogue.
#include "scene/path_builder.h"

#include "scene/log.h"

#include <cmath> // Required for: cos, sin

namespace {

float& coordinate(Point3& point, Axis axis) {
    switch (axis) {
    case Axis::x:
        return point.x;
    case Axis::y:
        return point.y;
    default:
        return point.z;
    }
}

// One straight segment from the cursor, which moves one step. Each of the three values is
// rounded to single precision as it is formed, the end from the already rounded cursor: the
// drift this leaves decides where a run stops.
void appendStraightSegment(PathBuilder& builder, Axis axis, Direction direction) {
    // This is a reference into the cursor, while start and end are copies, so the assignments to c
    // move the builder itself. Going down from 1.0 with a step of 0.1 and an overlap of 0.02,
    // start becomes 1.02, the cursor 0.9 and end 0.88: neighbouring segments overlap, but the
    // cursor advances by the bare step.
    float& c = coordinate(builder.cursor, axis);
    Point3 start = builder.cursor;
    Point3 end = builder.cursor;
    if (direction == Direction::down) {
        coordinate(start, axis) = c + builder.overlap;
        c = c - scene.pathStep;
        coordinate(end, axis) = c - builder.overlap;
    } else {
        coordinate(start, axis) = c - builder.overlap;
        c = c + scene.pathStep;
        coordinate(end, axis) = c + builder.overlap;
    }
    appendSegment(builder, start, end, true);
}

// Every point of the wire's segments and of its first maxPathCorners corners.
template <typename Turn> void turnWirePoints(const WirePath& wire, Turn turn) {
    for (int i = 0; i < *wire.count; i++) {
        turn(wire.segments[i].start);
        turn(wire.segments[i].end);
    }
    // Corners have no count of their own here, so the whole range is turned, recorded or not.
    for (int k = 0; k < scene.maxPathCorners; k++) {
        turn(wire.corners[k]);
    }
}

} // namespace

WirePath mainWire() {
    // The wire holds pointers into the scene, so a builder that appends to it changes the scene's
    // segments and count directly.
    return {scene.path, &scene.pathNumber, scene.pathCorners, "pathNumber"};
}

WirePath secondWire() {
    return {scene.path2, &scene.pathNumber2, scene.pathCorners2, "pathNumber2"};
}

WirePath thirdWire() {
    return {scene.path3, &scene.pathNumber3, scene.pathCorners3, "pathNumber3"};
}

PathBuilder makePathBuilder(const WirePath& target, const Point3& start) {
    PathBuilder builder;
    builder.cursor = start;
    builder.target = target;
    builder.twin = {nullptr, nullptr, nullptr, nullptr};
    return builder;
}

PathBuilder makePathBuilder(const WirePath& target, const WirePath& twin, const Point3& start) {
    PathBuilder builder = makePathBuilder(target, start);
    builder.twin = twin;
    return builder;
}

void appendSegment(PathBuilder& builder, const Point3& start, const Point3& end, bool fromStraightRun) {
    builder.target.segments[*builder.target.count] = {start, end};
    (*builder.target.count)++;
    // The twin receives straight segments only; windCoil passes false, so after a coil the two
    // counts differ.
    if (fromStraightRun && builder.twin.segments != nullptr) {
        builder.twin.segments[*builder.twin.count] = {start, end};
        (*builder.twin.count)++;
    }
}

int straightRun(PathBuilder& builder, Axis axis, Direction direction, double bound) {
    int appended = 0;
    // The bound is tested before each step, so a cursor already on it appends nothing, and the
    // last step may pass it by less than one step: from 1.0 down to 0.75 in steps of 0.1, three
    // segments leave the cursor near 0.7.
    while (direction == Direction::down ? coordinate(builder.cursor, axis) > bound
                                        : coordinate(builder.cursor, axis) < bound) {
        appendStraightSegment(builder, axis, direction);
        appended++;
    }
    return appended;
}

void straightRunSegments(PathBuilder& builder, Axis axis, Direction direction, int segments) {
    for (int i = 0; i < segments; i++) {
        appendStraightSegment(builder, axis, direction);
    }
}

// Moves the cursor without appending a segment, which replaces a run's overshoot and rounding
// drift by an exact coordinate.
void snapCursor(PathBuilder& builder, Axis axis, double value) {
    coordinate(builder.cursor, axis) = float(value);
}

int windCoil(PathBuilder& builder, const CoilWinding& winding) {
    const double r = scene.radius;
    // The sign makes the end margin lengthen a segment in the direction of winding, whichever way
    // the angle runs.
    const double side = winding.angleStep > 0 ? 1.0 : -1.0;
    // The angle is stored and accumulated in single precision; a double accumulator winds one
    // segment more in the first sequence's coil and shifts every later corner.
    float theta = float(winding.firstAngle);
    int appended = 0;
    for (;;) {
        bool goesOn;
        // Stopping at a height ignores the angle bound and depends on the rise lifting the cursor
        // with each segment.
        if (winding.stopsAtHeight) {
            goesOn = builder.cursor.z < winding.topHeight;
        } else if (winding.angleStep > 0) {
            goesOn = theta < winding.angleBound;
        } else {
            goesOn = theta > winding.angleBound;
        }
        if (!goesOn) {
            break;
        }
        // Cosines, sines, products and the rise in double; only the stored values are rounded.
        const double endAngle = double(theta) + side * winding.endMargin;
        const Point3 end{float(r * cos(endAngle)), float(r * sin(endAngle)),
                         float(double(builder.cursor.z) + winding.rise)};
        appendSegment(builder, builder.cursor, end, false);
        // The cursor goes to the angle without the margin, so the next segment starts a little
        // before this one's end. With a first angle of 0, a step of 0.1 and a margin of 0.02, the
        // first segment ends at 0.02 and the second runs from 0 to 0.12. The first one starts
        // wherever the cursor stood before the coil.
        builder.cursor = {float(r * cos(double(theta))), float(r * sin(double(theta))), end.z};
        theta = float(double(theta) + winding.angleStep);
        appended++;
    }
    return appended;
}

double coilRise(float coilPitch) {
    // Half the pitch is shared out over the quotient in brackets: if that were 100, a pitch of 1
    // would rise 0.005 a segment.
    return double(coilPitch) / (singleTwoPi / double(windingAngleParameter)) / 2;
}

void recordCorner(PathBuilder& builder, int corner) {
    builder.target.corners[corner] = builder.cursor;
}

void logCornerCount(const PathBuilder& builder, int corner) {
    logLine("%s at corner %d = %d\n", builder.target.countName, corner, *builder.target.count);
}

void logTotalCount(const PathBuilder& builder) {
    logLine("%s=%d\n", builder.target.countName, *builder.target.count);
}

void turnPathQuarter(const WirePath& wire) {
    // Swapping and negating turns the points without any rounding: (0, 1, 0) becomes (0, 0, -1),
    // which is the direction of a negative angle in turnPathAboutX.
    turnWirePoints(wire, [](Point3& p) {
        const float y = p.y;
        p.y = p.z;
        p.z = -y;
    });
}

void turnPathAboutX(const WirePath& wire, double angleDegrees) {
    const double angle = angleDegrees * singlePi / 180;
    const double c = cos(angle);
    const double s = sin(angle);
    turnWirePoints(wire, [c, s](Point3& p) {
        // Both old values are copied first, since the new z still needs the old y. A positive
        // angle turns +y towards +z.
        const double y = p.y;
        const double z = p.z;
        p.y = float(y * c - z * s);
        p.z = float(y * s + z * c);
    });
}

void spaceCharges(int* charges, int* counter, int count, int firstGap, int spacing) {
    int written = 0;
    // Positions are written from the highest down and stay above 0: a count of 10, a first gap of
    // 2 and a spacing of 3 give 8, 5 and 2, and a counter of 3. A count no larger than the gap
    // writes none. The spacing must be positive for the loop to end.
    for (int k = count - firstGap; k > 0; k -= spacing) {
        charges[written] = k;
        written++;
    }
    *counter = written;
}

void setupPrologue(bool clearsCharges) {
    Scene& s = scene;
    s.animationStep = 1;
    s.animationFrames = 0;
    s.enableBattery1 = 0;
    s.enablePositrons = 0;
    s.enablePositronMovement = 0;
    s.enableMagnet[0] = 0;
    // The radius is reset only together with the charges; otherwise both carry over from before.
    // As windCoil reads the radius from the scene, this has to run before any coil is wound.
    if (clearsCharges) {
        for (int i = 0; i < 100; i++) {
            s.positron[i] = 0;
        }
        s.lastPositronActive = 0;
        s.radius = 2.0f;
    }
}

void setupEpilogue(const CameraPose& pose) {
    placeCamera(pose.translateX, pose.translateY, pose.translateZ, pose.rotX, pose.rotY, pose.rotZ);
}

// The wire path builder: walks a cursor through space and appends the straight pieces of the
// wires (straight runs and coil windings), records their corners and logs their counts; also the
// prologue and epilogue that every sequence's set-up shares.
#pragma once

#include "scene/scene.h"

// π and 2π rounded to single precision and widened: every bound, rise and turn is computed
// from these in double precision, and the segment counts depend on it.
constexpr double singlePi = double(3.14159265358979323846f);
constexpr double singleTwoPi = double(6.28318530717958647692f);

// The angle parameter of the windings (single precision): the ordinary angle step is half of it,
// 0.00999999978 radians.
constexpr float windingAngleParameter = 0.02f;
constexpr float windingAngleStep = windingAngleParameter / 2;

// One wire of the scene: its segments, segment count and corner table, and the name of its count
// in the log lines ("pathNumber", "pathNumber2", "pathNumber3").
struct WirePath {
    PathSegment* segments;
    int* count;
    Point3* corners;
    const char* countName;
};

WirePath mainWire();   // path, pathNumber, pathCorners
WirePath secondWire(); // path2, pathNumber2, pathCorners2
WirePath thirdWire();  // path3, pathNumber3, pathCorners3

enum class Axis { x, y, z };
enum class Direction { down, up };

// The builder's state while a set-up runs.
struct PathBuilder {
    Point3 cursor{};   // where the next segment begins
    WirePath target{}; // receives every segment
    WirePath twin{};   // receives a copy of every straight-run segment; no twin when null
    // Straight segments reach this far past both ends; winding segments, this angle (radians)
    // past their far end.
    float overlap = 0.0025f;
};

// A builder on `target` (and `twin`) with its cursor at `start`.
PathBuilder makePathBuilder(const WirePath& target, const Point3& start);
PathBuilder makePathBuilder(const WirePath& target, const WirePath& twin, const Point3& start);

// Writes (start, end) at the end of the target and, for a straight run with a twin, of the twin.
void appendSegment(PathBuilder& builder, const Point3& start, const Point3& end, bool fromStraightRun);

// Segments parallel to `axis`, one `pathStep` each, while the cursor's coordinate is beyond
// `bound` on the near side (strict test); returns the number appended.
int straightRun(PathBuilder& builder, Axis axis, Direction direction, double bound);
// Exactly `segments` segments, each formed as in straightRun.
void straightRunSegments(PathBuilder& builder, Axis axis, Direction direction, int segments);
// Sets one coordinate of the cursor, rounded to single precision.
void snapCursor(PathBuilder& builder, Axis axis, double value);

// One winding of a helix of radius `radius` around the z axis.
struct CoilWinding {
    double firstAngle;  // θ1, radians; rounded to single precision when the winding starts
    double angleStep;   // Δθ, added to the single-precision angle; its sign is the direction
    double angleBound;  // angle stop: θ < bound while Δθ > 0, θ > bound while Δθ < 0
    bool stopsAtHeight; // height stop instead: wind while the cursor's z is below `topHeight`
    float topHeight;    // z of the height stop
    double rise;        // z added per segment, whichever the direction
    double endMargin;   // angle by which each segment reaches past the next vertex
};

// Appends one segment per angle step and leaves the cursor on the last vertex; returns the
// number appended. Windings never go to the twin.
int windCoil(PathBuilder& builder, const CoilWinding& winding);

// Rise per angle step of a coil that climbs one pitch per turn at the ordinary angle step:
// coilPitch / (2π / 0.02) / 2, in double precision.
double coilRise(float coilPitch);

// Stores the cursor in entry `corner` of the target's corner table.
void recordCorner(PathBuilder& builder, int corner);
// "pathNumber at corner %d = %d\n" (or pathNumber2 ...) with the target's count.
void logCornerCount(const PathBuilder& builder, int corner);
// "pathNumber=%d\n" (or pathNumber2=, pathNumber3=) with the target's count.
void logTotalCount(const PathBuilder& builder);

// A quarter turn about the x axis, (x, y, z) -> (x, z, -y), of every segment of `wire` and of
// its first `maxPathCorners` corners.
void turnPathQuarter(const WirePath& wire);
// A turn by `angleDegrees` about the x axis of the same points: y' = y·c − z·s, z' = y·s + z·c in
// double precision, with c and s of the angle taken through the single-precision π.
void turnPathAboutX(const WirePath& wire, double angleDegrees);

// Fills `charges` with count − firstGap, then every `spacing` segments less, while above 0;
// stores the number written in `counter`.
void spaceCharges(int* charges, int* counter, int count, int firstGap, int spacing);

// A camera pose: translation, then the rotations about x, y and z in degrees.
struct CameraPose {
    float translateX, translateY, translateZ;
    float rotX, rotY, rotZ;
};

// The prologue of every set-up: step 1, clock 0, battery and charges off, magnet slot 0 off;
// with `clearsCharges`, also the first 100 entries of `positron`, its counter and `radius`.
void setupPrologue(bool clearsCharges);
// The epilogue of every set-up: the camera at `pose`, at rest.
void setupEpilogue(const CameraPose& pose);

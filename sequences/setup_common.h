// What the twelve set-ups share beyond the prologue and epilogue: the coil constants, the wire
// tables (one row per step of a wire, read by buildWire), the split rotor coil's wire, the battery
// points, the magnet slots and the switch to the combined orthographic projection.
#pragma once

#include "scene/path_builder.h"

// Every coil of the set-ups has 20 turns; its pitch, gap and the angle parameter are
// single-precision constants, widened where a bound is computed from them.
constexpr float coilTurns = 20;

// z of the lower end of a coil of `coilPitch` centred on z = 0 below a gap of `coilGap`:
// −coilTurns·coilPitch/2 − coilGap, in double precision.
double coilLowerEnd(float coilPitch, float coilGap);
// The angle `turns`·π (for example 39.5π), in double precision from the single-precision π.
double piTimes(double turns);

// What a row of a wire table appends.
enum class WireOperationKind { straightRun, straightRunSegments, winding };

struct WireOperation {
    WireOperationKind kind;
    Axis axis;           // runs
    Direction direction; // runs
    double bound;        // straightRun: the stop bound
    int segments;        // straightRunSegments: how many
    CoilWinding winding; // winding
};

// Where the row puts the cursor afterwards: one coordinate (the run's axis), or nowhere.
struct WireSnap {
    bool snaps;
    double value;
};

enum class WireLog { none, cornerCount, totalCount };

// What follows the row: a corner record (corner −1 for none) and a log line.
struct WireThen {
    int corner;
    WireLog log;
};

// One row of a wire table, as the set-up's tables give it: operation, snap, then.
struct WireRow {
    WireOperation operation;
    WireSnap snap;
    WireThen then;
};

WireOperation runDown(Axis axis, double bound);
WireOperation runUp(Axis axis, double bound);
WireOperation runUpSegments(Axis axis, int segments);
// A winding at the ordinary angle step, upwards (θ < bound) or downwards (θ > bound).
WireOperation windUp(double firstAngle, double angleBound, double rise, double endMargin);
WireOperation windDown(double firstAngle, double angleBound, double rise, double endMargin);

WireSnap snapTo(double value);
constexpr WireSnap noSnap{false, 0};

WireThen corner(int k);       // recordCorner k
WireThen loggedCorner(int k); // "... at corner k = %d", then recordCorner k
constexpr WireThen totalLine{-1, WireLog::totalCount};
constexpr WireThen nothingAfter{-1, WireLog::none};

// Runs the rows in order: operation, snap, log line, corner record.
void buildWire(PathBuilder& builder, const WireRow* rows, int rowCount);
template <int N> void buildWire(PathBuilder& builder, const WireRow (&rows)[N]) {
    buildWire(builder, rows, N);
}

// The lines a wire prints as it is built: none, its total ("pathNumber=%d"), or also the count at
// every corner as it is recorded ("pathNumber at corner k = %d").
enum class WireLines { none, total, cornersAndTotal };

// The wire of a rotor coil of coilTurns turns at pitch 0.5 split into two halves around the shaft,
// from battery 1's first point (where `wire` starts) to its second. It runs along x to 3
// (corner 0), down to the coil's lower end (1) and in to `radius` (2); the lower half winds from
// angle 0.01 up to `lowerHalfEnd` (3); a straight piece bridges the gap up to z = coilGap (4); the
// upper half starts again at `lowerHalfEnd` rounded to single precision and winds up to 40π (5);
// the wire goes out to x = 3 (6), along z to Bat1Z2 (7) and out to Bat1X2. Both windings reach
// `endMargin` past each vertex.
void buildSplitCoilWire(PathBuilder& wire, float coilGap, double lowerHalfEnd, double endMargin,
                        WireLines lines);

// Magnet slot `slot` at (x, y, z) with size `MagnetD`, signed length `MagnetL` and turn `MagnetRot`
// (degrees about x); its state and pole flag are left as they are.
void placeMagnet(int slot, float x, float y, float z, float size, float length, float turn);

// Battery 1's two points, (Bat1X1, Bat1Y1, Bat1Z1) and (Bat1X2, Bat1Y2, Bat1Z2): the battery's
// ends, or the centres of the commutator bars where a commutator feeds the rotor.
void placeBattery(const Point3& first, const Point3& second);
// Battery 2, the fixed supply beside the commutator, shown: its points 0.5 beyond battery 1's in x
// (6.2 for bars at 5.7), at y = −2.5 and z = −4 and 4. Battery 1 is placed first.
void placeSupplyBattery();

// The bar magnets that stand for a coil's field: slots `slot` and `slot` + 1 at z = −distance and
// +distance (size 1.1, length 2.95), turned by `turn` degrees about x with the coil, poles swapped.
// Their states are left to the script or to the commutator.
void placeCoilMagnets(int slot, float distance, float turn);
// The stationary pair beyond the coil ends: slots 2 and 3 at z = −distance and +distance (size 2.6,
// length 0.7), in state 2, which stays put while the rotor turns, with plain poles.
void placeStationaryMagnets(float distance);

// enableOrtho on, and the projection rebuilt for the full-screen size so that it takes effect.
void switchOrthoOn();

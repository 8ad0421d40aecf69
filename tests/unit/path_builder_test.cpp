// The wire path builder: how runs and windings step, round and stop, what the twin receives,
// the turns, the charge spacing and the log lines.
#include "scene/path_builder.h"
#include "scene/scene.h"

#include <gtest/gtest.h>

#include <cmath>   // Required for: cos, sin
#include <cstring> // Required for: memcmp
#include <string>  // Required for: captured output

namespace {

// Lets one loop check a run along any axis and, with the other two axes, that nothing moved
// sideways.
float coordinateOf(const Point3& p, Axis axis) {
    return axis == Axis::x ? p.x : axis == Axis::y ? p.y : p.z;
}

class PathBuilderTest : public ::testing::Test {
  protected:
    // The builders append to the global scene, so counts would add up from test to test; tests
    // that loop over a table call resetScene again for each case.
    void SetUp() override { resetScene(); }
};

struct RunCase {
    const char* name;
    Axis axis;
    Direction direction;
    Point3 start;
    // A double, so a bound written as a float keeps its single-precision value when the float
    // cursor is compared with it.
    double bound;
    int segments;
};

// Straight runs: count, where the cursor stops, the form of every segment. The y run is strict on
// purpose: the single-precision drift carries it one step past −0.025.
TEST_F(PathBuilderTest, StraightRunsStepRoundAndStop) {
    // The counts follow from the step of 0.025: 1 / 0.025 = 40 and 4.5 / 0.025 = 180, while 3.0096
    // / 0.025 = 120.4 needs a 121st step to pass the bound. The y run would need 1.975 / 0.025 =
    // 79, and drift adds one.
    const RunCase cases[] = {
        {"x down 4 to 3", Axis::x, Direction::down, {4, -2, -0.5f}, 3, 40},
        {"z down -0.5 to -5", Axis::z, Direction::down, {3, -2, -0.5f}, -5, 180},
        {"y up -2 below -0.025, one step of drift", Axis::y, Direction::up, {2, -2, -5}, -0.025f, 80},
        {"x up from the circle to 3", Axis::x, Direction::up, {-0.0096f, -2, 4.87f}, 3, 121},
        {"already at its bound", Axis::x, Direction::down, {3, -2, -0.5f}, 3, 0},
        {"already beyond its bound", Axis::z, Direction::up, {3, 0, 1}, 0.5, 0},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetScene();
        PathBuilder builder = makePathBuilder(mainWire(), c.start);
        EXPECT_EQ(straightRun(builder, c.axis, c.direction, c.bound), c.segments);
        ASSERT_EQ(scene.pathNumber, c.segments);

        const float sign = c.direction == Direction::up ? 1.0f : -1.0f;
        const float step = scene.pathStep;
        // The test walks a float cursor of its own with the same additions as the builder, so the
        // values can be compared exactly, drift included.
        float cursor = coordinateOf(c.start, c.axis);
        float previous = cursor;
        for (int i = 0; i < c.segments; i++) {
            const PathSegment& segment = scene.path[i];
            // Each value rounded as it is formed, the end from the already rounded cursor.
            EXPECT_EQ(coordinateOf(segment.start, c.axis), cursor - sign * 0.0025f);
            // Keeps the value before the last step, which must still lie short of the bound.
            previous = cursor;
            cursor = cursor + sign * step;
            EXPECT_EQ(coordinateOf(segment.end, c.axis), cursor + sign * 0.0025f);
            for (Axis other : {Axis::x, Axis::y, Axis::z}) {
                if (other != c.axis) {
                    EXPECT_EQ(coordinateOf(segment.start, other), coordinateOf(c.start, other));
                    EXPECT_EQ(coordinateOf(segment.end, other), coordinateOf(c.start, other));
                }
            }
        }
        EXPECT_EQ(coordinateOf(builder.cursor, c.axis), cursor);
        // A run without segments has no previous step: its start is already at or past the bound,
        // so the second check would fail.
        if (c.segments > 0) {
            // The cursor is the first stepped value at or beyond the bound.
            EXPECT_TRUE(c.direction == Direction::up ? cursor >= c.bound : cursor <= c.bound);
            EXPECT_TRUE(c.direction == Direction::up ? previous < c.bound : previous > c.bound);
        }
        // Segments span 0.03 and overlap their neighbours by 0.005.
        for (int i = 0; i + 1 < c.segments; i++) {
            // Near 5 neighbouring floats are about 5e-7 apart, so a difference of rounded ends can
            // only be checked within a small tolerance.
            const float span =
                coordinateOf(scene.path[i].end, c.axis) - coordinateOf(scene.path[i].start, c.axis);
            const float overlap =
                coordinateOf(scene.path[i].end, c.axis) - coordinateOf(scene.path[i + 1].start, c.axis);
            EXPECT_NEAR(span, sign * 0.03f, 2e-6);
            EXPECT_NEAR(overlap, sign * 0.005f, 2e-6);
        }

        // The snap applies whether or not the run appended anything.
        snapCursor(builder, c.axis, c.bound);
        // The snap can also move the cursor backwards: the run that starts at z = 1 with an upper
        // bound of 0.5 appends nothing, yet ends at 0.5.
        EXPECT_EQ(coordinateOf(builder.cursor, c.axis), float(c.bound));
    }
}

TEST_F(PathBuilderTest, ExactRunOfGivenLength) {
    PathBuilder builder = makePathBuilder(mainWire(), {1, 1, -1});
    // Takes a count instead of a bound, so rounding drift cannot add or drop a segment; 70 steps
    // from -1 end near 0.75.
    straightRunSegments(builder, Axis::z, Direction::up, 70);
    EXPECT_EQ(scene.pathNumber, 70);
    EXPECT_NEAR(builder.cursor.z, -1 + 70 * 0.025, 1e-5);
    EXPECT_EQ(scene.path[0].start.z, -1.0025f);
}

// The twin receives a copy of every straight segment and no winding segment.
TEST_F(PathBuilderTest, TwinReceivesStraightRunsOnly) {
    // With two wires given, the first is the wire being built and the second is its twin.
    PathBuilder builder = makePathBuilder(mainWire(), secondWire(), {3, 0, 0});
    straightRun(builder, Axis::x, Direction::down, 2);
    CoilWinding winding{windingAngleStep, windingAngleStep, 1, false, 0, 0.001, builder.overlap};
    const int wound = windCoil(builder, winding);
    // Comes after the winding on purpose: the twin has to go on from its own count, 40, while the
    // main wire goes on from 40 + wound.
    const int climbed = straightRun(builder, Axis::z, Direction::up, 0.5);

    // Without these two checks a winding or climb of no segments would let the comparisons below
    // pass without testing anything.
    EXPECT_GT(wound, 0);
    EXPECT_GT(climbed, 0);
    ASSERT_EQ(scene.pathNumber2, 40 + climbed);
    ASSERT_EQ(scene.pathNumber, 40 + wound + climbed);
    for (int i = 0; i < 40; i++) {
        // Compares the bytes, so the twin's segment has to be identical and not merely close.
        EXPECT_EQ(0, memcmp(&scene.path[i], &scene.path2[i], sizeof(PathSegment))) << i;
    }
    for (int j = 0; j < climbed; j++) {
        EXPECT_EQ(0, memcmp(&scene.path[40 + wound + j], &scene.path2[40 + j], sizeof(PathSegment))) << j;
    }
}

struct WindingCase {
    const char* name;
    CoilWinding winding;
    Point3 start;
    int segments;
};

// Windings: the first segment starts at the cursor, every end reaches the margin past the next
// vertex in the direction of travel, z climbs by the rise whichever the direction, and the cursor
// is left on the last vertex.
TEST_F(PathBuilderTest, WindingsStepAlongTheHelix) {
    // Has to agree with the radius in the freshly reset scene, since the expected vertices below
    // are computed from it.
    const double r = 2;
    const double rise = 0.000795774676;
    // The stops are strict. Angles 0.01 to 0.09 lie below 0.095, giving 9; 0.095 down to 0.005
    // gives 10; 1 to 1.03 gives 4. The height stop compares z before each segment: 0, 0.1, 0.2 and
    // 0.3 are below 0.35, so 4 segments end at z = 0.4.
    const WindingCase cases[] = {
        {"up to 0.095", {windingAngleStep, windingAngleStep, 0.095, false, 0, rise, 0.0025f}, {2, 0, -5}, 9},
        // Stops at the last positive angle, 0.005: x just below r, y just above 0.
        {"down to 0", {0.095, -windingAngleStep, 0, false, 0, rise, 0.0025f}, {1.9, 0.2f, 1}, 10},
        {"wide margin", {1, windingAngleStep, 1.035, false, 0, rise, 3.5 * 0.0025f}, {1, 1.6f, 0}, 4},
        {"height stop", {0, 0.1, 0, true, 0.35f, 0.1, 0.0025f}, {2, 0, 0}, 4},
    };
    for (const WindingCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetScene();
        PathBuilder builder = makePathBuilder(mainWire(), c.start);
        EXPECT_EQ(windCoil(builder, c.winding), c.segments);
        ASSERT_EQ(scene.pathNumber, c.segments);
        // Some of the starts lie off the circle of radius 2, such as (1.9, 0.2), so this shows
        // that the coil joins on to wherever the previous run stopped.
        EXPECT_EQ(scene.path[0].start.x, c.start.x);
        EXPECT_EQ(scene.path[0].start.y, c.start.y);
        EXPECT_EQ(scene.path[0].start.z, c.start.z);

        // The margin is an angle added in the direction of travel, so a winding that runs down
        // needs it subtracted.
        const double side = c.winding.angleStep > 0 ? 1 : -1;
        float theta = float(c.winding.firstAngle);
        float z = c.start.z;
        for (int i = 0; i < c.segments; i++) {
            const PathSegment& segment = scene.path[i];
            // The float angle is widened and the margin added in double; only the finished
            // coordinate is rounded. Rounding the sum earlier could change the last bit and break
            // the exact comparisons.
            const double endAngle = double(theta) + side * c.winding.endMargin;
            z = float(double(z) + c.winding.rise);
            EXPECT_EQ(segment.end.x, float(r * cos(endAngle)));
            EXPECT_EQ(segment.end.y, float(r * sin(endAngle)));
            EXPECT_EQ(segment.end.z, z);
            // The next segment starts on the vertex itself, without the margin, so neighbours
            // overlap by the margin.
            if (i + 1 < c.segments) {
                EXPECT_EQ(scene.path[i + 1].start.x, float(r * cos(double(theta))));
                EXPECT_EQ(scene.path[i + 1].start.y, float(r * sin(double(theta))));
                EXPECT_EQ(scene.path[i + 1].start.z, z);
            }
            // The angle stays on the last vertex after the final segment, because the cursor is
            // compared with that vertex below.
            if (i + 1 < c.segments) {
                theta = float(double(theta) + c.winding.angleStep);
            }
        }
        EXPECT_EQ(builder.cursor.x, float(r * cos(double(theta))));
        EXPECT_EQ(builder.cursor.y, float(r * sin(double(theta))));
        EXPECT_EQ(builder.cursor.z, z);
    }

    // The down-winding's cursor, at angle 0.005.
    resetScene();
    PathBuilder down = makePathBuilder(mainWire(), {2, 0, 0});
    // Uses the second table entry, so the order of the table matters. Nine steps of 0.01 down from
    // 0.095 leave 0.005, where x is about 1.999975 and y about 0.01.
    windCoil(down, cases[1].winding);
    EXPECT_LT(down.cursor.x, 2.0f);
    EXPECT_GT(down.cursor.x, 1.9999f);
    EXPECT_GT(down.cursor.y, 0.0f);
    EXPECT_NEAR(down.cursor.y, 0.01, 1e-6);
}

// Sequence 1's coil: 12408 segments with the angle accumulated in single precision, as required;
// a double accumulator would pass 12409 angles through the same test.
TEST_F(PathBuilderTest, SinglePrecisionAngleAccumulationDecidesTheWindingCount) {
    // At angles from 64 to 128 neighbouring floats are about 7.6e-6 apart, so adding 0.01 rounds
    // at nearly every step, and over thousands of steps the drift brings the bound one segment
    // sooner.
    const double bound = 39.5 * singlePi;
    PathBuilder builder = makePathBuilder(mainWire(), {2, 0, -5});
    CoilWinding winding{windingAngleStep, windingAngleStep, bound, false, 0, coilRise(0.5f), builder.overlap};
    EXPECT_EQ(windCoil(builder, winding), 12408);
    // The bound, 39.5 times pi, points to (0, -2); the last vertex falls about 0.0048 short of it,
    // which gives the small negative x.
    EXPECT_NEAR(builder.cursor.x, -0.00963, 5e-6);
    EXPECT_NEAR(builder.cursor.y, -1.99998, 5e-6);
    // Height accumulates in single precision too: exact sums would end near 4.87397, well outside
    // the tolerance.
    EXPECT_NEAR(builder.cursor.z, 4.87435, 5e-6);

    int doubleCount = 0;
    // Adds the same float step, merely widened, so the accumulator's precision is the only
    // difference from the builder.
    for (double theta = windingAngleStep; theta < bound; theta += double(windingAngleStep)) {
        doubleCount++;
    }
    EXPECT_EQ(doubleCount, 12409);
}

// Rises and bounds in double precision from the single-precision constants and π.
TEST_F(PathBuilderTest, RisesAndBoundsComeFromSinglePrecisionConstants) {
    EXPECT_EQ(singlePi, 3.1415927410125732);
    EXPECT_EQ(singleTwoPi, 6.2831854820251465);
    // One turn climbs the given height, so a step climbs 0.5 * 0.01 / (2 * pi), about 0.00079577.
    EXPECT_NEAR(coilRise(0.5f), 0.000795774676, 5e-13);
    EXPECT_NEAR(coilRise(0.35f), 0.000557042263, 5e-13);
    EXPECT_EQ(windingAngleStep, 0.00999999978f);
    EXPECT_NEAR(39.5 * singlePi, 124.092913, 5e-7);
    EXPECT_EQ(float(39.5 * singlePi - windingAngleStep), 124.082916f);
    EXPECT_EQ(float(19.5 * singlePi), 61.2610588f);
    EXPECT_EQ(float(19.75 * singlePi), 62.0464554f);
}

TEST_F(PathBuilderTest, CornersAndLogLines) {
    const WirePath wires[] = {mainWire(), secondWire(), thirdWire()};
    // The run from 3.05 down to 3 takes two steps of 0.025, hence the 2 in every line; only the
    // counter's name differs between the wires.
    const char* expected[] = {
        "pathNumber at corner 0 = 2\npathNumber at corner 7 = 2\npathNumber=2\n",
        "pathNumber2 at corner 0 = 2\npathNumber2 at corner 7 = 2\npathNumber2=2\n",
        "pathNumber3 at corner 0 = 2\npathNumber3 at corner 7 = 2\npathNumber3=2\n",
    };
    for (int w = 0; w < 3; w++) {
        resetScene();
        PathBuilder builder = makePathBuilder(wires[w], {3.05f, 1, 2});
        straightRun(builder, Axis::x, Direction::down, 3);
        recordCorner(builder, 4);
        // Compared with the cursor and not with 3, because the run stops on a stepped value that
        // need not be exactly the bound.
        EXPECT_EQ(wires[w].corners[4].x, builder.cursor.x);
        EXPECT_EQ(wires[w].corners[4].y, 1.0f);
        EXPECT_EQ(wires[w].corners[4].z, 2.0f);

        testing::internal::CaptureStdout();
        // Corners 0 and 7 were not recorded: the number passed in is simply printed beside the
        // current segment count.
        logCornerCount(builder, 0);
        logCornerCount(builder, 7);
        logTotalCount(builder);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), expected[w]);
    }
}

// Both turns act on every segment and on the first maxPathCorners corners only.
TEST_F(PathBuilderTest, TurnsReachOnlyTheFirstMaxPathCorners) {
    struct TurnCase {
        const char* name;
        // A plain function pointer takes the lambda as well, because it captures nothing; the
        // lambda supplies the angle of 120.
        void (*turn)(const WirePath&);
        Point3 expected; // (1, 2, 3) turned
    };
    // The quarter turn maps (y, z) to (z, -y), which is -90 degrees in the sense of the second
    // case. The long constants are the cosine and sine of 120 degrees computed with the
    // single-precision pi, so (2, 3) becomes about (-3.598, 0.232).
    const TurnCase cases[] = {
        {"quarter", turnPathQuarter, {1, 3, -2}},
        {"120 degrees",
         [](const WirePath& wire) { turnPathAboutX(wire, 120); },
         {1, float(2 * -0.5000000505 - 3 * 0.8660253746), float(2 * 0.8660253746 + 3 * -0.5000000505)}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetScene();
        // More entries are filled than the limits admit: three segments against a count of 2, and
        // five corners against a limit of 3. The surplus ones show whether a turn runs too far.
        scene.maxPathCorners = 3;
        scene.pathNumber2 = 2;
        for (int i = 0; i < 3; i++) {
            scene.path2[i] = {{1, 2, 3}, {1, 2, 3}};
        }
        for (int k = 0; k < 5; k++) {
            scene.pathCorners2[k] = {1, 2, 3};
        }
        c.turn(secondWire());
        for (const Point3* p :
             {&scene.path2[0].start, &scene.path2[1].end, &scene.pathCorners2[0], &scene.pathCorners2[2]}) {
            EXPECT_EQ(p->x, c.expected.x);
            EXPECT_NEAR(p->y, c.expected.y, 1e-6);
            EXPECT_NEAR(p->z, c.expected.z, 1e-6);
        }
        // Beyond the count and beyond maxPathCorners nothing moves.
        EXPECT_EQ(scene.path2[2].start.y, 2.0f);
        EXPECT_EQ(scene.pathCorners2[3].y, 2.0f);
        EXPECT_EQ(scene.pathCorners2[4].z, 3.0f);
        // The main wire's path stays at zero, since a turn works only on the wire it is given.
        EXPECT_EQ(scene.path[0].start.x, 0.0f);
    }
    // A negative maxPathCorners turns no corner.
    resetScene();
    scene.maxPathCorners = -1;
    scene.pathCorners[0] = {1, 2, 3};
    turnPathQuarter(mainWire());
    // A turned corner would have y = 3 here.
    EXPECT_EQ(scene.pathCorners[0].y, 2.0f);
}

struct SpacingCase {
    int count, firstGap, spacing;
    int written, first, last;
};

TEST_F(PathBuilderTest, SpaceChargesFromTheEndOfTheWire) {
    // Entries start at count - firstGap and go down by spacing while they are at least 1. For
    // 13084 that is 12994, and 70 steps of 185 lead to 44, so 71 entries. A wire of 91 still gets
    // an entry at 1; at 90 the position would be 0 and none is written.
    const SpacingCase cases[] = {
        {13084, 90, 185, 71, 12994, 44}, {1042, 45, 92, 11, 997, 77}, {6936, 90, 185, 38, 6846, 1},
        {91, 90, 185, 1, 1, 1},          {90, 90, 185, 0, 0, 0},      {10, 90, 185, 0, 0, 0},
    };
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.count);
        int charges[100];
        for (int& entry : charges) {
            // Written positions are at least 1, so -7 marks an entry that was not touched.
            entry = -7;
        }
        // Starts at a wrong value to show that the counter is set and not added to.
        int counter = 99;
        spaceCharges(charges, &counter, c.count, c.firstGap, c.spacing);
        ASSERT_EQ(counter, c.written);
        for (int i = 0; i < c.written; i++) {
            EXPECT_EQ(charges[i], c.first - i * c.spacing);
        }
        if (c.written > 0) {
            EXPECT_EQ(charges[c.written - 1], c.last);
        }
        // Nothing beyond the entries written.
        EXPECT_EQ(charges[c.written], -7);
    }
}

TEST_F(PathBuilderTest, PrologueAndEpilogue) {
    // The flag decides whether positrons, lastPositronActive and radius are reset; the rest of the
    // prologue is the same either way.
    for (bool clearsCharges : {true, false}) {
        SCOPED_TRACE(clearsCharges);
        resetScene();
        Scene& s = scene;
        s.animationStep = 7;
        s.animationFrames = 9;
        s.enableBattery1 = s.enablePositrons = s.enablePositronMovement = 1;
        s.enableMagnet[0] = s.enableMagnet[1] = 1;
        // Entries 99 and 100 lie on either side of the limit: the prologue clears the first 100
        // entries and leaves the one after them.
        s.positron[0] = s.positron[99] = s.positron[100] = 5;
        s.lastPositronActive = 6;
        s.radius = 3;
        s.rotYdiff = s.translateZdiff = 0.5f;
        setupPrologue(clearsCharges);
        EXPECT_EQ(s.animationStep, 1);
        EXPECT_EQ(s.animationFrames, 0);
        EXPECT_EQ(s.enableBattery1 + s.enablePositrons + s.enablePositronMovement + s.enableMagnet[0], 0);
        // Only magnet 0 is switched off; magnet 1 keeps its state.
        EXPECT_EQ(s.enableMagnet[1], 1);
        EXPECT_EQ(s.positron[0], clearsCharges ? 0 : 5);
        EXPECT_EQ(s.positron[99], clearsCharges ? 0 : 5);
        EXPECT_EQ(s.positron[100], 5);
        EXPECT_EQ(s.lastPositronActive, clearsCharges ? 0 : 6);
        EXPECT_EQ(s.radius, clearsCharges ? 2.0f : 3.0f);

        setupEpilogue({1, 2, 3, 4, 5, 6});
        EXPECT_EQ(s.translateX, 1.0f);
        EXPECT_EQ(s.translateY, 2.0f);
        EXPECT_EQ(s.translateZ, 3.0f);
        EXPECT_EQ(s.rotX, 4.0f);
        EXPECT_EQ(s.rotY, 5.0f);
        EXPECT_EQ(s.rotZ, 6.0f);
        // Checked after both calls: the 0.5 set in rotYdiff and translateZdiff has to be gone, or
        // the new pose would come with leftover differences.
        EXPECT_EQ(s.translateXdiff + s.translateYdiff + s.translateZdiff, 0.0f);
        EXPECT_EQ(s.rotXdiff + s.rotYdiff + s.rotZdiff, 0.0f);
    }
}

} // namespace

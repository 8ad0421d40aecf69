// The sphere's grid and faces: divisions, poles and seam, face counts, winding, the cap.
#include "draw/record_backend.h"
#include "draw/sphere.h"

#include <gtest/gtest.h>

#include <cmath>  // Required for: sqrt
#include <memory> // Required for: the grids, too large for the stack

namespace {

std::unique_ptr<SphereGrid> grid(double radius, int slices, int stacks) {
    auto g = std::make_unique<SphereGrid>();
    fillSphereGrid(*g, radius, slices, stacks);
    return g;
}

struct Vector {
    double x, y, z;
};

Vector at(const SphereGrid& g, int s, int h) {
    return {g.position[s][h][0], g.position[s][h][1], g.position[s][h][2]};
}

Vector minus(Vector a, Vector b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector cross(Vector a, Vector b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double dot(Vector a, Vector b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

TEST(DrawSphere, GridHasUnitNormalsAndPositionsOnTheSphere) {
    auto g = grid(0.3f, 20, 20);
    ASSERT_EQ(g->slices, 20);
    ASSERT_EQ(g->stacks, 20);
    for (int s = 0; s <= 20; s++) {
        for (int h = 0; h <= 20; h++) {
            const float* n = g->normal[s][h];
            const float* p = g->position[s][h];
            EXPECT_NEAR(std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]), 1.0,
                        1e-6);
            for (int axis = 0; axis < 3; axis++) {
                EXPECT_NEAR(p[axis], double(0.3f) * n[axis], 1e-7) << s << " " << h;
            }
        }
        // Latitude 0 is the +z pole, the last latitude the -z pole, for every longitude.
        EXPECT_EQ(g->position[s][0][2], 0.3f);
        EXPECT_NEAR(g->position[s][0][0], 0, 1e-7);
        EXPECT_EQ(g->position[s][20][2], -0.3f);
        EXPECT_NEAR(g->position[s][20][1], 0, 1e-7);
    }
    // The last longitude repeats the first; a quarter of the way round lies on +y.
    for (int h = 0; h <= 20; h++) {
        EXPECT_FLOAT_EQ(g->position[20][h][0], g->position[0][h][0]);
        EXPECT_NEAR(g->position[20][h][1], g->position[0][h][1], 1e-7);
        EXPECT_FLOAT_EQ(g->position[20][h][2], g->position[0][h][2]);
    }
    EXPECT_NEAR(g->position[5][10][0], 0, 1e-7);
    EXPECT_FLOAT_EQ(g->position[5][10][1], 0.3f);
    EXPECT_NEAR(g->position[5][10][2], 0, 1e-7);
}

TEST(DrawSphere, FaceCountsAndDivisionCap) {
    struct Case {
        int slices, stacks;
        int usedSlices, usedStacks, triangles, quadrilaterals;
    };
    const Case cases[] = {
        {20, 20, 20, 20, 40, 360},        // what every caller passes
        {2, 2, 2, 2, 4, 0},               // the fewest divisions
        {20, 2, 20, 2, 40, 0},            // two caps that meet at the equator, no body
        {20, 3, 20, 3, 40, 20},           // one band of body
        {128, 128, 128, 128, 256, 16128}, // the largest grid
        {200, 129, 128, 128, 256, 16128}, // capped at 128
        {1, 0, 2, 2, 4, 0},               // below the fewest: raised to 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.slices << " x " << c.stacks);
        auto g = grid(1, c.slices, c.stacks);
        EXPECT_EQ(g->slices, c.usedSlices);
        EXPECT_EQ(g->stacks, c.usedStacks);
        int count = sphereFaceCount(c.slices, c.stacks);
        int triangles = 0, quadrilaterals = 0;
        for (int i = 0; i < count; i++) {
            SphereFace face = sphereFace(c.slices, c.stacks, i);
            (face.corners == 3 ? triangles : quadrilaterals)++;
            // Caps first, body after: no triangle follows a quadrilateral.
            if (face.corners == 3) {
                EXPECT_EQ(quadrilaterals, 0);
            }
            for (int k = 0; k < face.corners; k++) {
                EXPECT_GE(face.s[k], 0);
                EXPECT_LE(face.s[k], g->slices);
                EXPECT_GE(face.h[k], 0);
                EXPECT_LE(face.h[k], g->stacks);
            }
        }
        EXPECT_EQ(triangles, c.triangles);
        EXPECT_EQ(quadrilaterals, c.quadrilaterals);
    }
}

TEST(DrawSphere, CappedGridEqualsTheGridOf128) {
    auto capped = grid(0.2f, 500, 300);
    auto largest = grid(0.2f, 128, 128);
    for (int s = 0; s <= 128; s++) {
        for (int h = 0; h <= 128; h++) {
            for (int axis = 0; axis < 3; axis++) {
                ASSERT_EQ(capped->position[s][h][axis], largest->position[s][h][axis]);
                ASSERT_EQ(capped->normal[s][h][axis], largest->normal[s][h][axis]);
            }
        }
    }
}

TEST(DrawSphere, FacesAreCounterClockwiseFromOutsideAndCapsTouchThePoles) {
    for (int stacks : {2, 3, 20}) {
        SCOPED_TRACE(stacks);
        auto g = grid(1, 20, stacks);
        int count = sphereFaceCount(20, stacks);
        for (int i = 0; i < count; i++) {
            SphereFace face = sphereFace(20, stacks, i);
            // Corners 0, 1, 2 are never all on a pole, so they span the face.
            Vector a = at(*g, face.s[0], face.h[0]), b = at(*g, face.s[1], face.h[1]);
            Vector c = at(*g, face.s[2], face.h[2]);
            Vector normal = cross(minus(b, a), minus(c, a));
            Vector centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
            EXPECT_GT(dot(normal, centre), 0) << "face " << i;
        }
        // North cap triangles start at the +z pole, south cap triangles reach the -z pole.
        for (int s = 0; s < 20; s++) {
            SphereFace north = sphereFace(20, stacks, s);
            SphereFace south = sphereFace(20, stacks, 20 + s);
            EXPECT_EQ(north.h[0], 0);
            EXPECT_EQ(south.h[1], stacks);
        }
    }
    // With two stacks both caps share the equator, latitude 1.
    auto g = grid(1, 20, 2);
    EXPECT_NEAR(g->position[3][1][2], 0, 1e-7);
    SphereFace north = sphereFace(20, 2, 3), south = sphereFace(20, 2, 23);
    EXPECT_EQ(north.h[1], 1);
    EXPECT_EQ(south.h[0], 1);
}

TEST(DrawSphere, GoesThroughTheBackEndWithItsArguments) {
    RecordBackend recorder;
    setDrawBackend(&recorder);
    drawSphere(1, 2, 3, 0.2f, 20, 20);
    setDrawBackend(nullptr);
    ASSERT_EQ(recorder.calls.size(), 1u);
    const DrawCall& call = recorder.calls[0];
    EXPECT_EQ(call.kind, DrawCall::Sphere);
    EXPECT_EQ(call.value[0], 1);
    EXPECT_EQ(call.value[1], 2);
    EXPECT_EQ(call.value[2], 3);
    EXPECT_EQ(call.value[3], double(0.2f));
    EXPECT_EQ(call.count[0], 20);
    EXPECT_EQ(call.count[1], 20);
}

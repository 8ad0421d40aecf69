// A sphere's faces turned away from the viewer, as a table: spheres ahead, off to a side and near
// the eye, under the window's perspective, the orthographic sequences' projection (which mirrors
// the picture) and a mirrored one, with and without a turned model-view. Every face left out turns
// away from the centre of projection, every face kept turns towards it, seen in eye coordinates.
#include "draw/cached/back_faces.h"

#include "draw/cached/clip_view.h"
#include "draw/cached/glu_shapes.h"
#include "tests/support/window_projection.h"

#include <gtest/gtest.h>

#include <cmath> // Required for: sqrt

namespace {

struct EyePoint {
    double x, y, z;
};

// A vertex of the mesh in eye coordinates, from its clip coordinates through the projection's
// diagonal form (clip x = P0 x, clip y = P5 y, clip w = r z + s).
EyePoint eyePoint(const MeshVertex& vertex, const ClipView& view) {
    const GlMatrix& p = view.projection;
    const double x = double(vertex.position[0]) * view.clipScale[0];
    const double y = double(vertex.position[1]) * view.clipScale[1];
    const double w = double(vertex.position[3]) * view.clipScale[3];
    return {x / p.m[0], y / p.m[5], (w - p.m[15]) / p.m[11]};
}

// How far a triangle turns towards the centre of projection: the cosine between its face normal
// (anticlockwise corners seen from outside) and the way to the centre.
double towardsTheEye(const Mesh& mesh, const uint32_t* corners, const ClipView& view) {
    const EyePoint a = eyePoint(mesh.vertices[corners[0]], view);
    const EyePoint b = eyePoint(mesh.vertices[corners[1]], view);
    const EyePoint c = eyePoint(mesh.vertices[corners[2]], view);
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    // The centre of projection: clip x, y and w all 0.
    const GlMatrix& p = view.projection;
    const double eyeZ = -double(p.m[15]) / p.m[11];
    const double tx = -a.x, ty = -a.y, tz = eyeZ - a.z;
    const double lengths = std::sqrt((nx * nx + ny * ny + nz * nz) * (tx * tx + ty * ty + tz * tz));
    return lengths > 0 ? (nx * tx + ny * ty + nz * tz) / lengths : 0;
}

} // namespace

TEST(BackFaces, LeavesOutTheFacesTurnedAwayAndKeepsTheOthers) {
    const std::vector<NamedProjection> projections = viewProjections();
    const GlMatrix modelViews[] = {glIdentityMatrix(), turnedModelView()};
    struct Sphere {
        const char* where;
        float x, y, z;
        double radius;
    };
    // Centres in eye coordinates of the identity's model-view: ahead, off to the side (the faces
    // seen from an angle), near the eye (a large part of the sphere turned away).
    const Sphere spheres[] = {{"ahead", 0, 0, -12, 0.5},
                              {"off to the side", 2.5f, 1.2f, -9, 0.3},
                              {"near the eye", 0, 0, -1.2f, 0.1},
                              {"a charge", -1.1f, 0.4f, -7, 0.06}};
    for (const NamedProjection& projection : projections) {
        ClipView view;
        ASSERT_TRUE(makeClipView(projection.matrix, view)) << projection.name;
        view.projection = projection.matrix;
        for (const GlMatrix& modelView : modelViews) {
            for (const Sphere& sphere : spheres) {
                SCOPED_TRACE(testing::Message() << projection.name << ", " << sphere.where
                                                << (&modelView == &modelViews[0] ? "" : ", turned"));
                Mesh mesh;
                const size_t all = appendSphereMesh(mesh, view, modelView, sphere.x, sphere.y, sphere.z,
                                                    sphere.radius, 20, 20);
                ASSERT_GT(all, 0u);
                ASSERT_EQ(all % 3, 0u);
                Mesh before = mesh;
                const size_t left = dropBackFaces(mesh, 0, view);
                ASSERT_EQ(left, mesh.indices.size());
                // The kept faces are those of the mesh turned towards the eye, in their order.
                size_t next = 0, away = 0;
                for (size_t i = 0; i < all; i += 3) {
                    const double towards = towardsTheEye(before, &before.indices[i], view);
                    const bool kept = next < left && mesh.indices[next] == before.indices[i] &&
                                      mesh.indices[next + 1] == before.indices[i + 1] &&
                                      mesh.indices[next + 2] == before.indices[i + 2];
                    if (kept) {
                        next += 3;
                    } else {
                        away++;
                    }
                    // Faces seen edge on may go either way.
                    if (towards > 1e-4) {
                        EXPECT_TRUE(kept) << "face " << i / 3 << " turned towards the eye by " << towards;
                    } else if (towards < -1e-4) {
                        EXPECT_FALSE(kept) << "face " << i / 3 << " turned away by " << -towards;
                    }
                }
                EXPECT_EQ(next, left);
                // Somewhat less than half a sphere is seen from a point outside it.
                EXPECT_GT(away * 3, all / 3);
                EXPECT_LT(away * 3, all * 2 / 3 + 3 * 20);
            }
        }
    }
}

TEST(BackFaces, NothingIsLeftOutWithoutPerspective) {
    GlMatrix flat = glIdentityMatrix();
    flat.m[0] = 0.25f;
    flat.m[5] = 0.5f;
    flat.m[10] = -0.1f;
    ClipView view;
    ASSERT_TRUE(makeClipView(flat, view));
    view.projection = flat;
    Mesh mesh;
    const size_t all = appendSphereMesh(mesh, view, glIdentityMatrix(), 0, 0, -2, 0.5, 20, 20);
    EXPECT_EQ(dropBackFaces(mesh, 0, view), all);
    EXPECT_EQ(mesh.indices.size(), all);
}

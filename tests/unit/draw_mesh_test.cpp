// The meshes the cached path keeps: cylinders and spheres where the immediate path draws them,
// with outward normals, triangles wound the same way as their normals, and GLU's limits.
#include "draw/cached/clip_view.h"
#include "draw/cached/gl_matrix.h"
#include "draw/cached/glu_shapes.h"
#include "draw/cylinder.h"
#include "draw/record_backend.h"
#include "draw/sphere.h"

#include <gtest/gtest.h>

#include <cmath>   // Required for: sqrt, cos, sin, nextafter, fabs
#include <cstring> // Required for: memcmp

namespace {

struct Vector {
    double x, y, z;
};

Vector operator-(const Vector& a, const Vector& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double dot(const Vector& a, const Vector& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vector cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Vector& a) {
    return std::sqrt(dot(a, a));
}
Vector positionOf(const MeshVertex& v) {
    return {v.position[0], v.position[1], v.position[2]};
}
Vector normalOf(const MeshVertex& v) {
    return {v.normal[0], v.normal[1], v.normal[2]};
}

// Every triangle's corners, taken in order, turn counter-clockwise about its corners' normals (the
// GL's front face), and no triangle is left without area.
void expectTrianglesFaceTheirNormals(const Mesh& mesh, size_t firstIndex, size_t count) {
    for (size_t i = firstIndex; i < firstIndex + count; i += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        Vector face = cross(positionOf(b) - positionOf(a), positionOf(c) - positionOf(a));
        Vector normal = normalOf(a);
        ASSERT_GT(dot(face, normal), 0) << "triangle at index " << i;
    }
}

} // namespace

TEST(DrawMesh, CylindersLieOnTheirTubesAndFaceOutward) {
    struct Case {
        const char* name;
        Point3 from, to;
        float baseRadius, topRadius;
        int slices, caps;
    };
    const Case cases[] = {
        {"wire segment", {1, 2, 3}, {1.3f, 2.1f, 3.05f}, 0.2f, 0.2f, 16, 0},
        {"horizontal, tilted by the clamp", {0, 0, 0}, {2, 0, 0}, 0.2f, 0.2f, 16, 1},
        {"straight down", {2, 2, 5}, {2, 2, 0}, 0.225f, 0.225f, 16, 1},
        {"straight up", {-1, 0, 0}, {-1, 0, 4}, 1.5f, 1.5f, 16, 0},
        {"magnet body", {0, 0, -6}, {0, 0, 0}, 1.1f, 1.1f, 32, 1},
        {"arrow head, a cone", {3, -0.9f, 1}, {3, -0.5f, 1}, 0.01f, 0.35f, 16, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        size_t indices =
            appendCylinderMesh(mesh, plainView(), glIdentityMatrix(), c.from.x, c.from.y, c.from.z, c.to.x,
                               c.to.y, c.to.z, c.baseRadius, c.topRadius, c.slices, c.caps);
        const size_t tubeVertices = 2 * size_t(c.slices + 1), diskVertices = size_t(c.slices + 2);
        const size_t tubeIndices = 6 * size_t(c.slices), diskIndices = 3 * size_t(c.slices);
        ASSERT_EQ(mesh.vertices.size(), tubeVertices + (c.caps == 1 ? 2 * diskVertices : 0));
        ASSERT_EQ(indices, tubeIndices + (c.caps == 1 ? 2 * diskIndices : 0));
        ASSERT_EQ(mesh.indices.size(), indices);

        // The axis from the first point to where the tube ends (the clamp may lift it).
        CylinderPose pose = cylinderPose(c.from.x, c.from.y, c.from.z, c.to.x, c.to.y, c.to.z);
        RecordBackend matrix;
        matrix.translate(c.from.x, c.from.y, c.from.z);
        matrix.rotate(pose.angle, pose.axisX, pose.axisY, pose.axisZ);
        Point3 end = transformPoint(matrix.modelView(), 0, 0, pose.length);
        const Vector start{c.from.x, c.from.y, c.from.z};
        const Vector axis = Vector{end.x, end.y, end.z} - start;
        const double axisLength = length(axis);
        const Vector unitAxis{axis.x / axisLength, axis.y / axisLength, axis.z / axisLength};
        for (size_t i = 0; i < tubeVertices; i++) {
            const Vector offset = positionOf(mesh.vertices[i]) - start;
            const double along = dot(offset, unitAxis);
            const Vector radial{offset.x - along * unitAxis.x, offset.y - along * unitAxis.y,
                                offset.z - along * unitAxis.z};
            // Even vertices on the base ring, odd ones on the top ring.
            const bool top = i % 2 == 1;
            EXPECT_NEAR(along, top ? axisLength : 0, 1e-5);
            EXPECT_NEAR(length(radial), top ? c.topRadius : c.baseRadius, 1e-5);
            const Vector normal = normalOf(mesh.vertices[i]);
            EXPECT_NEAR(length(normal), 1, 1e-6);
            // Outward; a cone's normals also lean towards its narrow end.
            EXPECT_GT(dot(normal, radial), 0);
        }
        expectTrianglesFaceTheirNormals(mesh, 0, tubeIndices);
        if (c.caps == 1) {
            // The base disk faces away from the tube, the top disk along it.
            for (size_t i = tubeVertices; i < mesh.vertices.size(); i++) {
                const bool base = i < tubeVertices + diskVertices;
                const Vector normal = normalOf(mesh.vertices[i]);
                EXPECT_NEAR(dot(normal, unitAxis), base ? -1 : 1, 1e-6);
                EXPECT_NEAR(dot(positionOf(mesh.vertices[i]) - start, unitAxis), base ? 0 : axisLength, 1e-5);
            }
            expectTrianglesFaceTheirNormals(mesh, tubeIndices, 2 * diskIndices);
        }
    }
}

TEST(DrawMesh, CylindersGluDrawsNothingOfGiveNothing) {
    struct Case {
        const char* name;
        float baseRadius, topRadius;
        int slices, caps;
        size_t vertices; // what is left of the shape
    };
    const Case cases[] = {
        {"one slice", 0.2f, 0.2f, 1, 1, 0},
        {"negative radius", -0.2f, 0.2f, 16, 1, 0},
        {"a point for a top: no top disk", 0.2f, 0, 16, 1, 2 * 17 + 18},
        {"more slices than GLU's cache", 0.2f, 0.2f, 1000, 0, 2 * (gluSliceLimit + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh mesh;
        appendCylinderMesh(mesh, plainView(), glIdentityMatrix(), 0, 0, 0, 0, 1, 1, c.baseRadius, c.topRadius,
                           c.slices, c.caps);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
    }
}

TEST(DrawMesh, RotationMatchesTheTurnOfTheMatrixStack) {
    struct Case {
        float angle, x, y, z;
    };
    const Case cases[] = {
        {30, 1, 0, 0},
        {-75, -1, 0, 0},
        {120, 0, 1, 0},
        {45, 0, -2, 0},
        {-180, 0, 0, 1},
        {10, 0, 0, -3},
        {89.9f, 3, -4, 0.000001f},
        {-135, 0, -1000, 0.000001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " about " << c.x << " " << c.y << " " << c.z);
        GlMatrix turn = glRotationMatrix(c.angle, c.x, c.y, c.z);
        RecordBackend matrix;
        matrix.rotate(c.angle, c.x, c.y, c.z);
        for (int i = 0; i < 16; i++) {
            EXPECT_NEAR(turn.m[i], matrix.modelView()[i], 1e-6) << "entry " << i;
        }
    }
    // An axis too short to give a direction leaves everything where it is.
    GlMatrix none = glRotationMatrix(60, 0.00001f, 0.00001f, 0.00001f);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(none.m[i], i % 5 == 0 ? 1 : 0);
    }
}

TEST(DrawMesh, SphereIsItsGridPlacedAndItsFacesInOrder) {
    const Point3 centre{1.5f, -2, 0.25f};
    for (int divisions : {20, 4, 2}) {
        SCOPED_TRACE(divisions);
        Mesh mesh;
        mesh.vertices.resize(5); // what was there before keeps its place
        size_t indices = appendSphereMesh(mesh, plainView(), glIdentityMatrix(), centre.x, centre.y, centre.z,
                                          0.3, divisions, divisions);
        const size_t triangles = 2 * size_t(divisions), quadrilaterals = size_t(divisions) * (divisions - 2);
        ASSERT_EQ(indices, 3 * triangles + 6 * quadrilaterals);
        ASSERT_EQ(mesh.vertices.size(), 5 + size_t(divisions + 1) * (divisions + 1));

        for (size_t i = 5; i < mesh.vertices.size(); i++) {
            const Vector offset = positionOf(mesh.vertices[i]) - Vector{centre.x, centre.y, centre.z};
            EXPECT_NEAR(length(offset), 0.3, 1e-6);
            const Vector normal = normalOf(mesh.vertices[i]);
            EXPECT_NEAR(length(normal), 1, 1e-6);
            EXPECT_NEAR(dot(normal, offset), 0.3, 1e-6);
        }
        // The first triangle is the north cap's first face, corner by corner.
        SphereGrid* grid = new SphereGrid;
        fillSphereGrid(*grid, 0.3, divisions, divisions);
        SphereFace first = sphereFace(divisions, divisions, 0);
        for (int corner = 0; corner < 3; corner++) {
            const MeshVertex& v = mesh.vertices[mesh.indices[size_t(corner)]];
            const float* expected = grid->position[first.s[corner]][first.h[corner]];
            EXPECT_NEAR(v.position[0], expected[0] + centre.x, 1e-6);
            EXPECT_NEAR(v.position[1], expected[1] + centre.y, 1e-6);
            EXPECT_NEAR(v.position[2], expected[2] + centre.z, 1e-6);
        }
        delete grid;
        // The poles' triangles have no area; the rest face their normals.
        expectTrianglesFaceTheirNormals(mesh, 3 * triangles, 6 * quadrilaterals);
    }
}

namespace {

// The GL's general product a * b, term by term in its order.
GlMatrix glProductOf(const GlMatrix& a, const GlMatrix& b) {
    GlMatrix p{};
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            p.m[j * 4 + i] = a.m[i] * b.m[j * 4] + a.m[4 + i] * b.m[j * 4 + 1] + a.m[8 + i] * b.m[j * 4 + 2] +
                             a.m[12 + i] * b.m[j * 4 + 3];
        }
    }
    return p;
}

// gluPerspective's matrix, worked out in double and handed to the GL as floats.
GlMatrix perspective(double fovy, double aspect, double zNear, double zFar) {
    const double radians = fovy / 2 * M_PI / 180;
    const double cotangent = std::cos(radians) / std::sin(radians), deltaZ = zFar - zNear;
    GlMatrix p{};
    p.m[0] = float(cotangent / aspect);
    p.m[5] = float(cotangent);
    p.m[10] = float(-(zFar + zNear) / deltaZ);
    p.m[11] = -1;
    p.m[14] = float(-2 * zNear * zFar / deltaZ);
    return p;
}

GlMatrix orthographic(double left, double right, double bottom, double top, double zNear, double zFar) {
    GlMatrix o = glIdentityMatrix();
    o.m[0] = float(2 / (right - left));
    o.m[5] = float(2 / (top - bottom));
    o.m[10] = float(-2 / (zFar - zNear));
    o.m[12] = float(-(right + left) / (right - left));
    o.m[13] = float(-(top + bottom) / (top - bottom));
    o.m[14] = float(-(zFar + zNear) / (zFar - zNear));
    return o;
}

} // namespace

// Drawn under the clip view's model-view matrix, the GL's product with the projection is exactly a
// diagonal of powers of two: clip coordinates given divided by it reach the rasteriser unchanged.
TEST(DrawMesh, ClipViewUndoesTheProjectionExactly) {
    struct Case {
        const char* name;
        GlMatrix projection;
    };
    const GlMatrix window = perspective(45, 1920.0 / 1080.0, double(0.1f), 100);
    const Case cases[] = {
        {"the window's perspective", window},
        {"with the orthographic view multiplied on", glProductOf(window, orthographic(-4, 4, -4, 4, 5, 100))},
        {"a square window", perspective(45, 1, double(0.1f), 100)},
        {"a narrow one", perspective(45, 640.0 / 1000.0, double(0.1f), 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipView view;
        ASSERT_TRUE(makeClipView(c.projection, view));
        const GlMatrix product = glProductOf(c.projection, view.clipModelView);
        for (int i = 0; i < 16; i++) {
            const bool diagonal = i % 5 == 0;
            EXPECT_EQ(product.m[i], diagonal ? view.clipScale[i / 5] : 0.0f) << "entry " << i;
        }
        for (float scale : view.clipScale) {
            EXPECT_TRUE(scale == 1 || scale == 2 || scale == 0.5f) << scale;
        }
    }
    // x taken from z (an off-centre frustum) is not a form the view undoes.
    GlMatrix offCentre = window;
    offCentre.m[8] = 0.25f;
    ClipView view;
    EXPECT_FALSE(makeClipView(offCentre, view));
}

// The factor for a product: exact where a float gives it, else none of its neighbours nearer.
TEST(DrawMesh, FactorForAProductIsExactOrNearest) {
    const float scales[] = {1.3579f, 0.75f, -2.414f, 1, 0.0210948f};
    const float targets[] = {1, -0.5f, 0.3333333f, 123.456f, 1e-20f};
    int exact = 0, cases = 0;
    for (float scale : scales) {
        for (float target : targets) {
            const float factor = factorFor(scale, target);
            const float error = std::fabs(scale * factor - target);
            for (float neighbour : {std::nextafter(factor, INFINITY), std::nextafter(factor, -INFINITY)}) {
                EXPECT_LE(error, std::fabs(scale * neighbour - target)) << scale << " " << target;
            }
            exact += error == 0 ? 1 : 0;
            cases++;
        }
    }
    // Most products are reachable; a power of two reaches every one.
    EXPECT_GT(exact, cases / 2);
    EXPECT_EQ(factorFor(1, 0.3333333f), 0.3333333f);
}

// As sent, a shape's indices are the immediate path's primitives in order: the tube's strip and
// the disks' fans vertex after vertex, the sphere's cap triangles and body quadrilaterals corner
// by corner; the vertices are the same as for triangles.
TEST(DrawMesh, AsSentTheIndicesAreTheImmediatePathsPrimitives) {
    const int slices = 16;
    Mesh triangles, sent;
    sent.asSent = true;
    appendCylinderMesh(triangles, plainView(), glIdentityMatrix(), 0, 0, 0, 0.3f, 0.1f, 1, 0.2f, 0.2f, slices,
                       1);
    appendCylinderMesh(sent, plainView(), glIdentityMatrix(), 0, 0, 0, 0.3f, 0.1f, 1, 0.2f, 0.2f, slices, 1);
    ASSERT_EQ(sent.vertices.size(), triangles.vertices.size());
    EXPECT_EQ(
        memcmp(sent.vertices.data(), triangles.vertices.data(), sent.vertices.size() * sizeof(MeshVertex)),
        0);
    ASSERT_EQ(sent.pieces.size(), 3u);
    const MeshMode modes[] = {MeshMode::quadStrip, MeshMode::triangleFan, MeshMode::triangleFan};
    const uint32_t sizes[] = {2 * (slices + 1), slices + 2, slices + 2};
    uint32_t next = 0;
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(sent.pieces[size_t(i)].mode, modes[i]);
        EXPECT_EQ(sent.pieces[size_t(i)].firstIndex, next);
        EXPECT_EQ(sent.pieces[size_t(i)].indexCount, sizes[i]);
        next += sizes[i];
    }
    for (uint32_t i = 0; i < next; i++) {
        EXPECT_EQ(sent.indices[i], i); // each primitive's vertices in the order they are sent
    }

    Mesh sphere;
    sphere.asSent = true;
    const int divisions = 6;
    appendSphereMesh(sphere, plainView(), glIdentityMatrix(), 1, 2, 3, 0.3, divisions, divisions);
    ASSERT_EQ(sphere.pieces.size(), 2u);
    EXPECT_EQ(sphere.pieces[0].mode, MeshMode::triangles);
    EXPECT_EQ(sphere.pieces[0].indexCount, 3u * 2 * divisions);
    EXPECT_EQ(sphere.pieces[1].mode, MeshMode::quadrilaterals);
    EXPECT_EQ(sphere.pieces[1].indexCount, 4u * divisions * (divisions - 2));
    const SphereFace body = sphereFace(divisions, divisions, 2 * divisions);
    for (int corner = 0; corner < 4; corner++) {
        EXPECT_EQ(sphere.indices[sphere.pieces[1].firstIndex + uint32_t(corner)],
                  uint32_t(body.s[corner] * (divisions + 1) + body.h[corner]));
    }
}

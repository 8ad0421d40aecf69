// The GLU shapes as meshes. The cylinder's numbers follow GLU's own arithmetic step by step
// (single-precision caches from double expressions), so that the vertices are the ones GLU sends;
// the vertex stage follows the GL's single-precision arithmetic, product by product and sum by sum
// in the GL's order (llvmpipe's, unfused, left to right). Those numbers are fixed to the last bit,
// so the build compiles this file with -ffp-contract=off and -fno-fast-math.
#include "draw/cached/glu_shapes.h"

#include "draw/cylinder.h"
#include "draw/sphere.h"

#include <cmath> // Required for: sin, cos, sqrt

namespace {

constexpr double pi = 3.14159265358979323846;

// Which way GLU's quadric faces: normals outward or inward, and the order of a disk's rim.
enum class Facing { outside, inside };

// Where the GL's vertex stage takes one vertex of a shape drawn under `shape` (the model-view
// matrix at the vertex) with the projection `clip` (projection times that matrix): the clip
// coordinates, each a sum of products taken in order, and the normal turned by the shape's turn
// (the inverse transpose of a matrix of turns and shifts). Both are then put in the view's frame.
struct Placement {
    const ClipView& view;
    GlMatrix shape;
    GlMatrix clip;

    Placement(const ClipView& clipView, const GlMatrix& shapeMatrix)
        : view(clipView), shape(shapeMatrix), clip(glProduct(clipView.projection, shapeMatrix)) {}

    void append(Mesh& mesh, const float normal[3], const float position[3]) const {
        MeshVertex vertex{};
        const float* c = clip.m;
        const float* s = shape.m;
        float coordinates[4];
        for (int row = 0; row < 4; row++) {
            coordinates[row] =
                position[0] * c[row] + position[1] * c[4 + row] + position[2] * c[8 + row] + c[12 + row];
            // A power of two: the division is exact.
            vertex.position[row] = coordinates[row] / view.clipScale[row];
        }
        const float w = coordinates[3];
        uint32_t sides = 0;
        for (int axis = 0; axis < 3; axis++) {
            // Written so that a coordinate that is not a number counts as outside.
            sides |= (coordinates[axis] >= -w ? 0u : 1u) << (2 * axis);
            sides |= (coordinates[axis] <= w ? 0u : 1u) << (2 * axis + 1);
        }
        mesh.outsideAny |= sides;
        mesh.outsideAll &= sides;
        for (int row = 0; row < 3; row++) {
            const float turned = normal[0] * s[row] + normal[1] * s[4 + row] + normal[2] * s[8 + row];
            vertex.normal[row] = factorFor(view.normalScale[row], turned);
        }
        mesh.vertices.push_back(vertex);
    }
};

void appendTriangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

// A primitive of `count` vertices from `first` on, in their order.
void appendAsSent(Mesh& mesh, MeshMode mode, uint32_t first, uint32_t count) {
    const uint32_t firstIndex = uint32_t(mesh.indices.size());
    for (uint32_t i = 0; i < count; i++) {
        mesh.indices.push_back(first + i);
    }
    mesh.pieces.push_back({mode, firstIndex, count});
}

// GLU's sine and cosine caches of a tube: they depend on the slices and on the normals' ratio of
// height to slant only, so the last ones made are kept for the next tube.
struct TubeCaches {
    int slices = -1;
    float xyNormalRatio = 0;
    float sinCache[gluSliceLimit + 1], cosCache[gluSliceLimit + 1];
    float sinCache2[gluSliceLimit + 1], cosCache2[gluSliceLimit + 1];
};

const TubeCaches& tubeCaches(int slices, float xyNormalRatio) {
    static TubeCaches caches;
    if (caches.slices == slices && caches.xyNormalRatio == xyNormalRatio) {
        return caches;
    }
    for (int i = 0; i < slices; i++) {
        const float angle = float(2 * pi * i / slices);
        caches.sinCache2[i] = float(double(xyNormalRatio) * std::sin(double(angle)));
        caches.cosCache2[i] = float(double(xyNormalRatio) * std::cos(double(angle)));
        caches.sinCache[i] = float(std::sin(double(angle)));
        caches.cosCache[i] = float(std::cos(double(angle)));
    }
    caches.sinCache[slices] = caches.sinCache[0];
    caches.cosCache[slices] = caches.cosCache[0];
    caches.sinCache2[slices] = caches.sinCache2[0];
    caches.cosCache2[slices] = caches.cosCache2[0];
    caches.slices = slices;
    caches.xyNormalRatio = xyNormalRatio;
    return caches;
}

// A full disk's caches depend on its slices alone.
struct DiskCaches {
    int slices = -1;
    float sinCache[gluSliceLimit + 1], cosCache[gluSliceLimit + 1];
};

const DiskCaches& diskCaches(int slices) {
    static DiskCaches caches;
    if (caches.slices == slices) {
        return caches;
    }
    const double startAngle = 0.0, sweepAngle = 360.0;
    const float angleOffset = float(startAngle / 180.0 * pi);
    for (int i = 0; i <= slices; i++) {
        const float angle = float(double(angleOffset) + ((pi * sweepAngle) / 180.0) * i / slices);
        caches.sinCache[i] = float(std::sin(double(angle)));
        caches.cosCache[i] = float(std::cos(double(angle)));
    }
    caches.sinCache[slices] = caches.sinCache[0];
    caches.cosCache[slices] = caches.cosCache[0];
    caches.slices = slices;
    return caches;
}

// GLU's tube of one stack: a quadrilateral strip low, high, low, high, ... around the z axis.
void appendTube(Mesh& mesh, const Placement& place, double baseRadius, double topRadius, double height,
                int slices) {
    const float deltaRadius = float(baseRadius - topRadius);
    const float length = float(std::sqrt(double(deltaRadius * deltaRadius) + height * height));
    if (length == 0.0f) {
        return;
    }
    const float zNormal = deltaRadius / length;
    const float xyNormalRatio = float(height / double(length));
    const TubeCaches& caches = tubeCaches(slices, xyNormalRatio);

    const float zLow = float(0 * height / 1);
    const float zHigh = float(1 * height / 1);
    const float radiusLow = float(baseRadius - double(deltaRadius * (float(0) / 1)));
    const float radiusHigh = float(baseRadius - double(deltaRadius * (float(1) / 1)));
    const uint32_t first = uint32_t(mesh.vertices.size());
    for (int i = 0; i <= slices; i++) {
        const float normal[3] = {caches.sinCache2[i], caches.cosCache2[i], zNormal};
        const float low[3] = {radiusLow * caches.sinCache[i], radiusLow * caches.cosCache[i], zLow};
        const float high[3] = {radiusHigh * caches.sinCache[i], radiusHigh * caches.cosCache[i], zHigh};
        place.append(mesh, normal, low);
        place.append(mesh, normal, high);
    }
    appendAsSent(mesh, MeshMode::quadStrip, first, 2 * uint32_t(slices + 1));
}

// GLU's full disk of one loop: a fan from the centre, its rim from the last slice back to the first
// when facing outside (+z), the other way round inside.
void appendDisk(Mesh& mesh, const Placement& place, double outerRadius, int slices, Facing facing) {
    if (outerRadius <= 0.0) {
        return;
    }
    const DiskCaches& caches = diskCaches(slices);
    const float deltaRadius = float(outerRadius - 0.0);
    const float normal[3] = {0, 0, facing == Facing::outside ? 1.0f : -1.0f};
    const float radiusLow = float(outerRadius - double(deltaRadius * (float(0) / 1)));
    const uint32_t centre = uint32_t(mesh.vertices.size());
    const float origin[3] = {0, 0, 0};
    place.append(mesh, normal, origin);
    for (int step = 0; step <= slices; step++) {
        const int i = facing == Facing::outside ? slices - step : step;
        const float rim[3] = {radiusLow * caches.sinCache[i], radiusLow * caches.cosCache[i], 0};
        place.append(mesh, normal, rim);
    }
    appendAsSent(mesh, MeshMode::triangleFan, centre, uint32_t(slices + 2));
}

} // namespace

void cutIntoTriangles(Mesh& mesh, size_t firstPiece) {
    if (firstPiece >= mesh.pieces.size()) {
        return;
    }
    const size_t firstIndex = mesh.pieces[firstPiece].firstIndex;
    thread_local std::vector<uint32_t> sent;
    sent.assign(mesh.indices.begin() + long(firstIndex), mesh.indices.end());
    mesh.indices.resize(firstIndex);
    for (size_t p = firstPiece; p < mesh.pieces.size(); p++) {
        const MeshPiece& piece = mesh.pieces[p];
        const uint32_t* v = sent.data() + (piece.firstIndex - firstIndex);
        switch (piece.mode) {
        case MeshMode::quadStrip:
            for (uint32_t k = 0; 2 * k + 3 < piece.indexCount; k++) {
                appendTriangle(mesh, v[2 * k], v[2 * k + 1], v[2 * k + 3]);
                appendTriangle(mesh, v[2 * k + 2], v[2 * k], v[2 * k + 3]);
            }
            break;
        case MeshMode::triangleFan:
            for (uint32_t k = 1; k + 1 < piece.indexCount; k++) {
                appendTriangle(mesh, v[0], v[k], v[k + 1]);
            }
            break;
        case MeshMode::quadrilaterals:
            for (uint32_t k = 0; k + 3 < piece.indexCount; k += 4) {
                appendTriangle(mesh, v[k], v[k + 1], v[k + 2]);
                appendTriangle(mesh, v[k], v[k + 2], v[k + 3]);
            }
            break;
        case MeshMode::triangles:
            mesh.indices.insert(mesh.indices.end(), v, v + piece.indexCount);
            break;
        }
    }
    mesh.pieces.resize(firstPiece);
}

size_t appendCylinderMesh(Mesh& mesh, const ClipView& view, const GlMatrix& modelView, float x1, float y1,
                          float z1, float x2, float y2, float z2, float baseRadius, float topRadius,
                          int slices, int caps) {
    const size_t before = mesh.indices.size();
    if (slices > gluSliceLimit) {
        slices = gluSliceLimit;
    }
    if (slices < 2 || baseRadius < 0 || topRadius < 0) {
        return 0;
    }
    const size_t firstPiece = mesh.pieces.size();
    const CylinderPose pose = cylinderPose(x1, y1, z1, x2, y2, z2);
    GlMatrix shape = modelView;
    glTranslateMatrix(shape, x1, y1, z1);
    glRotateMatrix(shape, pose.angle, pose.axisX, pose.axisY, pose.axisZ);
    const Placement tube(view, shape);
    appendTube(mesh, tube, baseRadius, topRadius, pose.length, slices);
    if (caps == 1) {
        appendDisk(mesh, tube, baseRadius, slices, Facing::inside);
        glTranslateMatrix(shape, 0, 0, pose.length);
        appendDisk(mesh, Placement(view, shape), topRadius, slices, Facing::outside);
    }
    if (!mesh.asSent) {
        cutIntoTriangles(mesh, firstPiece);
    }
    return mesh.indices.size() - before;
}

size_t appendSphereMesh(Mesh& mesh, const ClipView& view, const GlMatrix& modelView, float x, float y,
                        float z, double sphereRadius, int slices, int stacks) {
    // Large enough for 129 x 129 entries: kept off the stack, and kept for the next sphere of the
    // same size (the charges all have one).
    static SphereGrid grid;
    static double gridRadius = -1;
    static int gridSlices = -1, gridStacks = -1;
    if (gridRadius != sphereRadius || gridSlices != slices || gridStacks != stacks) {
        fillSphereGrid(grid, sphereRadius, slices, stacks);
        gridRadius = sphereRadius;
        gridSlices = slices;
        gridStacks = stacks;
    }
    const size_t firstPiece = mesh.pieces.size();
    GlMatrix shape = modelView;
    glTranslateMatrix(shape, x, y, z);
    const Placement place(view, shape);
    const uint32_t first = uint32_t(mesh.vertices.size());
    const int rows = grid.stacks + 1;
    for (int s = 0; s <= grid.slices; s++) {
        for (int h = 0; h <= grid.stacks; h++) {
            place.append(mesh, grid.normal[s][h], grid.position[s][h]);
        }
    }
    auto entry = [&](const SphereFace& face, int corner) {
        return first + uint32_t(face.s[corner] * rows + face.h[corner]);
    };
    const size_t before = mesh.indices.size();
    const int faces = sphereFaceCount(grid.slices, grid.stacks);
    // The caps' triangles, then the body's quadrilaterals, corner by corner.
    const uint32_t capsFirst = uint32_t(mesh.indices.size());
    for (int index = 0; index < 2 * grid.slices; index++) {
        const SphereFace face = sphereFace(grid.slices, grid.stacks, index);
        appendTriangle(mesh, entry(face, 0), entry(face, 1), entry(face, 2));
    }
    const uint32_t bodyFirst = uint32_t(mesh.indices.size());
    for (int index = 2 * grid.slices; index < faces; index++) {
        const SphereFace face = sphereFace(grid.slices, grid.stacks, index);
        for (int corner = 0; corner < 4; corner++) {
            mesh.indices.push_back(entry(face, corner));
        }
    }
    mesh.pieces.push_back({MeshMode::triangles, capsFirst, bodyFirst - capsFirst});
    if (uint32_t(mesh.indices.size()) > bodyFirst) {
        mesh.pieces.push_back(
            {MeshMode::quadrilaterals, bodyFirst, uint32_t(mesh.indices.size()) - bodyFirst});
    }
    if (!mesh.asSent) {
        cutIntoTriangles(mesh, firstPiece);
    }
    return mesh.indices.size() - before;
}

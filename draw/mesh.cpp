// Triangle meshes of the cylinder and the sphere. The cylinder's numbers follow GLU's own
// arithmetic step by step (single-precision caches from double expressions), so that the vertices
// are the ones GLU sends; only the placement by the pose is new.
#include "draw/mesh.h"

#include "draw/cylinder.h"
#include "draw/sphere.h"

#include <cmath> // Required for: sin, cos, sqrt, sqrtf

namespace {

constexpr double pi = 3.14159265358979323846;

// Which way GLU's quadric faces: normals outward or inward, and the order of a disk's rim.
enum class Facing { outside, inside };

// Column-major product a * b in double, for placing vertices with as little rounding as may be.
struct PlaceMatrix {
    double m[16];
};

PlaceMatrix placeProduct(const PlaceMatrix& a, const GlMatrix& b) {
    PlaceMatrix product{};
    for (int column = 0; column < 4; column++) {
        for (int row = 0; row < 4; row++) {
            double sum = 0;
            for (int k = 0; k < 4; k++) {
                sum += a.m[k * 4 + row] * double(b.m[column * 4 + k]);
            }
            product.m[column * 4 + row] = sum;
        }
    }
    return product;
}

GlMatrix translationMatrix(float x, float y, float z) {
    GlMatrix t{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}};
    return t;
}

PlaceMatrix identityPlace() {
    PlaceMatrix identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    return identity;
}

// Appends one vertex: the local position through the whole matrix, the local normal through its
// turn alone (the matrices here are turns and shifts, whose inverse transpose is the turn).
void appendPlaced(Mesh& mesh, const PlaceMatrix& place, const float normal[3], const float position[3]) {
    MeshVertex vertex{};
    for (int row = 0; row < 3; row++) {
        vertex.normal[row] =
            float(place.m[row] * normal[0] + place.m[4 + row] * normal[1] + place.m[8 + row] * normal[2]);
        vertex.position[row] = float(place.m[row] * position[0] + place.m[4 + row] * position[1] +
                                     place.m[8 + row] * position[2] + place.m[12 + row]);
    }
    mesh.vertices.push_back(vertex);
}

void appendTriangle(Mesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

// GLU's tube of one stack: a quadrilateral strip low, high, low, high, ... around the z axis. The
// renderer cuts strip quadrilateral k (strip vertices 2k to 2k + 3) into (2k, 2k+1, 2k+3) and
// (2k+2, 2k, 2k+3): the last corner of each is the strip's last, both turn the same way.
void appendTube(Mesh& mesh, const PlaceMatrix& place, double baseRadius, double topRadius, double height,
                int slices) {
    float sinCache[gluSliceLimit + 1], cosCache[gluSliceLimit + 1];
    float sinCache2[gluSliceLimit + 1], cosCache2[gluSliceLimit + 1];
    const float deltaRadius = float(baseRadius - topRadius);
    const float length = float(std::sqrt(double(deltaRadius * deltaRadius) + height * height));
    if (length == 0.0f) {
        return;
    }
    const float zNormal = deltaRadius / length;
    const float xyNormalRatio = float(height / double(length));
    for (int i = 0; i < slices; i++) {
        const float angle = float(2 * pi * i / slices);
        sinCache2[i] = float(double(xyNormalRatio) * std::sin(double(angle)));
        cosCache2[i] = float(double(xyNormalRatio) * std::cos(double(angle)));
        sinCache[i] = float(std::sin(double(angle)));
        cosCache[i] = float(std::cos(double(angle)));
    }
    sinCache[slices] = sinCache[0];
    cosCache[slices] = cosCache[0];
    sinCache2[slices] = sinCache2[0];
    cosCache2[slices] = cosCache2[0];

    const float zLow = float(0 * height / 1);
    const float zHigh = float(1 * height / 1);
    const float radiusLow = float(baseRadius - double(deltaRadius * (float(0) / 1)));
    const float radiusHigh = float(baseRadius - double(deltaRadius * (float(1) / 1)));
    const uint32_t first = uint32_t(mesh.vertices.size());
    for (int i = 0; i <= slices; i++) {
        const float normal[3] = {sinCache2[i], cosCache2[i], zNormal};
        const float low[3] = {radiusLow * sinCache[i], radiusLow * cosCache[i], zLow};
        const float high[3] = {radiusHigh * sinCache[i], radiusHigh * cosCache[i], zHigh};
        appendPlaced(mesh, place, normal, low);
        appendPlaced(mesh, place, normal, high);
    }
    for (uint32_t k = 0; k < uint32_t(slices); k++) {
        const uint32_t v = first + 2 * k;
        appendTriangle(mesh, v, v + 1, v + 3);
        appendTriangle(mesh, v + 2, v, v + 3);
    }
}

// GLU's full disk of one loop: a fan from the centre, its rim from the last slice back to the first
// when facing outside (+z), the other way round inside. The fan's triangles are (centre, i, i + 1).
void appendDisk(Mesh& mesh, const PlaceMatrix& place, double outerRadius, int slices, Facing facing) {
    if (outerRadius <= 0.0) {
        return;
    }
    float sinCache[gluSliceLimit + 1], cosCache[gluSliceLimit + 1];
    const double startAngle = 0.0, sweepAngle = 360.0;
    const float deltaRadius = float(outerRadius - 0.0);
    const float angleOffset = float(startAngle / 180.0 * pi);
    for (int i = 0; i <= slices; i++) {
        const float angle = float(double(angleOffset) + ((pi * sweepAngle) / 180.0) * i / slices);
        sinCache[i] = float(std::sin(double(angle)));
        cosCache[i] = float(std::cos(double(angle)));
    }
    sinCache[slices] = sinCache[0];
    cosCache[slices] = cosCache[0];

    const float normal[3] = {0, 0, facing == Facing::outside ? 1.0f : -1.0f};
    const float radiusLow = float(outerRadius - double(deltaRadius * (float(0) / 1)));
    const uint32_t centre = uint32_t(mesh.vertices.size());
    const float origin[3] = {0, 0, 0};
    appendPlaced(mesh, place, normal, origin);
    for (int step = 0; step <= slices; step++) {
        const int i = facing == Facing::outside ? slices - step : step;
        const float rim[3] = {radiusLow * sinCache[i], radiusLow * cosCache[i], 0};
        appendPlaced(mesh, place, normal, rim);
    }
    for (uint32_t k = 1; k <= uint32_t(slices); k++) {
        appendTriangle(mesh, centre, centre + k, centre + k + 1);
    }
}

} // namespace

GlMatrix glRotationMatrix(float angleDegrees, float x, float y, float z) {
    GlMatrix rotation{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    float* m = rotation.m;
    auto at = [m](int row, int column) -> float& { return m[column * 4 + row]; };
    // A turn by no angle is not multiplied on at all.
    if (angleDegrees == 0.0f) {
        return rotation;
    }
    // The angle in radians is rounded to single precision before the sine and cosine are taken.
    const float radians = float(double(angleDegrees) * pi / 180.0);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    // Turns about one coordinate axis are written directly.
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        at(0, 0) = c;
        at(1, 1) = c;
        at(0, 1) = z < 0.0f ? s : -s;
        at(1, 0) = z < 0.0f ? -s : s;
        return rotation;
    }
    if (x == 0.0f && y != 0.0f && z == 0.0f) {
        at(0, 0) = c;
        at(2, 2) = c;
        at(0, 2) = y < 0.0f ? -s : s;
        at(2, 0) = y < 0.0f ? s : -s;
        return rotation;
    }
    if (x != 0.0f && y == 0.0f && z == 0.0f) {
        at(1, 1) = c;
        at(2, 2) = c;
        at(1, 2) = x < 0.0f ? s : -s;
        at(2, 1) = x < 0.0f ? -s : s;
        return rotation;
    }
    const float magnitude = std::sqrt(x * x + y * y + z * z);
    if (magnitude <= 1.0e-4f) {
        return rotation;
    }
    x /= magnitude;
    y /= magnitude;
    z /= magnitude;
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, yz = y * z, zx = z * x;
    const float xs = x * s, ys = y * s, zs = z * s;
    const float oneC = 1.0f - c;
    at(0, 0) = (oneC * xx) + c;
    at(0, 1) = (oneC * xy) - zs;
    at(0, 2) = (oneC * zx) + ys;
    at(1, 0) = (oneC * xy) + zs;
    at(1, 1) = (oneC * yy) + c;
    at(1, 2) = (oneC * yz) - xs;
    at(2, 0) = (oneC * zx) - ys;
    at(2, 1) = (oneC * yz) + xs;
    at(2, 2) = (oneC * zz) + c;
    return rotation;
}

size_t appendCylinderMesh(Mesh& mesh, float x1, float y1, float z1, float x2, float y2, float z2,
                          float baseRadius, float topRadius, int slices, int caps) {
    const size_t before = mesh.indices.size();
    if (slices > gluSliceLimit) {
        slices = gluSliceLimit;
    }
    if (slices < 2 || baseRadius < 0 || topRadius < 0) {
        return 0;
    }
    const CylinderPose pose = cylinderPose(x1, y1, z1, x2, y2, z2);
    const PlaceMatrix place = placeProduct(placeProduct(identityPlace(), translationMatrix(x1, y1, z1)),
                                           glRotationMatrix(pose.angle, pose.axisX, pose.axisY, pose.axisZ));
    appendTube(mesh, place, baseRadius, topRadius, pose.length, slices);
    if (caps == 1) {
        appendDisk(mesh, place, baseRadius, slices, Facing::inside);
        appendDisk(mesh, placeProduct(place, translationMatrix(0, 0, pose.length)), topRadius, slices,
                   Facing::outside);
    }
    return mesh.indices.size() - before;
}

size_t appendSphereMesh(Mesh& mesh, float x, float y, float z, double sphereRadius, int slices, int stacks) {
    // Large enough for 129 x 129 entries: kept off the stack, refilled by every call.
    static SphereGrid grid;
    fillSphereGrid(grid, sphereRadius, slices, stacks);
    const PlaceMatrix place = placeProduct(identityPlace(), translationMatrix(x, y, z));
    const uint32_t first = uint32_t(mesh.vertices.size());
    const int rows = grid.stacks + 1;
    for (int s = 0; s <= grid.slices; s++) {
        for (int h = 0; h <= grid.stacks; h++) {
            appendPlaced(mesh, place, grid.normal[s][h], grid.position[s][h]);
        }
    }
    auto entry = [&](const SphereFace& face, int corner) {
        return first + uint32_t(face.s[corner] * rows + face.h[corner]);
    };
    const size_t before = mesh.indices.size();
    const int faces = sphereFaceCount(grid.slices, grid.stacks);
    for (int index = 0; index < faces; index++) {
        const SphereFace face = sphereFace(grid.slices, grid.stacks, index);
        appendTriangle(mesh, entry(face, 0), entry(face, 1), entry(face, 2));
        // A quadrilateral (a, b, c, d) reaches the renderer as (a, b, c) and (a, c, d).
        if (face.corners == 4) {
            appendTriangle(mesh, entry(face, 0), entry(face, 2), entry(face, 3));
        }
    }
    return mesh.indices.size() - before;
}

// Triangle meshes of the cylinder and the sphere. The cylinder's numbers follow GLU's own
// arithmetic step by step (single-precision caches from double expressions), so that the vertices
// are the ones GLU sends; the matrices and the vertex stage follow the GL's single-precision
// arithmetic, product by product and sum by sum in the GL's order. The build keeps the compiler
// from fusing any of those multiplications and additions.
#include "draw/mesh.h"

#include "draw/cylinder.h"
#include "draw/sphere.h"

#include <cmath>   // Required for: sin, cos, sqrt, nextafter, fabs
#include <cstring> // Required for: memcpy

namespace {

constexpr double pi = 3.14159265358979323846;

// Which way GLU's quadric faces: normals outward or inward, and the order of a disk's rim.
enum class Facing { outside, inside };

// The GL's product a * b: the general one, and the one it takes when neither matrix has more than
// turns and shifts (the bottom row left as 0 0 0 1), term by term in the same order.
GlMatrix glProduct(const GlMatrix& a, const GlMatrix& b) {
    GlMatrix p{};
    for (int i = 0; i < 4; i++) {
        const float ai0 = a.m[i], ai1 = a.m[4 + i], ai2 = a.m[8 + i], ai3 = a.m[12 + i];
        for (int j = 0; j < 4; j++) {
            p.m[j * 4 + i] =
                ai0 * b.m[j * 4] + ai1 * b.m[j * 4 + 1] + ai2 * b.m[j * 4 + 2] + ai3 * b.m[j * 4 + 3];
        }
    }
    return p;
}

GlMatrix glAffineProduct(const GlMatrix& a, const GlMatrix& b) {
    GlMatrix p{};
    for (int i = 0; i < 3; i++) {
        const float ai0 = a.m[i], ai1 = a.m[4 + i], ai2 = a.m[8 + i], ai3 = a.m[12 + i];
        for (int j = 0; j < 3; j++) {
            p.m[j * 4 + i] = ai0 * b.m[j * 4] + ai1 * b.m[j * 4 + 1] + ai2 * b.m[j * 4 + 2];
        }
        p.m[12 + i] = ai0 * b.m[12] + ai1 * b.m[13] + ai2 * b.m[14] + ai3;
    }
    p.m[15] = 1;
    return p;
}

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

// Whether the GL multiplies a turn on at all: not for no angle, nor about an axis shorter than 1e-4
// unless it lies along a coordinate axis.
bool glTurns(float angleDegrees, float x, float y, float z) {
    if (angleDegrees == 0.0f) {
        return false;
    }
    const bool alongAnAxis = (x == 0.0f) + (y == 0.0f) + (z == 0.0f) == 2;
    return alongAnAxis || !(std::sqrt(x * x + y * y + z * z) <= 1.0e-4f);
}

// A float x with scale * x exactly `target`, if there is one.
bool exactFactor(float scale, float target, float& factor) {
    factor = factorFor(scale, target);
    return scale * factor == target;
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

GlMatrix glIdentityMatrix() {
    return GlMatrix{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
}

GlMatrix glRotationMatrix(float angleDegrees, float x, float y, float z) {
    GlMatrix rotation = glIdentityMatrix();
    float* m = rotation.m;
    auto at = [m](int row, int column) -> float& { return m[column * 4 + row]; };
    if (!glTurns(angleDegrees, x, y, z)) {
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

void glTranslateMatrix(GlMatrix& matrix, float x, float y, float z) {
    float* m = matrix.m;
    for (int row = 0; row < 4; row++) {
        m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
    }
}

void glRotateMatrix(GlMatrix& matrix, float angleDegrees, float x, float y, float z) {
    if (glTurns(angleDegrees, x, y, z)) {
        matrix = glAffineProduct(matrix, glRotationMatrix(angleDegrees, x, y, z));
    }
}

float factorFor(float scale, float target) {
    const float quotient = target / scale;
    if (scale * quotient == target || !std::isfinite(quotient) || quotient == 0.0f) {
        return quotient;
    }
    // The product of neighbouring floats moves by about `scale` units in the last place: the
    // nearest few on either side are tried, stepping through the bits (same sign throughout).
    uint32_t bits;
    memcpy(&bits, &quotient, sizeof bits);
    float best = quotient;
    float bestError = std::fabs(scale * quotient - target);
    for (int step : {1, -1, 2, -2, 3, -3}) {
        const uint32_t neighbourBits = bits + uint32_t(step);
        float candidate;
        memcpy(&candidate, &neighbourBits, sizeof candidate);
        const float error = std::fabs(scale * candidate - target);
        if (error < bestError) {
            bestError = error;
            best = candidate;
            if (error == 0.0f) {
                break;
            }
        }
    }
    return best;
}

bool makeClipView(const GlMatrix& projection, ClipView& view) {
    const float* m = projection.m;
    // x and y scaled alone; z and w from z and w only.
    for (int index : {1, 2, 3, 4, 6, 7, 8, 9, 12, 13}) {
        if (m[index] != 0.0f) {
            return false;
        }
    }
    view.projection = projection;
    GlMatrix& inverse = view.clipModelView;
    inverse = GlMatrix{};
    const float powers[] = {1.0f, 2.0f, 0.5f};
    // x and y: a factor whose product with the projection's is a power of two.
    for (int axis = 0; axis < 2; axis++) {
        const float scale = m[axis * 5];
        bool found = false;
        for (float power : powers) {
            float factor = 0;
            if (scale != 0.0f && exactFactor(scale, power, factor)) {
                inverse.m[axis * 5] = factor;
                view.clipScale[axis] = power;
                view.normalScale[axis] = 1.0f / factor;
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
    }
    // z and w: the 2x2 block (p q; r s) times (e f; g h) is exactly (kz 0; 0 kw). For each column
    // one entry is stepped from the true inverse's value, the other chosen to make the zero, until
    // the diagonal entry comes out as a power of two.
    const float p = m[10], q = m[14], r = m[11], s = m[15];
    const double determinant = double(p) * s - double(q) * r;
    if (determinant == 0.0) {
        return false;
    }
    struct Column {
        float zeroScale, zeroOther, diagonalScale, diagonalOther; // zero: a * x + b * y == 0
        double ideal;                                             // the stepped entry y
    };
    // Column 2: r e + s g == 0, p e + q g == kz (g stepped). Column 3: p f + q h == 0,
    // r f + s h == kw (h stepped).
    const Column columns[2] = {{r, s, p, q, -double(r) / determinant}, {p, q, r, s, double(p) / determinant}};
    float entries[2][2]; // [column][x, y]
    for (int column = 0; column < 2; column++) {
        const Column& c = columns[column];
        bool found = false;
        for (int k = 0; k < 4000 && !found; k++) {
            float y = float(c.ideal);
            const int steps = (k + 1) / 2;
            for (int i = 0; i < steps; i++) {
                y = std::nextafter(y, k % 2 == 1 ? INFINITY : -INFINITY);
            }
            float x = 0;
            if (c.zeroScale == 0.0f) {
                // The zero needs y = 0; the diagonal is then x's alone.
                y = 0;
                for (float power : powers) {
                    if (!found && exactFactor(c.diagonalScale, power, x)) {
                        entries[column][0] = x;
                        entries[column][1] = y;
                        view.clipScale[2 + column] = power;
                        found = true;
                    }
                }
                break;
            }
            if (!exactFactor(c.zeroScale, -(c.zeroOther * y), x) ||
                c.zeroScale * x + c.zeroOther * y != 0.0f) {
                continue;
            }
            const float diagonal = c.diagonalScale * x + c.diagonalOther * y;
            for (float power : powers) {
                if (diagonal == power) {
                    entries[column][0] = x;
                    entries[column][1] = y;
                    view.clipScale[2 + column] = power;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            return false;
        }
    }
    inverse.m[10] = entries[0][0]; // e
    inverse.m[11] = entries[0][1]; // g
    inverse.m[14] = entries[1][0]; // f
    inverse.m[15] = entries[1][1]; // h
    // The inverse of that block is the projection's own to within a rounding; its z entry is what
    // the GL's normal matrix has there.
    view.normalScale[2] = p;
    return true;
}

ClipView plainView() {
    ClipView view{};
    view.projection = glIdentityMatrix();
    view.clipModelView = glIdentityMatrix();
    for (float& scale : view.clipScale) {
        scale = 1;
    }
    for (float& scale : view.normalScale) {
        scale = 1;
    }
    return view;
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

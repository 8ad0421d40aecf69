// The GLU shapes as meshes. The cylinder's numbers follow GLU's own arithmetic step by step
// (single-precision caches from double expressions), so that the vertices are the ones GLU sends;
// the vertex stage follows the GL's single-precision arithmetic, product by product and sum by sum
// in the GL's order (llvmpipe's, unfused, left to right). Those numbers are fixed to the last bit,
// so the build compiles this file with -ffp-contract=off and -fno-fast-math.
#include "draw/cached/glu_shapes.h"

#include "draw/cylinder.h"
#include "draw/sphere.h"

#include <cmath>   // Required for: sin, cos, sqrt
#include <cstring> // Required for: memcpy
#include <memory>  // Required for: the topologies kept
#include <utility> // Required for: move

namespace {

constexpr double pi = 3.14159265358979323846;

// Which way GLU's quadric faces: normals outward or inward, and the order of a disk's rim.
enum class Facing { outside, inside };

// Four lanes of single precision: one row of the GL's vertex arithmetic each. Every lane's
// product and sum is the one IEEE operation the scalar code makes, in the same order, so the lanes
// hold the scalar results to the bit (the build fuses nothing here).
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneMask __attribute__((vector_size(16)));
typedef uint32_t IndexLanes __attribute__((vector_size(16)));

Lanes lanesOf(const float* values) {
    Lanes lanes;
    memcpy(&lanes, values, sizeof lanes);
    return lanes;
}

// Where factorFor's search cannot improve on the quotient q = t / s, correctly rounded: the products
// s * x of neighbouring floats x are monotone in x, and s * q lies within half a step of x of t, so
// a neighbour's product lies at least as far from t on the other side; where the floats around t
// are evenly spaced, its rounding is then no nearer (a tie at both sides rounds to the same parity,
// away from t). The spacing changes only at a binade's edge: targets within a few units of the last
// place of a power of two, and numbers too small or too large to be normal, are left to the search.
LaneMask settledQuotients(const Lanes& target, const Lanes& quotient) {
    const LaneMask targetBits = (LaneMask)target, quotientBits = (LaneMask)quotient;
    const LaneMask mantissa = targetBits & 0x7fffff;
    const LaneMask targetExponent = (targetBits >> 23) & 0xff, quotientExponent = (quotientBits >> 23) & 0xff;
    return (mantissa > 8) & (mantissa < 0x7ffff7) & (targetExponent >= 2) & (targetExponent <= 252) &
           (quotientExponent >= 2) & (quotientExponent <= 252);
}

// The normal components factorFor must search for (the quotient is not exact), found; the others
// are the quotient. Out of the way of the loop below: about one component in ten comes here.
[[gnu::noinline]] void searchNormal(float* out, const float* turned, const float* quotient,
                                    const int32_t* exact, const float* normalScales) {
    for (int row = 0; row < 3; row++) {
        out[row] = exact[row] != 0 ? quotient[row] : factorFor(normalScales[row], turned[row]);
    }
}

// Where the GL's vertex stage takes the vertices of one part of a shape, drawn under `shape` (the
// model-view matrix at the vertex) with the projection `clip` (projection times that matrix): the
// clip coordinates, each row a sum of products taken in order, x first; and the normal turned by
// the shape's turn (the inverse transpose of a matrix of turns and shifts). Both are then put in
// the view's frame: the coordinates divided by the view's powers of two (a multiplication by their
// inverse, as exact), the normal by the factor factorFor finds.
struct Placement {
    Lanes clip[4];     // the columns of projection times the shape's matrix
    Lanes turn[3];     // the shape's first three columns; their fourth lane 0
    Lanes unscale;     // 1 / the view's clip scale: powers of two
    Lanes normalScale; // the view's normal scale; its fourth lane 1
    float normalScales[3];

    Placement(const ClipView& view, const GlMatrix& shape) {
        const GlMatrix product = glProduct(view.projection, shape);
        for (int column = 0; column < 4; column++) {
            clip[column] = lanesOf(product.m + 4 * column);
        }
        for (int column = 0; column < 3; column++) {
            const float* s = shape.m + 4 * column;
            turn[column] = Lanes{s[0], s[1], s[2], 0};
        }
        unscale =
            Lanes{1 / view.clipScale[0], 1 / view.clipScale[1], 1 / view.clipScale[2], 1 / view.clipScale[3]};
        normalScale = Lanes{view.normalScale[0], view.normalScale[1], view.normalScale[2], 1};
        memcpy(normalScales, view.normalScale, sizeof normalScales);
    }

    // Places `count` vertices into `out`; adds the sides of the view volume they lie beyond to
    // those over any of them and over all of them (bits as Mesh::outsideAny).
    void place(const ShapeVertex* in, MeshVertex* out, uint32_t count, uint32_t& any, uint32_t& all) const {
        // The side bits of each coordinate: below -w, above w.
        const LaneMask belowBits = {1, 4, 16, 0}, aboveBits = {2, 8, 32, 0};
        for (uint32_t i = 0; i < count; i++) {
            const ShapeVertex& vertex = in[i];
            const Lanes coordinates = clip[0] * vertex.position[0] + clip[1] * vertex.position[1] +
                                      clip[2] * vertex.position[2] + clip[3];
            const Lanes position = coordinates * unscale;
            memcpy(out[i].position, &position, sizeof out[i].position);
            const float wValue = coordinates[3];
            const Lanes w = {wValue, wValue, wValue, wValue};
            // Written so that a coordinate that is not a number counts as outside.
            const LaneMask sides = (~(coordinates >= -w) & belowBits) | (~(coordinates <= w) & aboveBits);
            const uint32_t vertexSides = uint32_t(sides[0] | sides[1] | sides[2]);
            any |= vertexSides;
            all &= vertexSides;
            // A tube's low and high vertex, and all of a disk's, share their normal.
            if (i > 0 && memcmp(vertex.normal, in[i - 1].normal, sizeof vertex.normal) == 0) {
                memcpy(out[i].normal, out[i - 1].normal, sizeof out[i].normal);
                continue;
            }
            const Lanes turned =
                turn[0] * vertex.normal[0] + turn[1] * vertex.normal[1] + turn[2] * vertex.normal[2];
            // factorFor's quotient where it is exact, or where no neighbour can come nearer (the
            // target away from a binade's edge, see settledQuotients); its search elsewhere.
            const Lanes quotient = turned / normalScale;
            const LaneMask exact = (normalScale * quotient == turned) | settledQuotients(turned, quotient);
            if ((exact[0] & exact[1] & exact[2]) != 0) {
                memcpy(out[i].normal, &quotient, sizeof out[i].normal);
            } else {
                float turnedValues[4], quotientValues[4];
                int32_t exactValues[4];
                memcpy(turnedValues, &turned, sizeof turnedValues);
                memcpy(quotientValues, &quotient, sizeof quotientValues);
                memcpy(exactValues, &exact, sizeof exactValues);
                searchNormal(out[i].normal, turnedValues, quotientValues, exactValues, normalScales);
            }
        }
    }
};

// The pieces `pieces` of the indices `sent` (numbered from its first) cut into triangles, as the
// renderer cuts strips, fans and quadrilaterals where it does not clip, appended to `out`.
void cutPieces(const uint32_t* sent, const MeshPiece* pieces, size_t pieceCount, size_t sentFirst,
               std::vector<uint32_t>& out) {
    auto triangle = [&out](uint32_t a, uint32_t b, uint32_t c) {
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    };
    for (size_t p = 0; p < pieceCount; p++) {
        const MeshPiece& piece = pieces[p];
        const uint32_t* v = sent + (piece.firstIndex - sentFirst);
        switch (piece.mode) {
        case MeshMode::quadStrip:
            for (uint32_t k = 0; 2 * k + 3 < piece.indexCount; k++) {
                triangle(v[2 * k], v[2 * k + 1], v[2 * k + 3]);
                triangle(v[2 * k + 2], v[2 * k], v[2 * k + 3]);
            }
            break;
        case MeshMode::triangleFan:
            for (uint32_t k = 1; k + 1 < piece.indexCount; k++) {
                triangle(v[0], v[k], v[k + 1]);
            }
            break;
        case MeshMode::quadrilaterals:
            for (uint32_t k = 0; k + 3 < piece.indexCount; k += 4) {
                triangle(v[k], v[k + 1], v[k + 2]);
                triangle(v[k], v[k + 2], v[k + 3]);
            }
            break;
        case MeshMode::triangles:
            out.insert(out.end(), v, v + piece.indexCount);
            break;
        }
    }
}

// A primitive of `count` vertices from `first` on, in their order.
void addSent(ShapeTopology& topology, MeshMode mode, uint32_t first, uint32_t count) {
    const uint32_t firstIndex = uint32_t(topology.sent.size());
    for (uint32_t i = 0; i < count; i++) {
        topology.sent.push_back(first + i);
    }
    topology.pieces.push_back({mode, firstIndex, count});
}

void cutTopology(ShapeTopology& topology) {
    topology.triangles.clear();
    cutPieces(topology.sent.data(), topology.pieces.data(), topology.pieces.size(), 0, topology.triangles);
}

// Topologies depend on a few small numbers (slices, stacks, which of a cylinder's parts there
// are): the ones made are kept, up to a few dozen, for the shapes after.
struct TopologyEntry {
    uint64_t name;
    std::unique_ptr<ShapeTopology> topology;
};

constexpr size_t topologyLimit = 32;

template <class Make> const ShapeTopology* keptTopology(uint64_t name, Make make) {
    static std::vector<TopologyEntry> kept;
    static size_t next = 0; // the entry made longest ago, replaced when the list is full
    for (const TopologyEntry& entry : kept) {
        if (entry.name == name) {
            return entry.topology.get();
        }
    }
    auto topology = std::make_unique<ShapeTopology>();
    make(*topology);
    cutTopology(*topology);
    if (kept.size() < topologyLimit) {
        kept.push_back({name, std::move(topology)});
        return kept.back().topology.get();
    }
    TopologyEntry& replaced = kept[next];
    next = (next + 1) % topologyLimit;
    replaced = {name, std::move(topology)};
    return replaced.topology.get();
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

void addVertex(std::vector<ShapeVertex>& vertices, const float normal[3], const float position[3]) {
    vertices.push_back({{normal[0], normal[1], normal[2]}, {position[0], position[1], position[2]}});
}

// GLU's tube of one stack: a quadrilateral strip low, high, low, high, ... around the z axis.
// False when GLU draws none (no slant length).
bool addTube(std::vector<ShapeVertex>& vertices, double baseRadius, double topRadius, double height,
             int slices) {
    const float deltaRadius = float(baseRadius - topRadius);
    const float length = float(std::sqrt(double(deltaRadius * deltaRadius) + height * height));
    if (length == 0.0f) {
        return false;
    }
    const float zNormal = deltaRadius / length;
    const float xyNormalRatio = float(height / double(length));
    const TubeCaches& caches = tubeCaches(slices, xyNormalRatio);

    const float zLow = float(0 * height / 1);
    const float zHigh = float(1 * height / 1);
    const float radiusLow = float(baseRadius - double(deltaRadius * (float(0) / 1)));
    const float radiusHigh = float(baseRadius - double(deltaRadius * (float(1) / 1)));
    const size_t first = vertices.size();
    vertices.resize(first + 2 * size_t(slices + 1));
    ShapeVertex* out = vertices.data() + first;
    for (int i = 0; i <= slices; i++) {
        out[2 * i] = {{caches.sinCache2[i], caches.cosCache2[i], zNormal},
                      {radiusLow * caches.sinCache[i], radiusLow * caches.cosCache[i], zLow}};
        out[2 * i + 1] = {{caches.sinCache2[i], caches.cosCache2[i], zNormal},
                          {radiusHigh * caches.sinCache[i], radiusHigh * caches.cosCache[i], zHigh}};
    }
    return true;
}

// GLU's full disk of one loop: a fan from the centre, its rim from the last slice back to the first
// when facing outside (+z), the other way round inside. False when GLU draws none (no radius).
bool addDisk(std::vector<ShapeVertex>& vertices, double outerRadius, int slices, Facing facing) {
    if (outerRadius <= 0.0) {
        return false;
    }
    const DiskCaches& caches = diskCaches(slices);
    const float deltaRadius = float(outerRadius - 0.0);
    const float normalZ = facing == Facing::outside ? 1.0f : -1.0f;
    const float radiusLow = float(outerRadius - double(deltaRadius * (float(0) / 1)));
    const size_t first = vertices.size();
    vertices.resize(first + size_t(slices + 2));
    ShapeVertex* out = vertices.data() + first;
    out[0] = {{0, 0, normalZ}, {0, 0, 0}};
    for (int step = 0; step <= slices; step++) {
        const int i = facing == Facing::outside ? slices - step : step;
        out[1 + step] = {{0, 0, normalZ},
                         {radiusLow * caches.sinCache[i], radiusLow * caches.cosCache[i], 0}};
    }
    return true;
}

// The sphere of the last radius and divisions asked for, as vertices in grid order (longitude by
// longitude, pole to pole): the charges all have one.
struct SphereVertices {
    double radius = -1;
    int slices = -1, stacks = -1;
    int gridSlices = 0, gridStacks = 0; // the divisions in use
    std::vector<ShapeVertex> vertices;
};

const SphereVertices& sphereVertices(double sphereRadius, int slices, int stacks) {
    static SphereVertices sphere;
    if (sphere.radius == sphereRadius && sphere.slices == slices && sphere.stacks == stacks) {
        return sphere;
    }
    // Large enough for 129 x 129 entries: kept off the stack.
    static SphereGrid grid;
    fillSphereGrid(grid, sphereRadius, slices, stacks);
    sphere.vertices.clear();
    for (int s = 0; s <= grid.slices; s++) {
        for (int h = 0; h <= grid.stacks; h++) {
            addVertex(sphere.vertices, grid.normal[s][h], grid.position[s][h]);
        }
    }
    sphere.gridSlices = grid.slices;
    sphere.gridStacks = grid.stacks;
    sphere.radius = sphereRadius;
    sphere.slices = slices;
    sphere.stacks = stacks;
    return sphere;
}

// A sphere's faces: the caps' triangles, then the body's quadrilaterals, corner by corner.
const ShapeTopology* sphereTopology(int gridSlices, int gridStacks) {
    const uint64_t name = (uint64_t(2) << 32) | (uint64_t(gridSlices) << 16) | uint64_t(gridStacks);
    return keptTopology(name, [gridSlices, gridStacks](ShapeTopology& topology) {
        const uint32_t rows = uint32_t(gridStacks + 1);
        auto entry = [rows](const SphereFace& face, int corner) {
            return uint32_t(face.s[corner]) * rows + uint32_t(face.h[corner]);
        };
        const int faces = sphereFaceCount(gridSlices, gridStacks);
        for (int index = 0; index < 2 * gridSlices; index++) {
            const SphereFace face = sphereFace(gridSlices, gridStacks, index);
            for (int corner = 0; corner < 3; corner++) {
                topology.sent.push_back(entry(face, corner));
            }
        }
        const uint32_t bodyFirst = uint32_t(topology.sent.size());
        for (int index = 2 * gridSlices; index < faces; index++) {
            const SphereFace face = sphereFace(gridSlices, gridStacks, index);
            for (int corner = 0; corner < 4; corner++) {
                topology.sent.push_back(entry(face, corner));
            }
        }
        topology.pieces.push_back({MeshMode::triangles, 0, bodyFirst});
        if (uint32_t(topology.sent.size()) > bodyFirst) {
            topology.pieces.push_back(
                {MeshMode::quadrilaterals, bodyFirst, uint32_t(topology.sent.size()) - bodyFirst});
        }
    });
}

MeshForm formOf(const Mesh& mesh) {
    return mesh.asSent ? MeshForm::asSent : MeshForm::triangles;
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
    cutPieces(sent.data(), mesh.pieces.data() + firstPiece, mesh.pieces.size() - firstPiece, firstIndex,
              mesh.indices);
    mesh.pieces.resize(firstPiece);
}

void cylinderModel(ShapeModel& model, const GlMatrix& modelView, float x1, float y1, float z1, float x2,
                   float y2, float z2, float baseRadius, float topRadius, int slices, int caps) {
    model.own.clear();
    model.vertices = nullptr;
    model.vertexCount = 0;
    model.partCount = 0;
    model.topology = nullptr;
    if (slices > gluSliceLimit) {
        slices = gluSliceLimit;
    }
    if (slices < 2 || baseRadius < 0 || topRadius < 0) {
        return;
    }
    const CylinderPose pose = cylinderPose(x1, y1, z1, x2, y2, z2);
    GlMatrix shape = modelView;
    glTranslateMatrix(shape, x1, y1, z1);
    glRotateMatrix(shape, pose.angle, pose.axisX, pose.axisY, pose.axisZ);
    const bool tube = addTube(model.own, baseRadius, topRadius, pose.length, slices);
    const bool base = caps == 1 && addDisk(model.own, baseRadius, slices, Facing::inside);
    const uint32_t turned = uint32_t(model.own.size());
    if (turned > 0) {
        model.parts[model.partCount++] = {shape, 0, turned};
    }
    const bool top = caps == 1 && addDisk(model.own, topRadius, slices, Facing::outside);
    if (top) {
        glTranslateMatrix(shape, 0, 0, pose.length);
        model.parts[model.partCount++] = {shape, turned, uint32_t(model.own.size()) - turned};
    }
    model.vertices = model.own.data();
    model.vertexCount = uint32_t(model.own.size());
    if (model.vertexCount == 0) {
        return;
    }
    const uint32_t n = uint32_t(slices);
    const uint64_t name =
        (uint64_t(1) << 32) | (uint64_t(n) << 8) | (tube ? 4u : 0u) | (base ? 2u : 0u) | (top ? 1u : 0u);
    model.topology = keptTopology(name, [n, tube, base, top](ShapeTopology& topology) {
        uint32_t next = 0;
        if (tube) {
            addSent(topology, MeshMode::quadStrip, next, 2 * (n + 1));
            next += 2 * (n + 1);
        }
        for (bool disk : {base, top}) {
            if (disk) {
                addSent(topology, MeshMode::triangleFan, next, n + 2);
                next += n + 2;
            }
        }
    });
}

void sphereModel(ShapeModel& model, const GlMatrix& modelView, float x, float y, float z, double sphereRadius,
                 int slices, int stacks) {
    const SphereVertices& sphere = sphereVertices(sphereRadius, slices, stacks);
    GlMatrix shape = modelView;
    glTranslateMatrix(shape, x, y, z);
    model.vertices = sphere.vertices.data();
    model.vertexCount = uint32_t(sphere.vertices.size());
    model.parts[0] = {shape, 0, model.vertexCount};
    model.partCount = 1;
    model.topology = sphereTopology(sphere.gridSlices, sphere.gridStacks);
}

ShapePlace appendModel(Mesh& mesh, const ShapeModel& model, const ClipView& view, MeshForm form) {
    if (model.vertexCount == 0) {
        return ShapePlace::inside;
    }
    const size_t firstVertex = mesh.vertices.size();
    mesh.vertices.resize(firstVertex + model.vertexCount);
    MeshVertex* out = mesh.vertices.data() + firstVertex;
    uint32_t any = 0, all = ~0u;
    for (int p = 0; p < model.partCount; p++) {
        const ShapePart& part = model.parts[p];
        Placement(view, part.matrix)
            .place(model.vertices + part.firstVertex, out + part.firstVertex, part.vertexCount, any, all);
    }
    mesh.outsideAny |= any;
    mesh.outsideAll &= all;
    const ShapePlace place = any == 0   ? ShapePlace::inside
                             : all != 0 ? ShapePlace::unseen
                                        : ShapePlace::acrossTheEdge;
    if (form == MeshForm::byPlace) {
        if (place == ShapePlace::unseen) {
            mesh.vertices.resize(firstVertex);
            return place;
        }
        form = place == ShapePlace::inside ? MeshForm::triangles : MeshForm::asSent;
    }
    const ShapeTopology& topology = *model.topology;
    const uint32_t base = uint32_t(firstVertex);
    const std::vector<uint32_t>& from = form == MeshForm::triangles ? topology.triangles : topology.sent;
    const size_t firstIndex = mesh.indices.size();
    mesh.indices.resize(firstIndex + from.size());
    uint32_t* indices = mesh.indices.data() + firstIndex;
    // Four at a time: a moving frame appends a few million.
    const IndexLanes offset = {base, base, base, base};
    size_t i = 0;
    for (; i + 4 <= from.size(); i += 4) {
        IndexLanes lanes;
        memcpy(&lanes, from.data() + i, sizeof lanes);
        lanes += offset;
        memcpy(indices + i, &lanes, sizeof lanes);
    }
    for (; i < from.size(); i++) {
        indices[i] = from[i] + base;
    }
    if (form == MeshForm::asSent) {
        for (const MeshPiece& piece : topology.pieces) {
            mesh.pieces.push_back({piece.mode, uint32_t(firstIndex) + piece.firstIndex, piece.indexCount});
        }
    }
    return place;
}

size_t appendCylinderMesh(Mesh& mesh, const ClipView& view, const GlMatrix& modelView, float x1, float y1,
                          float z1, float x2, float y2, float z2, float baseRadius, float topRadius,
                          int slices, int caps) {
    thread_local ShapeModel model;
    cylinderModel(model, modelView, x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
    const size_t before = mesh.indices.size();
    appendModel(mesh, model, view, formOf(mesh));
    return mesh.indices.size() - before;
}

size_t appendSphereMesh(Mesh& mesh, const ClipView& view, const GlMatrix& modelView, float x, float y,
                        float z, double sphereRadius, int slices, int stacks) {
    ShapeModel model;
    sphereModel(model, modelView, x, y, z, sphereRadius, slices, stacks);
    const size_t before = mesh.indices.size();
    appendModel(mesh, model, view, formOf(mesh));
    return mesh.indices.size() - before;
}

// The GLU shapes as meshes, placed where the immediate path draws them: the cylinder as GLU
// tessellates its tube and disks, the sphere as its grid and faces, each vertex carried through
// the GL's own single-precision arithmetic to the clip coordinates the GL would give it. Plain
// numbers, so that the cached path can keep them in GL memory and tests can check them.
#pragma once

#include "draw/cached/clip_view.h"

#include <cstddef> // Required for: size_t
#include <cstdint> // Required for: uint32_t
#include <vector>  // Required for: the vertex and index lists

// One vertex as the cached path hands it to the GL: a position of four coordinates and a normal,
// in the frame a ClipView sets (clip coordinates scaled, for drawing; plain coordinates in tests).
struct MeshVertex {
    float position[4];
    float normal[3];
};

// The kinds of primitive the immediate path sends: a tube is a quadrilateral strip, a disk a fan, a
// sphere triangles and quadrilaterals.
enum class MeshMode { triangles, quadStrip, triangleFan, quadrilaterals };

// A stretch of a mesh's indices drawn as one kind of primitive.
struct MeshPiece {
    MeshMode mode;
    uint32_t firstIndex, indexCount;
};

// Indexed triangles. Each triangle's corners are in the order the renderer receives them from the
// immediate path's strips, fans and quadrilaterals, so that both give the same pixels.
// With `asSent`, the shapes are appended as the immediate path sends them instead: the indices of
// its strips, fans, triangles and quadrilaterals in their order, with a piece for each (appended
// that way, then cut, they are the triangles). Where the GL clips, it cuts a primitive in its own
// way, and only the same primitives give the same pixels.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    bool asSent = false;
    std::vector<MeshPiece> pieces; // with asSent
    // Which sides of the view volume the vertices lie beyond (bits: x < -w, x > w, y < -w, y > w,
    // z < -w, z > w), over any vertex and over all of them since the caller last reset these.
    uint32_t outsideAny = 0;
    uint32_t outsideAll = ~0u;

    void clear() {
        vertices.clear();
        indices.clear();
        pieces.clear();
        outsideAny = 0;
        outsideAll = ~0u;
    }
};

// The pieces of `mesh` from `firstPiece` on cut into triangles, as the renderer cuts them where
// it does not clip; those pieces are removed.
void cutIntoTriangles(Mesh& mesh, size_t firstPiece);

// The largest number of slices GLU tessellates; more are cut down to this.
constexpr int gluSliceLimit = 239;

// A shape in its own coordinates, before it is placed: each vertex's normal and position as the
// immediate path sends them, in their order, under one of the shape's matrices (a part), and the
// shape's primitives. Placing it under a view is the GL's vertex arithmetic alone; the rest is
// the same for every frame that draws the call.
struct ShapeVertex {
    float normal[3];
    float position[3];
};

// Vertices sent under one model-view matrix: the tube and the base disk under the cylinder's turn,
// the top disk one length along it, the sphere at its centre.
struct ShapePart {
    GlMatrix matrix;
    uint32_t firstVertex, vertexCount;
};

// A shape's indices, numbered from its first vertex: as sent (pieces from the first of `sent` on)
// and cut into triangles.
struct ShapeTopology {
    std::vector<uint32_t> sent;
    std::vector<MeshPiece> pieces;
    std::vector<uint32_t> triangles;
};

struct ShapeModel {
    const ShapeVertex* vertices = nullptr; // `vertexCount` of them, in the order sent
    uint32_t vertexCount = 0;
    ShapePart parts[2];
    int partCount = 0;
    const ShapeTopology* topology = nullptr; // with vertices
    std::vector<ShapeVertex> own;            // where a cylinder's vertices are made
};

// The model of drawCylinder's arguments drawn under `modelView` (no vertices where GLU draws
// nothing: fewer than 2 slices, a negative radius, a tube or a disk of no size), and of
// drawSphere's. The vertices and topology it points at stay until the next model is made.
void cylinderModel(ShapeModel& model, const GlMatrix& modelView, float x1, float y1, float z1, float x2,
                   float y2, float z2, float baseRadius, float topRadius, int slices, int caps);
void sphereModel(ShapeModel& model, const GlMatrix& modelView, float x, float y, float z, double sphereRadius,
                 int slices, int stacks);

// Where a shape lies against the view volume: inside it, across one of its sides, or wholly beyond
// one side (the GL would clip all of it away).
enum class ShapePlace { inside, acrossTheEdge, unseen };

// How a placed shape's indices are appended: as triangles, as the immediate path sends them, or
// as its place asks: triangles inside the view volume, as sent across a side (the GL clips each
// primitive in its own way), nothing beyond one (its vertices are taken back).
enum class MeshForm { triangles, asSent, byPlace };

// Appends the model placed under `view`: every vertex carried through the GL's vertex arithmetic,
// its indices as `form` says. The mesh's outsideAny and outsideAll take in its vertices.
ShapePlace appendModel(Mesh& mesh, const ShapeModel& model, const ClipView& view, MeshForm form);

// Appends the cylinder of drawCylinder's arguments: the tube (one band of `slices` quadrilaterals,
// outward normals), then with caps = 1 the base disk facing away from the tube and the top disk.
// Nothing is appended where GLU draws nothing. Returns the number of indices appended; as sent
// when the mesh's asSent says so, as triangles otherwise.
// `modelView`: the GL's model-view matrix where the shape is drawn.
size_t appendCylinderMesh(Mesh& mesh, const ClipView& view, const GlMatrix& modelView, float x1, float y1,
                          float z1, float x2, float y2, float z2, float baseRadius, float topRadius,
                          int slices, int caps);

// Appends the sphere of drawSphere's arguments centred on (x, y, z): its grid as vertices, its faces
// as triangles in the order they are sent. Returns the number of indices appended.
size_t appendSphereMesh(Mesh& mesh, const ClipView& view, const GlMatrix& modelView, float x, float y,
                        float z, double sphereRadius, int slices, int stacks);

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

// Appends the cylinder of drawCylinder's arguments: the tube (one band of `slices` quadrilaterals,
// outward normals), then with caps = 1 the base disk facing away from the tube and the top disk.
// Nothing is appended where GLU draws nothing (fewer than 2 slices, a negative radius, a tube or a
// disk of no size). Returns the number of indices appended.
// `modelView`: the GL's model-view matrix where the shape is drawn.
size_t appendCylinderMesh(Mesh& mesh, const ClipView& view, const GlMatrix& modelView, float x1, float y1,
                          float z1, float x2, float y2, float z2, float baseRadius, float topRadius,
                          int slices, int caps);

// Appends the sphere of drawSphere's arguments centred on (x, y, z): its grid as vertices, its faces
// as triangles in the order they are sent. Returns the number of indices appended.
size_t appendSphereMesh(Mesh& mesh, const ClipView& view, const GlMatrix& modelView, float x, float y,
                        float z, double sphereRadius, int slices, int stacks);

// Triangle meshes of the drawing primitives, placed where the immediate path draws them: the
// cylinder as GLU tessellates its tube and disks, the sphere as its grid and faces, each vertex
// carried through the GL's own single-precision arithmetic to the clip coordinates the GL would
// give it. Plain numbers, so that the cached OpenGL back end can keep them in GL memory and
// tests can check them.
#pragma once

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

// A column-major 4x4 matrix of single precision, as OpenGL keeps it.
struct GlMatrix {
    float m[16];
};

GlMatrix glIdentityMatrix();

// The matrix glRotatef multiplies on: the turn by `angleDegrees` about (x, y, z), which need not
// be of unit length, computed in single precision the way the GL does it, its shortcuts for turns
// about a coordinate axis included. No angle, or an axis shorter than 1e-4, gives the identity.
GlMatrix glRotationMatrix(float angleDegrees, float x, float y, float z);

// What glTranslatef and glRotatef make of the model-view matrix `m`, operation for operation.
void glTranslateMatrix(GlMatrix& m, float x, float y, float z);
void glRotateMatrix(GlMatrix& m, float angleDegrees, float x, float y, float z);

// How shapes reach the GL already placed, with the pixels the GL would draw from the calls of the
// immediate path. The GL lights a vertex from its eye coordinates (model-view times position) and
// rasterises its clip coordinates (projection times model-view, times position). Drawn under
// `clipModelView`, whose product with the projection the GL works out as exactly a diagonal of
// powers of two (`clipScale`), a position given as clip coordinates divided by that scale reaches
// the rasteriser as those very clip coordinates, and its eye coordinates come out as the GL's to
// within a rounding. The GL turns normals by the inverse transpose of `clipModelView`, which
// multiplies them by `normalScale`; normals are given divided by it, as exactly as floats allow.
struct ClipView {
    GlMatrix projection;
    GlMatrix clipModelView;
    float clipScale[4];
    float normalScale[3];
};

// The clip view of a projection matrix as the GL holds it (perspective, possibly with the
// orthographic matrix multiplied on). False for a projection of another form, or one whose exact
// inverse single precision cannot give: such frames are drawn the immediate way.
bool makeClipView(const GlMatrix& projection, ClipView& view);

// The pieces of `mesh` from `firstPiece` on cut into triangles, as the renderer cuts them where
// it does not clip; those pieces are removed.
void cutIntoTriangles(Mesh& mesh, size_t firstPiece);

// Positions in the coordinates of the call, w = 1, and normals as turned: for checking the shapes.
ClipView plainView();

// The float x for which the GL's single-precision product scale * x is `target`, or, where no
// float gives it, the one that comes nearest.
float factorFor(float scale, float target);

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

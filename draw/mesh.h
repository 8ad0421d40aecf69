// Triangle meshes of the drawing primitives, placed where the immediate path draws them: the
// cylinder as GLU tessellates its tube and disks, the sphere as its grid and faces. Plain numbers,
// so that the cached OpenGL back end can keep them in GL memory and tests can check them.
#pragma once

#include <cstddef> // Required for: size_t
#include <cstdint> // Required for: uint32_t
#include <vector>  // Required for: the vertex and index lists

// One vertex as OpenGL's interleaved normal-and-position layout takes it.
struct MeshVertex {
    float normal[3];
    float position[3];
};

// Indexed triangles. Each triangle's corners are in the order the renderer receives them from the
// immediate path's strips, fans and quadrilaterals, so that both give the same pixels.
struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    void clear() {
        vertices.clear();
        indices.clear();
    }
};

// A column-major 4x4 matrix of single precision, as OpenGL keeps it.
struct GlMatrix {
    float m[16];
};

// The matrix glRotatef multiplies on: the turn by `angleDegrees` about (x, y, z), which need not
// be of unit length, computed in single precision the way the GL does it, its shortcuts for turns
// about a coordinate axis included. No angle, or an axis shorter than 1e-4, gives the identity.
GlMatrix glRotationMatrix(float angleDegrees, float x, float y, float z);

// The largest number of slices GLU tessellates; more are cut down to this.
constexpr int gluSliceLimit = 239;

// Appends the cylinder of drawCylinder's arguments: the tube (one band of `slices` quadrilaterals,
// outward normals), then with caps = 1 the base disk facing away from the tube and the top disk.
// Nothing is appended where GLU draws nothing (fewer than 2 slices, a negative radius, a tube or a
// disk of no size). Positions and normals are given in the coordinates of the call, the cylinder's
// own pose applied. Returns the number of indices appended.
size_t appendCylinderMesh(Mesh& mesh, float x1, float y1, float z1, float x2, float y2, float z2,
                          float baseRadius, float topRadius, int slices, int caps);

// Appends the sphere of drawSphere's arguments centred on (x, y, z): its grid as vertices, its faces
// as triangles in the order they are sent. Returns the number of indices appended.
size_t appendSphereMesh(Mesh& mesh, float x, float y, float z, double sphereRadius, int slices, int stacks);

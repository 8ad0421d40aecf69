// A shape as the cached path knows it: the kind and the arguments of its call, and the model-view
// matrix it is drawn under. Two calls with the same key give the same triangles, so the key is
// what the cache keeps a shape by, and all it needs to make the shape again.
#pragma once

#include "draw/cached/clip_view.h"
#include "draw/cached/glu_shapes.h"

#include <cstddef> // Required for: size_t

enum class ShapeKind { cylinder, sphere };

// drawCylinder's arguments.
struct CylinderCall {
    float x1, y1, z1, x2, y2, z2;
    float baseRadius, topRadius;
    int slices, caps;
};

// drawSphere's arguments.
struct SphereCall {
    float x, y, z;
    double radius;
    int slices, stacks;
};

struct ShapeKey {
    ShapeKind kind;
    CylinderCall cylinder; // with kind cylinder; all zero otherwise
    SphereCall sphere;     // with kind sphere; all zero otherwise
    GlMatrix modelView;
    size_t hash; // of all the above, worked out once

    static ShapeKey ofCylinder(const CylinderCall& call, const GlMatrix& modelView);
    static ShapeKey ofSphere(const SphereCall& call, const GlMatrix& modelView);

    // Equal when every number has the same bits (so -0 and 0 differ, and a NaN equals itself):
    // only then are the triangles certainly the same.
    bool operator==(const ShapeKey& other) const;
    bool operator!=(const ShapeKey& other) const { return !(*this == other); }
};

struct ShapeKeyHash {
    size_t operator()(const ShapeKey& key) const { return key.hash; }
};

// The shape in its own coordinates (see cylinderModel, sphereModel).
void modelOf(const ShapeKey& key, ShapeModel& model);

// Appends the shape to `mesh` under `view` (see appendCylinderMesh, appendSphereMesh), with the
// mesh's asSent as it stands.
void tessellateShape(const ShapeKey& key, const ClipView& view, Mesh& mesh);

// The cached path's GL memory: one vertex buffer and one index buffer, filled from the front,
// grown inside GL memory, with a limit of its own for tests. Knows nothing of shapes.
#pragma once

#include "draw/cached/glu_shapes.h"

#include <cstddef> // Required for: size_t

class GlMeshBuffers {
  public:
    enum class Upload { done, overLimit, outOfMemory };

    // Holds the buffers to `bytes` of vertices and indices (0: no limit of its own).
    void limit(size_t bytes) { byteLimit = bytes; }

    // Room for this many more vertices and indices, and an eighth more for the few shapes later
    // frames add. False when GL memory runs out. Over the limit it does nothing: the upload says.
    // No buffer may be bound to the array targets.
    bool reserveFor(size_t vertices, size_t indices);

    // Appends the mesh behind what the buffers hold, its indices moved to the vertices' place
    // there (the mesh is changed). No buffer may be bound to the array targets; none is after.
    Upload upload(Mesh& mesh);

    // The buffers to draw from; 0 before anything is uploaded.
    unsigned vertexBuffer() const { return vertexName; }
    unsigned indexBuffer() const { return indexName; }
    size_t vertices() const { return vertexFill; }
    size_t indices() const { return indexFill; }
    size_t bytes() const;

    // Deletes the buffers on the context in use and forgets them.
    void release();
    // Forgets the buffers without a GL call: their context is gone.
    void forget();

  private:
    bool reserve(unsigned& buffer, size_t& capacity, size_t used, size_t more, size_t wanted = 0);

    unsigned vertexName = 0, indexName = 0;
    size_t vertexCapacity = 0, indexCapacity = 0; // bytes
    size_t vertexFill = 0, indexFill = 0;         // vertices, indices
    size_t byteLimit = 0;                         // 0: none beyond the GL's own
};

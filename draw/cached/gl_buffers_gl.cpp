// The cached path's vertex and index buffers in GL memory.
#include "draw/cached/gl_buffers.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>    // Required for: buffer objects
#include <GL/glext.h> // Required for: glCopyBufferSubData
#include <algorithm>  // Required for: max, min
#include <cstdint>    // Required for: uint32_t

namespace {

// Errors noted before belong to others; only what the next calls cause is looked at.
void forgetEarlierErrors() {
    // Each glGetError call takes one noted error away; the count ends the loop even if the GL
    // never stops reporting one.
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
    }
}

} // namespace

// Counts what is filled, not the capacity, so the limit is checked against contents and spare room
// is not charged to it.
size_t GlMeshBuffers::bytes() const {
    return vertexFill * sizeof(MeshVertex) + indexFill * sizeof(uint32_t);
}

bool GlMeshBuffers::reserveFor(size_t vertices, size_t indices) {
    const size_t vertexBytes = vertices * sizeof(MeshVertex), indexBytes = indices * sizeof(uint32_t);
    if (byteLimit != 0 && bytes() + vertexBytes + indexBytes > byteLimit) {
        return true;
    }
    forgetEarlierErrors();
    // For 800 bytes of vertices `wanted` is 900. If only the index buffer fails, the vertex buffer
    // keeps its new room.
    return reserve(vertexName, vertexCapacity, vertexFill * sizeof(MeshVertex), vertexBytes,
                   vertexBytes + vertexBytes / 8) &&
           reserve(indexName, indexCapacity, indexFill * sizeof(uint32_t), indexBytes,
                   indexBytes + indexBytes / 8);
}

GlMeshBuffers::Upload GlMeshBuffers::upload(Mesh& mesh) {
    // A mesh counts its vertices from 0: behind 100 stored ones, index 2 becomes 102. This comes
    // before the checks, so a mesh that is turned down has been moved too.
    for (uint32_t& index : mesh.indices) {
        index += uint32_t(vertexFill);
    }
    const size_t vertexBytes = mesh.vertices.size() * sizeof(MeshVertex);
    const size_t indexBytes = mesh.indices.size() * sizeof(uint32_t);
    if (byteLimit != 0 && bytes() + vertexBytes + indexBytes > byteLimit) {
        return Upload::overLimit;
    }
    forgetEarlierErrors();
    // Growing replaces the buffer's name, so both reserves come before the binds below.
    if (!reserve(vertexName, vertexCapacity, vertexFill * sizeof(MeshVertex), vertexBytes) ||
        !reserve(indexName, indexCapacity, indexFill * sizeof(uint32_t), indexBytes)) {
        return Upload::outOfMemory;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vertexName);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(vertexFill * sizeof(MeshVertex)), GLsizeiptr(vertexBytes),
                    mesh.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexName);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(indexFill * sizeof(uint32_t)), GLsizeiptr(indexBytes),
                    mesh.indices.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    if (glGetError() == GL_OUT_OF_MEMORY) {
        return Upload::outOfMemory;
    }
    // The fills move on only after success; what a failed upload wrote lies past them and the next
    // one overwrites it.
    vertexFill += mesh.vertices.size();
    indexFill += mesh.indices.size();
    return Upload::done;
}

// Room for `more` bytes after the `used` ones, `wanted` if it is more: a buffer twice as large
// when it is full, the old contents copied over inside GL memory.
bool GlMeshBuffers::reserve(unsigned& buffer, size_t& capacity, size_t used, size_t more, size_t wanted) {
    if (used + more <= capacity) {
        return true;
    }
    // Without `wanted`, a full buffer of 1 MiB grows to 2 MiB, and the first is at least 1 MiB;
    // with it, the size is just `used` plus the larger request.
    size_t grown = wanted != 0 ? used + std::max(more, wanted)
                               : std::max(std::max(capacity * 2, used + more), size_t(1) << 20);
    if (byteLimit != 0) {
        // The limit trims the spare room, but never below what this request needs.
        grown = std::min(grown, std::max(byteLimit, used + more));
    }
    GLuint larger = 0;
    glGenBuffers(1, &larger);
    glBindBuffer(GL_COPY_WRITE_BUFFER, larger);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(grown), nullptr, GL_STATIC_DRAW);
    // glBufferData tells of failure only through glGetError. `buffer` and `capacity` are still
    // untouched here, so the old contents stay usable.
    if (larger == 0 || glGetError() == GL_OUT_OF_MEMORY) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        glDeleteBuffers(1, &larger);
        return false;
    }
    if (used > 0) {
        // The copy has to come before the old buffer is deleted.
        glBindBuffer(GL_COPY_READ_BUFFER, buffer);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, GLsizeiptr(used));
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    if (buffer != 0) {
        GLuint old = buffer;
        glDeleteBuffers(1, &old);
    }
    buffer = larger;
    capacity = grown;
    return true;
}

void GlMeshBuffers::release() {
    GLuint names[2] = {vertexName, indexName};
    for (GLuint name : names) {
        if (name != 0) {
            glDeleteBuffers(1, &name);
        }
    }
    forget();
}

// `byteLimit` stays, so buffers made later keep to the same limit.
void GlMeshBuffers::forget() {
    vertexName = indexName = 0;
    vertexCapacity = indexCapacity = 0;
    vertexFill = indexFill = 0;
}

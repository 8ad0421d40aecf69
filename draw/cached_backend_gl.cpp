// The cached OpenGL back end: every cylinder and sphere tessellated once into one vertex buffer and
// one index buffer in GL memory, keyed by its arguments and the model-view matrix it is drawn
// under, and drawn in as few calls as the frame's state changes allow. Shapes are handed over
// already carried through the GL's vertex arithmetic to their clip coordinates (see ClipView), so
// that the GL rasterises and lights what the immediate path would have it rasterise and light.
// The context's coming and going builds and frees what it keeps.
#include "draw/backend_gl.h"

#include "draw/mesh.h"
#include "scene/scene.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>       // Required for: fixed-function OpenGL
#include <GL/glext.h>    // Required for: buffer objects, glMultiDrawElements, glCopyBufferSubData
#include <algorithm>     // Required for: max, min
#include <cstddef>       // Required for: offsetof
#include <cstdint>       // Required for: uint32_t
#include <cstdio>        // Required for: printf
#include <cstring>       // Required for: memcpy, memcmp
#include <unordered_map> // Required for: the shapes kept in GL memory
#include <unordered_set> // Required for: the shapes streamed in the last two frames
#include <utility>       // Required for: move
#include <vector>        // Required for: runs, streamed meshes

namespace {

// --- Shapes by their arguments ---
// The bits of a call's arguments and of the model-view matrix it is drawn under: two calls with the
// same key give the same triangles.
constexpr int shapeArgumentWords = 12;
struct ShapeKey {
    uint32_t word[shapeArgumentWords + 16];
    size_t hash; // of the words, worked out once

    bool operator==(const ShapeKey& other) const {
        return hash == other.hash && memcmp(word, other.word, sizeof word) == 0;
    }
};

struct ShapeKeyHash {
    size_t operator()(const ShapeKey& key) const { return key.hash; }
};

uint32_t bitsOf(float value) {
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

ShapeKey withModelView(ShapeKey key, const GlMatrix& modelView) {
    memcpy(&key.word[shapeArgumentWords], modelView.m, sizeof modelView.m);
    // FNV-1a over the words.
    uint64_t hash = 1469598103934665603ull;
    for (uint32_t word : key.word) {
        hash = (hash ^ word) * 1099511628211ull;
    }
    key.hash = size_t(hash ^ (hash >> 29));
    return key;
}

ShapeKey cylinderKey(const GlMatrix& modelView, float x1, float y1, float z1, float x2, float y2, float z2,
                     float baseRadius, float topRadius, int slices, int caps) {
    return withModelView({{1, bitsOf(x1), bitsOf(y1), bitsOf(z1), bitsOf(x2), bitsOf(y2), bitsOf(z2),
                           bitsOf(baseRadius), bitsOf(topRadius), uint32_t(slices), uint32_t(caps), 0},
                          0},
                         modelView);
}

ShapeKey sphereKey(const GlMatrix& modelView, float x, float y, float z, double sphereRadius, int slices,
                   int stacks) {
    uint32_t radius[2];
    memcpy(radius, &sphereRadius, sizeof radius);
    return withModelView({{2, bitsOf(x), bitsOf(y), bitsOf(z), radius[0], radius[1], uint32_t(slices),
                           uint32_t(stacks), 0, 0, 0, 0},
                          0},
                         modelView);
}

// A shape kept in GL memory: its triangles' place in the index buffer.
struct CachedShape {
    uint32_t firstIndex;
    uint32_t indexCount;
    uint32_t vertexCount;
    long lastFrame; // the last frame that drew it
    // A shape across the view's edge keeps the pieces it is sent in (first indices from its own);
    // one inside it is triangles, drawn with its neighbours.
    std::vector<MeshPiece> pieces;
};

// A stretch of triangles to draw: from the index buffer in GL memory, or from the streamed mesh.
struct Run {
    bool streamed;
    MeshMode mode;
    uint32_t firstIndex;
    uint32_t indexCount;
};

GLenum glMode(MeshMode mode) {
    switch (mode) {
    case MeshMode::quadStrip:
        return GL_QUAD_STRIP;
    case MeshMode::triangleFan:
        return GL_TRIANGLE_FAN;
    case MeshMode::quadrilaterals:
        return GL_QUADS;
    case MeshMode::triangles:
        break;
    }
    return GL_TRIANGLES;
}

// What the vertex arrays point at at the moment.
enum class Arrays { none, cache, stream };

// Kept shapes that are no longer drawn are dropped once they outweigh the drawn ones this long.
constexpr long staleFrameLimit = 60;
// Indices streamed or staged at most before they go to GL: 1 MiB of them and about 2 MiB of their
// vertices. The memory stays small; a frame of new shapes takes a few more draw calls.
constexpr size_t batchIndexLimit = size_t(1) << 18;
// Shapes beyond the view volume remembered at most.
constexpr size_t unseenLimit = size_t(1) << 16;
// Scratch meshes holding more than this many indices beyond what a frame needed are given back.
constexpr size_t scratchSlackIndices = size_t(1) << 16;
constexpr size_t staleSlackIndices = size_t(1) << 20;

class CachedGlBackend final : public DrawBackend {
  public:
    explicit CachedGlBackend(DrawBackend& immediatePath) : immediate(immediatePath) {}

    bool draws() const override { return true; }

    void beginFrame() override {
        forward();
        immediate.beginFrame();
        modelViewKnown = false;
        sphereStateInForce = false;
        // Whoever drew on the context since may have changed light 1: it is given again.
        colorApplied = false;
    }

    void frameDrawingState() override {
        forward();
        immediate.frameDrawingState();
        sphereStateInForce = true;
    }

    void endFrame() override {
        flush();
        releaseArrays();
        keepShapesDrawnTwice();
        dropStaleShapes();
        releaseScratch();
        // A moving view finds new shapes outside every frame: the table is not let grow with it.
        if (unseen.size() > unseenLimit) {
            unseen.clear();
        }
        lastFrame = counts;
        lastFrame.cachedBytes = cachedBytes();
        lastFrame.cachedEntries = shapes.size();
        lastFrame.fellBack = failed;
        counts = CachedDrawStatistics{};
        frame++;
        immediate.endFrame();
        modelViewKnown = false;
        sphereStateInForce = false;
        lastFrame.forwardedCalls++;
    }

    void loadIdentity() override {
        forward();
        immediate.loadIdentity();
        modelViewKnown = false;
    }
    void translate(float x, float y, float z) override {
        forward();
        immediate.translate(x, y, z);
        modelViewKnown = false;
    }
    void rotate(float angle, float x, float y, float z) override {
        forward();
        immediate.rotate(angle, x, y, z);
        modelViewKnown = false;
    }
    void pushMatrix() override {
        forward();
        immediate.pushMatrix();
    }
    void popMatrix() override {
        forward();
        immediate.popMatrix();
        modelViewKnown = false;
    }

    // Only noted: light 1 gets the colour when something is drawn in it.
    void lightColor(const ColorRGBA& color) override {
        if (!usable()) {
            forward();
            immediate.lightColor(color);
        }
        requestedColor = color;
    }

    void enableLight(int light) override {
        forward();
        immediate.enableLight(light);
    }
    void disableLight(int light) override {
        forward();
        immediate.disableLight(light);
    }

    void sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) override {
        if (!placedByCache()) {
            immediate.sphere(x, y, z, sphereRadius, slices, stacks);
            return;
        }
        drawShape(sphereKey(modelView, x, y, z, sphereRadius, slices, stacks), true);
    }

    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override {
        if (!placedByCache()) {
            immediate.cylinder(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
            return;
        }
        drawShape(cylinderKey(modelView, x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps), false);
    }

    void resize(unsigned width, unsigned height, int ortho) override {
        forward();
        immediate.resize(width, height, ortho);
        projectionKnown = false;
        modelViewKnown = false;
    }

    bool readPixels(int& width, int& height, std::vector<unsigned char>& rgb) override {
        forward();
        return immediate.readPixels(width, height, rgb);
    }

    // --- The context ---
    void contextOpened() {
        forgetGlObjects();
        contextReady = true;
        failed = false;
        projectionKnown = false;
        modelViewKnown = false;
        // The fixed state gives light 1 white in all three parts.
        requestedColor = lightWhite1;
        colorApplied = false;
        sphereStateInForce = false;
    }

    void contextClosing() {
        runs.clear();
        stream.clear();
        if (contextReady) {
            releaseArrays();
            deleteBuffers();
        }
        forgetGlObjects();
        contextReady = false;
    }

    CachedDrawStatistics statistics() const { return lastFrame; }
    void limitBytes(size_t bytes) { byteLimit = bytes; }

  private:
    // --- Drawing ---
    bool usable() const { return contextReady && !failed; }

    // False for a shape that goes the immediate way: no usable cache, or a projection the clip
    // view cannot undo. What is gathered is drawn first, and light 1 has the colour asked for.
    bool placedByCache() {
        if (!usable()) {
            forward();
            return false;
        }
        if (!placeable()) {
            forward();
            applyColor();
            return false;
        }
        return true;
    }

    // The clip view of the projection in force, with the model-view matrix in force, read from
    // the GL when a matrix call may have changed them. A projection the view cannot be made for
    // has its frames drawn the immediate way. Shapes kept for another projection are dropped.
    bool placeable() {
        if (!projectionKnown) {
            flush();
            GlMatrix projection;
            glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
            counts.cacheCalls++;
            if (memcmp(projection.m, view.projection.m, sizeof projection.m) != 0 || !viewUsable) {
                releaseArrays();
                deleteBuffers();
                forgetGlObjects();
                viewUsable = makeClipView(projection, view);
                view.projection = projection;
            }
            projectionKnown = true;
        }
        if (!viewUsable) {
            return false;
        }
        if (!modelViewKnown) {
            glGetFloatv(GL_MODELVIEW_MATRIX, modelView.m);
            counts.cacheCalls++;
            modelViewKnown = true;
        }
        return true;
    }

    // Every seam call that is not a shape: what is gathered is drawn first, in order.
    void forward() {
        flush();
        counts.forwardedCalls++;
    }

    // A shape of the frame: from GL memory if it is kept, made from its key (which holds all of it)
    // otherwise.
    void drawShape(const ShapeKey& key, bool isSphere) {
        applyColor();
        CachedShape* kept = findKept(key);
        if (kept != nullptr) {
            CachedShape& shape = *kept;
            if (shape.lastFrame != frame) {
                shape.lastFrame = frame;
                drawnCachedIndices += shape.indexCount;
            }
            if (shape.pieces.empty()) {
                addRun(false, MeshMode::triangles, shape.firstIndex, shape.indexCount);
            } else {
                for (const MeshPiece& piece : shape.pieces) {
                    addRun(false, piece.mode, shape.firstIndex + piece.firstIndex, piece.indexCount);
                }
            }
            counts.cachedShapes++;
        } else if (unseen.count(key) != 0) {
        } else {
            const uint32_t first = uint32_t(stream.indices.size());
            const size_t verticesBefore = stream.vertices.size();
            const size_t piecesBefore = stream.pieces.size();
            uint32_t count = 0;
            switch (tessellateInView(stream, key)) {
            case Placed::unseen:
                unseen.insert(key);
                break;
            case Placed::inside:
                count = uint32_t(stream.indices.size()) - first;
                addRun(true, MeshMode::triangles, first, count);
                break;
            case Placed::acrossTheEdge:
                count = uint32_t(stream.indices.size()) - first;
                for (size_t i = piecesBefore; i < stream.pieces.size(); i++) {
                    const MeshPiece& piece = stream.pieces[i];
                    addRun(true, piece.mode, piece.firstIndex, piece.indexCount);
                }
                break;
            }
            if (count > 0) {
                counts.streamedShapes++;
                if (streamedNow.insert(key).second) {
                    streamedNowInOrder.push_back({key, stream.vertices.size() - verticesBefore, count});
                }
            }
        }
        if (isSphere) {
            leaveSphereState();
        }
        streamPeakIndices = std::max(streamPeakIndices, stream.indices.size());
        // A frame whose shapes are all new (the first ones) is drawn in parts: the memory it
        // streams from stays small.
        if (stream.indices.size() >= batchIndexLimit) {
            flush();
        }
    }

    // Where a shape lies against the view volume.
    enum class Placed { inside, acrossTheEdge, unseen };

    // Appends a shape to `mesh` as triangles when it lies inside the view volume, as the pieces the
    // immediate path sends when it crosses a side, and not at all when it lies beyond one.
    Placed tessellateInView(Mesh& mesh, const ShapeKey& key) const {
        const size_t verticesBefore = mesh.vertices.size(), indicesBefore = mesh.indices.size();
        const size_t piecesBefore = mesh.pieces.size();
        mesh.outsideAny = 0;
        mesh.outsideAll = ~0u;
        mesh.asSent = true;
        tessellateKey(key, mesh);
        mesh.asSent = false;
        if (mesh.outsideAny == 0) {
            cutIntoTriangles(mesh, piecesBefore);
            return Placed::inside;
        }
        if (mesh.outsideAll != 0) {
            mesh.vertices.resize(verticesBefore);
            mesh.indices.resize(indicesBefore);
            mesh.pieces.resize(piecesBefore);
            return Placed::unseen;
        }
        return Placed::acrossTheEdge;
    }

    // Frames mostly repeat the calls of the frame before in the same order: the shape that came at
    // this place then is tried before the table.
    CachedShape* findKept(const ShapeKey& key) {
        CachedShape* shape = nullptr;
        if (callCursor < previousCalls.size() && previousCalls[callCursor].first == key &&
            previousCalls[callCursor].second != nullptr) {
            shape = previousCalls[callCursor].second;
        } else {
            auto found = shapes.find(key);
            shape = found != shapes.end() ? &found->second : nullptr;
        }
        callCursor++;
        currentCalls.push_back({key, shape});
        return shape;
    }

    // Triangles joining on in the same memory join into one run; strips, fans and quadrilaterals
    // each stay a primitive of their own.
    void addRun(bool streamed, MeshMode mode, uint32_t first, uint32_t count) {
        if (count == 0) {
            return;
        }
        if (!runs.empty() && mode == MeshMode::triangles) {
            Run& last = runs.back();
            if (last.streamed == streamed && last.mode == mode &&
                last.firstIndex + last.indexCount == first) {
                last.indexCount += count;
                return;
            }
        }
        runs.push_back({streamed, mode, first, count});
    }

    // Light 1 in the colour asked for last; a change draws what was gathered in the old colour.
    void applyColor() {
        if (colorApplied && memcmp(&appliedColor, &requestedColor, sizeof appliedColor) == 0) {
            return;
        }
        flush();
        const float rgba[4] = {requestedColor.r, requestedColor.g, requestedColor.b, requestedColor.a};
        glLightfv(GL_LIGHT1, GL_AMBIENT, rgba);
        glLightfv(GL_LIGHT1, GL_DIFFUSE, rgba);
        glLightfv(GL_LIGHT1, GL_SPECULAR, rgba);
        counts.cacheCalls += 3;
        appliedColor = requestedColor;
        colorApplied = true;
    }

    // Draws the gathered runs in their order: neighbouring runs from GL memory in one call, the
    // streamed ones from this process's memory.
    void flush() {
        if (runs.empty()) {
            stream.clear();
            return;
        }
        // The positions are clip coordinates scaled for the clip view's model-view matrix.
        glPushMatrix();
        glLoadMatrixf(view.clipModelView.m);
        counts.cacheCalls += 2;
        for (size_t i = 0; i < runs.size();) {
            // Neighbouring runs of one kind in one call: indices in the buffer, or in memory.
            const bool streamed = runs[i].streamed;
            pointArraysAt(streamed ? Arrays::stream : Arrays::cache);
            const char* indexBase = streamed ? reinterpret_cast<const char*>(stream.indices.data()) : nullptr;
            size_t end = i;
            drawCounts.clear();
            drawOffsets.clear();
            const MeshMode mode = runs[i].mode;
            for (; end < runs.size() && runs[end].streamed == streamed && runs[end].mode == mode; end++) {
                drawCounts.push_back(GLsizei(runs[end].indexCount));
                drawOffsets.push_back(indexBase + size_t(runs[end].firstIndex) * sizeof(uint32_t));
            }
            if (drawCounts.size() == 1) {
                glDrawElements(glMode(mode), drawCounts[0], GL_UNSIGNED_INT, drawOffsets[0]);
            } else {
                glMultiDrawElements(glMode(mode), drawCounts.data(), GL_UNSIGNED_INT, drawOffsets.data(),
                                    GLsizei(drawCounts.size()));
            }
            countDraw();
            i = end;
        }
        glPopMatrix();
        counts.cacheCalls++;
        runs.clear();
        stream.clear();
    }

    // The state the immediate sphere leaves behind for what follows it. The frame's drawing state
    // is that state already, so within a frame nothing is sent; outside one, the sphere is drawn
    // at once under the state it found and the state follows, as on the immediate path.
    void leaveSphereState() {
        if (sphereStateInForce) {
            return;
        }
        flush();
        glPolygonMode(GL_BACK, GL_FILL);
        glPolygonMode(GL_FRONT, GL_FILL);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glColor4f(1, 1, 1, 1);
        counts.cacheCalls += 5;
        sphereStateInForce = true;
    }

    void countDraw() {
        counts.drawCalls++;
        counts.cacheCalls++;
    }

    void pointArraysAt(Arrays target) {
        if (target == Arrays::stream) {
            if (arrays != Arrays::stream) {
                glBindBuffer(GL_ARRAY_BUFFER, 0);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
                counts.cacheCalls += 2;
            }
            // The streamed mesh may have moved since the last draw: always pointed at afresh.
            pointAt(reinterpret_cast<const char*>(stream.vertices.data()));
        } else if (arrays != Arrays::cache) {
            glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
            counts.cacheCalls += 2;
            pointAt(nullptr);
        }
        arrays = target;
    }

    // Four coordinates and a normal a vertex, from `base` (an offset in the bound buffer, or memory).
    void pointAt(const char* base) {
        if (arrays == Arrays::none) {
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            counts.cacheCalls += 2;
        }
        glVertexPointer(4, GL_FLOAT, GLsizei(sizeof(MeshVertex)), base + offsetof(MeshVertex, position));
        glNormalPointer(GL_FLOAT, GLsizei(sizeof(MeshVertex)), base + offsetof(MeshVertex, normal));
        counts.cacheCalls += 2;
    }

    // Leaves the arrays as the immediate path finds them: off, no buffer bound.
    void releaseArrays() {
        if (arrays == Arrays::none) {
            return;
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        counts.cacheCalls += 4;
        arrays = Arrays::none;
    }

    // --- Keeping shapes ---
    // A shape streamed in this frame and the one before stands still: it is tessellated once more
    // into GL memory. Shapes that move every frame (charges, a sliding magnet) stay streamed.
    void keepShapesDrawnTwice() {
        std::vector<std::pair<ShapeKey, CachedShape>> kept;
        staged.clear();
        // Room for all of them at once: the buffers grow once, by what they take.
        size_t vertices = 0, indices = 0;
        for (const StreamedShape& shape : streamedNowInOrder) {
            if (streamedBefore.count(shape.key) != 0 && shapes.count(shape.key) == 0) {
                vertices += shape.vertices;
                indices += shape.indices;
            }
        }
        if (indices > 0 && usable() && !reserveFor(vertices, indices)) {
            fallBack("out of GL memory");
        }
        for (const StreamedShape& shape : streamedNowInOrder) {
            const ShapeKey& key = shape.key;
            if (!usable()) {
                break;
            }
            if (streamedBefore.count(key) == 0 || shapes.count(key) != 0) {
                continue;
            }
            const uint32_t firstVertex = uint32_t(staged.vertices.size());
            const uint32_t firstIndex = uint32_t(staged.indices.size());
            const size_t firstPiece = staged.pieces.size();
            const Placed placed = tessellateInView(staged, key);
            if (placed == Placed::unseen) {
                continue;
            }
            CachedShape entry{uint32_t(indexFill + firstIndex),
                              uint32_t(staged.indices.size() - firstIndex),
                              uint32_t(staged.vertices.size() - firstVertex),
                              frame,
                              {}};
            if (placed == Placed::acrossTheEdge) {
                for (size_t i = firstPiece; i < staged.pieces.size(); i++) {
                    MeshPiece piece = staged.pieces[i];
                    piece.firstIndex -= firstIndex;
                    entry.pieces.push_back(piece);
                }
            }
            kept.push_back({key, std::move(entry)});
            // Uploaded in parts, so that the copy in this process's memory stays small.
            if (staged.indices.size() >= batchIndexLimit) {
                keepStaged(kept);
            }
        }
        keepStaged(kept);
        streamedBefore.swap(streamedNow);
        streamedNow.clear();
        streamedNowInOrder.clear();
        previousCalls.swap(currentCalls);
        currentCalls.clear();
        callCursor = 0;
    }

    void keepStaged(std::vector<std::pair<ShapeKey, CachedShape>>& kept) {
        if (!kept.empty() && usable() && upload(staged)) {
            for (auto& entry : kept) {
                shapes.emplace(entry.first, std::move(entry.second));
            }
        }
        kept.clear();
        staged.clear();
    }

    // The key holds every argument and the model-view matrix, so the shape can be made again from
    // it alone, under the clip view in force.
    void tessellateKey(const ShapeKey& key, Mesh& mesh) const {
        float value[9];
        for (int i = 0; i < 9; i++) {
            memcpy(&value[i], &key.word[i + 1], sizeof(float));
        }
        GlMatrix shapeModelView;
        memcpy(shapeModelView.m, &key.word[shapeArgumentWords], sizeof shapeModelView.m);
        if (key.word[0] == 1) {
            appendCylinderMesh(mesh, view, shapeModelView, value[0], value[1], value[2], value[3], value[4],
                               value[5], value[6], value[7], int(key.word[9]), int(key.word[10]));
        } else {
            double radius;
            memcpy(&radius, &key.word[4], sizeof radius);
            appendSphereMesh(mesh, view, shapeModelView, value[0], value[1], value[2], radius,
                             int(key.word[6]), int(key.word[7]));
        }
    }

    // Appends the staged mesh to the buffers, its indices moved to the vertices' place there. False
    // (and the fall-back to the immediate path) when GL memory runs out.
    bool upload(Mesh& mesh) {
        for (uint32_t& index : mesh.indices) {
            index += uint32_t(vertexFill);
        }
        const size_t vertexBytes = mesh.vertices.size() * sizeof(MeshVertex);
        const size_t indexBytes = mesh.indices.size() * sizeof(uint32_t);
        if (byteLimit != 0 && cachedBytes() + vertexBytes + indexBytes > byteLimit) {
            fallBack("the cache would pass its limit");
            return false;
        }
        releaseArrays();
        // Errors noted before belong to others; only what this upload causes is looked at.
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
        }
        if (!reserve(vertexBuffer, vertexCapacity, vertexFill * sizeof(MeshVertex), vertexBytes) ||
            !reserve(indexBuffer, indexCapacity, indexFill * sizeof(uint32_t), indexBytes)) {
            fallBack("out of GL memory");
            return false;
        }
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(vertexFill * sizeof(MeshVertex)), GLsizeiptr(vertexBytes),
                        mesh.vertices.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(indexFill * sizeof(uint32_t)),
                        GLsizeiptr(indexBytes), mesh.indices.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        if (glGetError() == GL_OUT_OF_MEMORY) {
            fallBack("out of GL memory");
            return false;
        }
        vertexFill += mesh.vertices.size();
        indexFill += mesh.indices.size();
        return true;
    }

    // Room in both buffers for this many more vertices and indices, and an eighth more for the
    // few shapes later frames add.
    bool reserveFor(size_t vertices, size_t indices) {
        const size_t vertexBytes = vertices * sizeof(MeshVertex), indexBytes = indices * sizeof(uint32_t);
        if (byteLimit != 0 && cachedBytes() + vertexBytes + indexBytes > byteLimit) {
            return true; // the upload says why it cannot be kept
        }
        releaseArrays();
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
        }
        return reserve(vertexBuffer, vertexCapacity, vertexFill * sizeof(MeshVertex), vertexBytes,
                       vertexBytes + vertexBytes / 8) &&
               reserve(indexBuffer, indexCapacity, indexFill * sizeof(uint32_t), indexBytes,
                       indexBytes + indexBytes / 8);
    }

    // Room for `more` bytes after the `used` ones, `wanted` if it is more: a buffer twice as large
    // when it is full, the old contents copied over inside GL memory.
    bool reserve(GLuint& buffer, size_t& capacity, size_t used, size_t more, size_t wanted = 0) {
        if (used + more <= capacity) {
            return true;
        }
        size_t grown = wanted != 0 ? used + std::max(more, wanted)
                                   : std::max(std::max(capacity * 2, used + more), size_t(1) << 20);
        if (byteLimit != 0) {
            grown = std::min(grown, std::max(byteLimit, used + more));
        }
        GLuint larger = 0;
        glGenBuffers(1, &larger);
        glBindBuffer(GL_COPY_WRITE_BUFFER, larger);
        glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(grown), nullptr, GL_STATIC_DRAW);
        if (larger == 0 || glGetError() == GL_OUT_OF_MEMORY) {
            glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
            glDeleteBuffers(1, &larger);
            return false;
        }
        if (used > 0) {
            glBindBuffer(GL_COPY_READ_BUFFER, buffer);
            glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, GLsizeiptr(used));
            glBindBuffer(GL_COPY_READ_BUFFER, 0);
        }
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        if (buffer != 0) {
            glDeleteBuffers(1, &buffer);
        }
        buffer = larger;
        capacity = grown;
        return true;
    }

    // Kept shapes that the frames no longer draw: once they outweigh the drawn ones for a while (a
    // new scene set up, charges that stood still and went on), all is dropped and kept anew.
    void dropStaleShapes() {
        const bool stale = indexFill > 2 * drawnCachedIndices + staleSlackIndices;
        staleFrames = stale ? staleFrames + 1 : 0;
        drawnCachedIndices = 0;
        if (staleFrames > staleFrameLimit && usable()) {
            releaseArrays();
            deleteBuffers();
            forgetGlObjects();
        }
    }

    // The first frames stream and stage every shape; later ones only the moving few. Memory
    // kept for more than the last frame needed goes back, so that it is not held for the run.
    void releaseScratch() {
        if (stream.indices.capacity() > 2 * streamPeakIndices + scratchSlackIndices) {
            stream = Mesh{};
        }
        streamPeakIndices = 0;
        if (staged.indices.capacity() > scratchSlackIndices) {
            staged = Mesh{};
        }
    }

    void fallBack(const char* why) {
        printf("Drawing from GL memory failed (%s); frames are drawn call by call from here on.\n", why);
        failed = true;
        releaseArrays();
        deleteBuffers();
        forgetGlObjects();
        // The immediate path takes light 1 as it is: it gets the colour asked for.
        immediate.lightColor(requestedColor);
    }

    void deleteBuffers() {
        if (vertexBuffer != 0) {
            glDeleteBuffers(1, &vertexBuffer);
        }
        if (indexBuffer != 0) {
            glDeleteBuffers(1, &indexBuffer);
        }
    }

    // Forgets the buffers and the shapes in them; the GL objects are deleted or gone already.
    void forgetGlObjects() {
        vertexBuffer = indexBuffer = 0;
        vertexCapacity = indexCapacity = 0;
        vertexFill = indexFill = 0;
        shapes.clear();
        unseen.clear();
        streamedBefore.clear();
        streamedNow.clear();
        streamedNowInOrder.clear();
        previousCalls.clear();
        currentCalls.clear();
        callCursor = 0;
        staleFrames = 0;
        arrays = Arrays::none;
    }

    size_t cachedBytes() const { return vertexFill * sizeof(MeshVertex) + indexFill * sizeof(uint32_t); }

    DrawBackend& immediate;

    // The context and the fall-back.
    bool contextReady = false; // a context is current and told of
    bool failed = false;       // GL memory ran out on this context
    size_t byteLimit = 0;      // 0: none beyond the GL's own

    // GL memory: one vertex buffer and one index buffer, filled from the front.
    GLuint vertexBuffer = 0, indexBuffer = 0;
    size_t vertexCapacity = 0, indexCapacity = 0; // bytes
    size_t vertexFill = 0, indexFill = 0;         // vertices, indices
    std::unordered_map<ShapeKey, CachedShape, ShapeKeyHash> shapes;
    // Shapes wholly beyond one side of the view volume: the GL would clip all of them away.
    std::unordered_set<ShapeKey, ShapeKeyHash> unseen;

    // The frame in progress.
    long frame = 0;
    std::vector<Run> runs; // gathered under the state in force
    bool sphereStateInForce =
        false;                    // filled polygons, no blending, depth test, white: as a sphere leaves them
    Mesh stream;                  // shapes not kept, tessellated for this frame
    size_t streamPeakIndices = 0; // the most indices the stream held at once this frame
    Mesh staged;                  // shapes about to be kept
    std::vector<GLsizei> drawCounts;
    std::vector<const void*> drawOffsets;
    Arrays arrays = Arrays::none;
    std::unordered_set<ShapeKey, ShapeKeyHash> streamedNow, streamedBefore;
    // A shape streamed this frame, with what it took of the stream.
    struct StreamedShape {
        ShapeKey key;
        size_t vertices, indices;
    };
    std::vector<StreamedShape> streamedNowInOrder; // in drawing order, so that kept shapes lie in it
    size_t drawnCachedIndices = 0;                 // indices of kept shapes this frame drew
    // The shapes of this frame's calls and of the last frame's, in call order (null: not kept). The
    // table's entries stay where they are until it is cleared, which clears these too.
    std::vector<std::pair<ShapeKey, CachedShape*>> currentCalls, previousCalls;
    size_t callCursor = 0;
    long staleFrames = 0;

    // Where shapes are placed: the clip view of the projection in force and the model-view matrix.
    ClipView view = plainView();
    GlMatrix modelView = glIdentityMatrix();
    bool viewUsable = false;      // a clip view could be made for the projection
    bool projectionKnown = false; // read since the last change of the projection
    bool modelViewKnown = false;  // read since the last matrix call

    // Light 1: the colour asked for, and the one GL has.
    ColorRGBA requestedColor = lightWhite1;
    ColorRGBA appliedColor = lightWhite1;
    bool colorApplied = false;

    CachedDrawStatistics counts{};
    CachedDrawStatistics lastFrame{};
};

CachedGlBackend& cachedBackend() {
    static CachedGlBackend backend(glImmediateBackend());
    return backend;
}

} // namespace

DrawBackend& glCachedBackend() {
    return cachedBackend();
}

CachedDrawStatistics cachedDrawStatistics() {
    return cachedBackend().statistics();
}

void limitCachedDrawBytes(size_t bytes) {
    cachedBackend().limitBytes(bytes);
}

void glContextOpened() {
    cachedBackend().contextOpened();
}

void glContextClosing() {
    cachedBackend().contextClosing();
}

// The cached path's façade: the seam's calls, shapes looked up in what the keeping policy keeps and
// drawn from GL memory or from this frame's own stream, everything else sent as the immediate path
// sends it. Shapes are handed over already carried through the GL's vertex arithmetic to their
// clip coordinates (see ClipView), so that the GL rasterises and lights what the immediate path
// would have it rasterise and light. The context's coming and going builds and frees what it keeps.
#include "draw/cached/cached_backend.h"

#include "draw/cached/clip_view.h"
#include "draw/cached/gl_buffers.h"
#include "draw/cached/glu_shapes.h"
#include "draw/cached/keeping.h"
#include "draw/cached/shape_key.h"
#include "draw/cylinder.h"
#include "draw/gl_state.h"
#include "draw/sphere.h"
#include "scene/scene.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>    // Required for: fixed-function OpenGL
#include <GL/glext.h> // Required for: buffer objects, glMultiDrawElements
#include <algorithm>  // Required for: max
#include <cstddef>    // Required for: offsetof
#include <cstdint>    // Required for: uint32_t
#include <cstdio>     // Required for: fprintf
#include <cstring>    // Required for: memcmp
#include <utility>    // Required for: move
#include <vector>     // Required for: runs, streamed meshes

namespace {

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

// Indices streamed or staged at most before they go to GL: 1 MiB of them and about 2 MiB of their
// vertices. The memory stays small; a frame of new shapes takes a few more draw calls.
constexpr size_t batchIndexLimit = size_t(1) << 18;
// Scratch meshes holding more than this many indices beyond what a frame needed are given back.
constexpr size_t scratchSlackIndices = size_t(1) << 16;

// Where a shape lies against the view volume.
enum class Placed { inside, acrossTheEdge, unseen };

// Appends a shape to `mesh` as triangles when it lies inside the view volume, as the pieces the
// immediate path sends when it crosses a side, and not at all when it lies beyond one.
Placed tessellateInView(Mesh& mesh, const ShapeKey& key, const ClipView& view) {
    const size_t verticesBefore = mesh.vertices.size(), indicesBefore = mesh.indices.size();
    const size_t piecesBefore = mesh.pieces.size();
    mesh.outsideAny = 0;
    mesh.outsideAll = ~0u;
    mesh.asSent = true;
    tessellateShape(key, view, mesh);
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

class CachedGlBackend final : public DrawBackend {
  public:
    bool draws() const override { return true; }

    void beginFrame() override {
        forward();
        glStartFrame();
        modelViewKnown = false;
        sphereStateInForce = false;
        // Whoever drew on the context since may have changed light 1: it is given again.
        colorApplied = false;
    }

    void frameDrawingState() override {
        forward();
        glSetFrameDrawingState();
        sphereStateInForce = true;
    }

    void endFrame() override {
        flush();
        releaseArrays();
        keepShapesDrawnTwice();
        if (policy.endFrame(buffers.indices()) && usable()) {
            dropEverything();
        }
        releaseScratch();
        lastFrame = counts;
        lastFrame.cachedBytes = buffers.bytes();
        lastFrame.cachedEntries = policy.keptShapes();
        lastFrame.fellBack = failed;
        counts = CachedDrawStatistics{};
        glEndFrame();
        modelViewKnown = false;
        sphereStateInForce = false;
        lastFrame.forwardedCalls++;
    }

    void loadIdentity() override {
        forward();
        glLoadIdentity();
        modelViewKnown = false;
    }
    void translate(float x, float y, float z) override {
        forward();
        glTranslatef(x, y, z);
        modelViewKnown = false;
    }
    void rotate(float angle, float x, float y, float z) override {
        forward();
        glRotatef(angle, x, y, z);
        modelViewKnown = false;
    }
    void pushMatrix() override {
        forward();
        glPushMatrix();
    }
    void popMatrix() override {
        forward();
        glPopMatrix();
        modelViewKnown = false;
    }

    // Only noted: light 1 gets the colour when something is drawn in it.
    void lightColor(const ColorRGBA& color) override {
        if (!usable()) {
            forward();
            glSetLightColor(color);
        }
        requestedColor = color;
    }

    void enableLight(int light) override {
        forward();
        glEnable(GLenum(GL_LIGHT0 + light));
    }
    void disableLight(int light) override {
        forward();
        glDisable(GLenum(GL_LIGHT0 + light));
    }

    void sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) override {
        if (!placedByCache()) {
            emitSphereGL(x, y, z, sphereRadius, slices, stacks);
            return;
        }
        drawShape(ShapeKey::ofSphere({x, y, z, sphereRadius, slices, stacks}, modelView));
        leaveSphereState();
    }

    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override {
        if (!placedByCache()) {
            emitCylinderGL(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
            return;
        }
        drawShape(
            ShapeKey::ofCylinder({x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps}, modelView));
    }

    void resize(unsigned width, unsigned height, int ortho) override {
        forward();
        glSetView(width, height, ortho);
        projectionKnown = false;
        modelViewKnown = false;
    }

    bool readPixels(int& width, int& height, std::vector<unsigned char>& rgb) override {
        forward();
        return glReadViewport(width, height, rgb);
    }

    void overlay(int x, int y, int width, int height, const unsigned char* rgba) override {
        forward();
        glDrawOverlay(x, y, width, height, rgba);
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
            buffers.release();
        }
        forgetGlObjects();
        contextReady = false;
    }

    CachedDrawStatistics statistics() const { return lastFrame; }
    void limitBytes(size_t bytes) { buffers.limit(bytes); }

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
                dropEverything();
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
    void drawShape(const ShapeKey& key) {
        applyColor();
        if (const CachedShape* kept = policy.find(key)) {
            if (kept->pieces.empty()) {
                addRun(false, MeshMode::triangles, kept->firstIndex, kept->indexCount);
            } else {
                for (const MeshPiece& piece : kept->pieces) {
                    addRun(false, piece.mode, kept->firstIndex + piece.firstIndex, piece.indexCount);
                }
            }
            counts.cachedShapes++;
        } else if (!policy.unseen(key)) {
            const uint32_t first = uint32_t(stream.indices.size());
            const size_t verticesBefore = stream.vertices.size();
            const size_t piecesBefore = stream.pieces.size();
            uint32_t count = 0;
            switch (tessellateInView(stream, key, view)) {
            case Placed::unseen:
                policy.noteUnseen(key);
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
                policy.noteStreamed(key, stream.vertices.size() - verticesBefore, count);
            }
        }
        streamPeakIndices = std::max(streamPeakIndices, stream.indices.size());
        // A frame whose shapes are all new (the first ones) is drawn in parts: the memory it
        // streams from stays small.
        if (stream.indices.size() >= batchIndexLimit) {
            flush();
        }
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
        glSetLightColor(requestedColor);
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
            counts.drawCalls++;
            counts.cacheCalls++;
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
        glSetShapeState();
        counts.cacheCalls += 5;
        sphereStateInForce = true;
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
            glBindBuffer(GL_ARRAY_BUFFER, buffers.vertexBuffer());
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indexBuffer());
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
    // The shapes the policy finds standing still are tessellated once more into GL memory. Shapes
    // that move every frame (charges, a sliding magnet) stay streamed.
    void keepShapesDrawnTwice() {
        size_t vertices = 0, indices = 0;
        const std::vector<StreamedShape> toKeep = policy.shapesToKeep(vertices, indices);
        std::vector<std::pair<ShapeKey, CachedShape>> kept;
        staged.clear();
        // Room for all of them at once: the buffers grow once, by what they take.
        if (indices > 0 && usable() && !buffers.reserveFor(vertices, indices)) {
            fallBack("out of GL memory");
        }
        for (const StreamedShape& shape : toKeep) {
            if (!usable()) {
                break;
            }
            const uint32_t firstVertex = uint32_t(staged.vertices.size());
            const uint32_t firstIndex = uint32_t(staged.indices.size());
            const size_t firstPiece = staged.pieces.size();
            const Placed placed = tessellateInView(staged, shape.key, view);
            if (placed == Placed::unseen) {
                continue;
            }
            CachedShape entry{uint32_t(buffers.indices() + firstIndex),
                              uint32_t(staged.indices.size() - firstIndex),
                              uint32_t(staged.vertices.size() - firstVertex),
                              policy.frame(),
                              {}};
            if (placed == Placed::acrossTheEdge) {
                for (size_t i = firstPiece; i < staged.pieces.size(); i++) {
                    MeshPiece piece = staged.pieces[i];
                    piece.firstIndex -= firstIndex;
                    entry.pieces.push_back(piece);
                }
            }
            kept.push_back({shape.key, std::move(entry)});
            // Uploaded in parts, so that the copy in this process's memory stays small.
            if (staged.indices.size() >= batchIndexLimit) {
                keepStaged(kept);
            }
        }
        keepStaged(kept);
    }

    void keepStaged(std::vector<std::pair<ShapeKey, CachedShape>>& kept) {
        if (!kept.empty() && usable()) {
            switch (buffers.upload(staged)) {
            case GlMeshBuffers::Upload::done:
                for (auto& entry : kept) {
                    policy.keep(entry.first, std::move(entry.second));
                }
                break;
            case GlMeshBuffers::Upload::overLimit:
                fallBack("the cache would pass its limit");
                break;
            case GlMeshBuffers::Upload::outOfMemory:
                fallBack("out of GL memory");
                break;
            }
        }
        kept.clear();
        staged.clear();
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

    // The one line the user sees, on the standard error: the standard output is the program's own.
    void fallBack(const char* why) {
        fprintf(stderr, "Drawing from GL memory failed (%s); frames are drawn call by call from here on.\n",
                why);
        failed = true;
        dropEverything();
        // The immediate path takes light 1 as it is: it gets the colour asked for.
        glSetLightColor(requestedColor);
    }

    // Deletes the buffers on the context in use and forgets the shapes in them.
    void dropEverything() {
        releaseArrays();
        buffers.release();
        forgetGlObjects();
    }

    // Forgets the buffers and the shapes in them; the GL objects are deleted or gone already.
    void forgetGlObjects() {
        buffers.forget();
        policy.forget();
        arrays = Arrays::none;
    }

    // The context and the fall-back.
    bool contextReady = false; // a context is current and told of
    bool failed = false;       // GL memory ran out on this context

    GlMeshBuffers buffers;
    KeepingPolicy policy;

    // The frame in progress.
    std::vector<Run> runs;           // gathered under the state in force
    bool sphereStateInForce = false; // the state a shape needs is in force (glSetShapeState)
    Mesh stream;                     // shapes not kept, tessellated for this frame
    size_t streamPeakIndices = 0;    // the most indices the stream held at once this frame
    Mesh staged;                     // shapes about to be kept
    std::vector<GLsizei> drawCounts;
    std::vector<const void*> drawOffsets;
    Arrays arrays = Arrays::none;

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
    static CachedGlBackend backend;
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

void cachedContextOpened() {
    cachedBackend().contextOpened();
}

void cachedContextClosing() {
    cachedBackend().contextClosing();
}

// The cached path's façade: the seam's calls, shapes looked up in what the keeping policy keeps and
// drawn from GL memory or from this frame's own stream, everything else sent as the immediate path
// sends it. Shapes are handed over already carried through the GL's vertex arithmetic to their
// clip coordinates (see ClipView), so that the GL rasterises and lights what the immediate path
// would have it rasterise and light. The context's coming and going builds and frees what it keeps.
#include "draw/cached/cached_backend.h"

#include "draw/cached/clip_view.h"
#include "draw/cached/gl_buffers.h"
#include "draw/cached/gl_layer.h"
#include "draw/cached/glu_shapes.h"
#include "draw/cached/keeping.h"
#include "draw/cached/kept_layer.h"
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
    // In a frame gathered for the layer: the light state it is drawn in, and whether its shape moved.
    uint32_t state;
    bool moved;
};

// The light state a shape is drawn in: light 1's colour and the lights on (bits 0 to 3).
struct LightState {
    ColorRGBA color;
    unsigned lights;
};

// The lights a new context has on: light 1 (see setFixedGlState).
constexpr unsigned fixedLights = 1u << 1;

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
        finishFrame();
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
        // From here to the frame's end, the plan sees the shapes; when it says so, they are
        // gathered: still ones, then moved ones.
        planning = layerWanted && usable();
        deferring = planning && plan.gathers();
    }

    void endFrame() override {
        finishFrame();
        if (planning) {
            plan.endFrame();
            planning = false;
        }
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
        lastFrame.layerFailed = layerFailed;
        lastFrame.layerStart = int(lastLayerStart);
        lastLayerStart = LayerStart::whole;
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

    // Within a frame gathered for the layer, only noted: each shape is drawn with the lights on
    // when it was asked for.
    void enableLight(int light) override {
        forward();
        lights |= 1u << light;
        if (!deferring) {
            glEnable(GLenum(GL_LIGHT0 + light));
            lightsInGl = lights;
        }
    }
    void disableLight(int light) override {
        forward();
        lights &= ~(1u << light);
        if (!deferring) {
            glDisable(GLenum(GL_LIGHT0 + light));
            lightsInGl = lights;
        }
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
        finishFrame();
        forward();
        glSetView(width, height, ortho);
        projectionKnown = false;
        modelViewKnown = false;
    }

    // The read-back sees the whole frame: what is gathered is drawn first.
    bool readPixels(int& width, int& height, std::vector<unsigned char>& rgb) override {
        finishFrame();
        forward();
        return glReadViewport(width, height, rgb);
    }

    // Over the whole frame: what is gathered is drawn first.
    void overlay(int x, int y, int width, int height, const unsigned char* rgba) override {
        finishFrame();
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
        lights = lightsInGl = fixedLights;
        deferring = false;
        planning = false;
        layerFailed = false;
        layer.forget();
        plan.dropLayer();
    }

    void contextClosing() {
        runs.clear();
        discardGathered();
        stream.clear();
        if (contextReady) {
            releaseArrays();
            buffers.release();
            layer.release();
        }
        forgetGlObjects();
        layer.forget();
        plan.dropLayer();
        contextReady = false;
    }

    CachedDrawStatistics statistics() const { return lastFrame; }
    void limitBytes(size_t bytes) { buffers.limit(bytes); }
    // The layer's failure forgotten: the next frame that wants it tries to make it.
    void layerMayBeTried() { layerFailed = false; }
    // With the layer (the default) or without (frames drawn in call order, as they come).
    void useLayer(bool on) {
        finishFrame();
        layerWanted = on;
        plan.forget();
    }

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
            finishFrame();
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
    // otherwise. In a frame gathered for the layer, it goes with the still shapes or the moved ones.
    void drawShape(const ShapeKey& key) {
        if (!deferring) {
            applyColor();
        }
        gathered.clear();
        uint32_t count = 0;
        if (const CachedShape* kept = policy.find(key)) {
            if (kept->pieces.empty()) {
                gathered.push_back(
                    {false, MeshMode::triangles, kept->firstIndex, kept->indexCount, 0, false});
            } else {
                for (const MeshPiece& piece : kept->pieces) {
                    gathered.push_back(
                        {false, piece.mode, kept->firstIndex + piece.firstIndex, piece.indexCount, 0, false});
                }
            }
            count = kept->indexCount;
            counts.cachedShapes++;
        } else if (!policy.unseen(key)) {
            const uint32_t first = uint32_t(stream.indices.size());
            const size_t verticesBefore = stream.vertices.size();
            const size_t piecesBefore = stream.pieces.size();
            switch (tessellateInView(stream, key, view)) {
            case Placed::unseen:
                policy.noteUnseen(key);
                break;
            case Placed::inside:
                count = uint32_t(stream.indices.size()) - first;
                gathered.push_back({true, MeshMode::triangles, first, count, 0, false});
                break;
            case Placed::acrossTheEdge:
                count = uint32_t(stream.indices.size()) - first;
                for (size_t i = piecesBefore; i < stream.pieces.size(); i++) {
                    const MeshPiece& piece = stream.pieces[i];
                    gathered.push_back({true, piece.mode, piece.firstIndex, piece.indexCount, 0, false});
                }
                break;
            }
            if (count > 0) {
                counts.streamedShapes++;
                policy.noteStreamed(key, stream.vertices.size() - verticesBefore, count);
            }
        }
        std::vector<Run>* target = &runs;
        uint32_t state = 0;
        bool moved = false;
        if (planning && count > 0) {
            moved = !plan.stands({key, requestedColor, lights}, count);
        }
        if (deferring && count > 0) {
            target = moved ? &movedRuns : &stillRuns;
            state = lightState();
        }
        for (const Run& run : gathered) {
            addRun(*target, {run.streamed, run.mode, run.firstIndex, run.indexCount, state, moved});
        }
        streamPeakIndices = std::max(streamPeakIndices, stream.indices.size());
        // A frame whose shapes are all new (the first ones) is drawn in parts: the memory it
        // streams from stays small. A frame gathered for the layer holds all its shapes.
        if (!deferring && stream.indices.size() >= batchIndexLimit) {
            flush();
        }
    }

    // The light state asked for now, as an entry of this frame's list.
    uint32_t lightState() {
        if (lightStates.empty() || lightStates.back().lights != lights ||
            memcmp(&lightStates.back().color, &requestedColor, sizeof requestedColor) != 0) {
            lightStates.push_back({requestedColor, lights});
        }
        return uint32_t(lightStates.size() - 1);
    }

    // Triangles joining on in the same memory join into one run; strips, fans and quadrilaterals
    // each stay a primitive of their own.
    static void addRun(std::vector<Run>& list, const Run& run) {
        if (run.indexCount == 0) {
            return;
        }
        if (!list.empty() && run.mode == MeshMode::triangles) {
            Run& last = list.back();
            if (last.streamed == run.streamed && last.mode == run.mode && last.state == run.state &&
                last.moved == run.moved && last.firstIndex + last.indexCount == run.firstIndex) {
                last.indexCount += run.indexCount;
                return;
            }
        }
        list.push_back(run);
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
    // streamed ones from this process's memory. (A frame gathered for the layer is drawn at its
    // finish.)
    void flush() {
        if (deferring) {
            return;
        }
        if (runs.empty()) {
            stream.clear();
            return;
        }
        drawRuns(runs.data(), runs.data() + runs.size());
        runs.clear();
        stream.clear();
    }

    void drawRuns(const Run* first, const Run* last) {
        // The positions are clip coordinates scaled for the clip view's model-view matrix.
        glPushMatrix();
        glLoadMatrixf(view.clipModelView.m);
        counts.cacheCalls += 2;
        for (const Run* run = first; run != last;) {
            // Neighbouring runs of one kind in one call: indices in the buffer, or in memory.
            const bool streamed = run->streamed;
            pointArraysAt(streamed ? Arrays::stream : Arrays::cache);
            const char* indexBase = streamed ? reinterpret_cast<const char*>(stream.indices.data()) : nullptr;
            drawCounts.clear();
            drawOffsets.clear();
            const MeshMode mode = run->mode;
            const Run* end = run;
            for (; end != last && end->streamed == streamed && end->mode == mode; end++) {
                drawCounts.push_back(GLsizei(end->indexCount));
                drawOffsets.push_back(indexBase + size_t(end->firstIndex) * sizeof(uint32_t));
            }
            if (drawCounts.size() == 1) {
                glDrawElements(glMode(mode), drawCounts[0], GL_UNSIGNED_INT, drawOffsets[0]);
            } else {
                glMultiDrawElements(glMode(mode), drawCounts.data(), GL_UNSIGNED_INT, drawOffsets.data(),
                                    GLsizei(drawCounts.size()));
            }
            counts.drawCalls++;
            counts.cacheCalls++;
            run = end;
        }
        glPopMatrix();
        counts.cacheCalls++;
    }

    // --- The kept layer ---
    // The frame gathered for the layer drawn in the framebuffer in use: its still shapes (or the
    // kept copy of them put back), then its moved ones, as the plan says.
    void finishFrame() {
        if (!deferring) {
            return;
        }
        deferring = false;
        LayerView under{};
        glGetFloatv(GL_PROJECTION_MATRIX, under.projection.m);
        glGetIntegerv(GL_VIEWPORT, under.viewport);
        counts.cacheCalls += 2;
        const int width = under.viewport[0] + under.viewport[2];
        const int height = under.viewport[1] + under.viewport[3];
        LayerStart start = plan.start(under, !layerFailed);
        if (start != LayerStart::whole && !layer.prepare(width, height)) {
            layerFailure();
            start = LayerStart::whole;
        }
        GLint target = 0, readTarget = 0;
        if (start != LayerStart::whole) {
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readTarget);
            counts.cacheCalls += 2;
        }
        bool copied = true;
        switch (start) {
        case LayerStart::whole:
            drawGathered(stillRuns);
            break;
        case LayerStart::makeLayer:
            drawGathered(stillRuns);
            copied = copyLayer(GLuint(target), layer.kept(), width, height);
            break;
        case LayerStart::fromLayer:
            copied = copyLayer(layer.kept(), GLuint(target), width, height);
            break;
        }
        if (start != LayerStart::whole) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
            glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readTarget));
            counts.cacheCalls += 2;
        }
        if (!copied) {
            // The frame is drawn whole after all: cleared, and its still shapes drawn.
            layerFailure();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawGathered(stillRuns);
            start = LayerStart::whole;
        }
        drawGathered(movedRuns);
        lastLayerStart = start;
        plan.made(copied && start != LayerStart::whole);
        plan.endFrame();
        planning = false;
        applyLights(lights);
        discardGathered();
        stream.clear();
    }

    // Copies colour and depth between the framebuffer in use and the kept copy. False when the GL
    // refuses (a depth format the copy cannot take) or runs out of memory.
    bool copyLayer(GLuint from, GLuint to, int width, int height) {
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
        }
        blitLayer(from, to, width, height);
        counts.cacheCalls += 3;
        return glGetError() == GL_NO_ERROR;
    }

    // The runs of one part in their order, each under its light state.
    void drawGathered(const std::vector<Run>& list) {
        for (size_t i = 0; i < list.size();) {
            size_t end = i;
            while (end < list.size() && list[end].state == list[i].state) {
                end++;
            }
            const LightState& state = lightStates[list[i].state];
            if (!colorApplied || memcmp(&appliedColor, &state.color, sizeof appliedColor) != 0) {
                glSetLightColor(state.color);
                counts.cacheCalls += 3;
                appliedColor = state.color;
                colorApplied = true;
            }
            applyLights(state.lights);
            drawRuns(list.data() + i, list.data() + end);
            i = end;
        }
    }

    void applyLights(unsigned wanted) {
        for (int light = 0; light < 4; light++) {
            const unsigned bit = 1u << light;
            if ((wanted & bit) != (lightsInGl & bit)) {
                if ((wanted & bit) != 0) {
                    glEnable(GLenum(GL_LIGHT0 + light));
                } else {
                    glDisable(GLenum(GL_LIGHT0 + light));
                }
                counts.cacheCalls++;
            }
        }
        lightsInGl = wanted;
    }

    void discardGathered() {
        stillRuns.clear();
        movedRuns.clear();
        lightStates.clear();
        deferring = false;
    }

    // The one line the user sees, on the standard error; the frames are then drawn whole.
    void layerFailure() {
        fprintf(stderr,
                "The kept layer could not be made (out of GL memory); frames are drawn whole from here "
                "on.\n");
        layerFailed = true;
        layer.release();
        plan.dropLayer();
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
        }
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
        discardGathered();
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
    std::vector<Run> runs;     // gathered under the state in force
    std::vector<Run> gathered; // the runs of one shape
    // A frame gathered for the layer: its still shapes' runs and its moved ones', under their
    // light states.
    bool layerWanted = true;               // the layer is used (the path's choice)
    bool planning = false;                 // the plan sees this frame's shapes
    bool deferring = false;                // a frame is being gathered
    bool layerFailed = false;              // the layer could not be made on this context
    std::vector<Run> stillRuns, movedRuns; // each in call order
    std::vector<LightState> lightStates;
    unsigned lights = fixedLights, lightsInGl = fixedLights;
    KeptLayerPlan plan;
    GlLayerBuffers layer;
    LayerStart lastLayerStart = LayerStart::whole;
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

void useCachedLayer(bool on) {
    cachedBackend().useLayer(on);
}

void forceCachedLayerFailure(bool fail) {
    GlLayerBuffers::forceFailure(fail);
    if (!fail) {
        cachedBackend().layerMayBeTried();
    }
}

void cachedContextOpened() {
    cachedBackend().contextOpened();
}

void cachedContextClosing() {
    cachedBackend().contextClosing();
}

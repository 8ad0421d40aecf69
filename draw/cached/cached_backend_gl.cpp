// The cached path's desktop back end: a short executor of the frame plan (frame_plan.h) in
// fixed-function OpenGL. The seam's calls go to the plan; the parts it hands out are drawn from GL
// memory or from this process's memory in a few glDrawElements/glMultiDrawElements, under the clip
// view's model-view matrix. Calls that are not shapes are sent as the immediate path sends them,
// and shapes the plan cannot place go the immediate way. The context's coming and going builds and
// frees what it keeps.
#include "draw/cached/cached_backend.h"

#include "draw/cached/frame_plan.h"
#include "draw/cached/gl_buffers.h"
#include "draw/cached/gl_layer.h"
#include "draw/cylinder.h"
#include "draw/gl_state.h"
#include "draw/sphere.h"
#include "scene/scene.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>    // Required for: fixed-function OpenGL
#include <GL/glext.h> // Required for: buffer objects, glMultiDrawElements, framebuffer bindings
#include <cstddef>    // Required for: offsetof
#include <cstdint>    // Required for: uint32_t
#include <cstdio>     // Required for: fprintf
#include <cstring>    // Required for: memcmp
#include <vector>     // Required for: the draw calls' counts and offsets

namespace {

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

class CachedGlBackend final : public DrawBackend, private PlanExecutor {
  public:
    bool draws() const override { return true; }

    void beginFrame() override {
        plan.beginFrame();
        forward();
        // The clear waits for the first thing drawn: a frame put back whole from the kept layer
        // needs none.
        glStartFrame(false);
        clearPending = true;
        sphereStateInForce = false;
        // Whoever drew on the context since may have changed light 1: it is given again.
        colorApplied = false;
    }

    void frameDrawingState() override {
        forward();
        glSetFrameDrawingState();
        sphereStateInForce = true;
        plan.frameDrawingState();
    }

    void endFrame() override {
        plan.finishDrawing();
        clearIfPending();
        releaseArrays();
        const PlanCounts shapes = plan.counts();
        const LayerStart start = plan.lastLayerStart();
        plan.endFrame();
        lastFrame = counts;
        lastFrame.streamedShapes = shapes.streamedShapes;
        lastFrame.cachedShapes = shapes.cachedShapes;
        lastFrame.cachedBytes = buffers.bytes();
        lastFrame.cachedEntries = plan.keptShapes();
        lastFrame.fellBack = plan.failed();
        lastFrame.layerFailed = plan.layerFailed();
        lastFrame.layerStart = int(start);
        lastFrame.cleared = frameCleared;
        frameCleared = false;
        counts = CachedDrawStatistics{};
        glEndFrame();
        sphereStateInForce = false;
        lastFrame.forwardedCalls++;
    }

    // The plan keeps the model-view matrix; the GL's is kept too, for what goes the immediate way.
    void loadIdentity() override {
        plan.loadIdentity();
        forward();
        glLoadIdentity();
    }
    void translate(float x, float y, float z) override {
        plan.translate(x, y, z);
        forward();
        glTranslatef(x, y, z);
    }
    void rotate(float angle, float x, float y, float z) override {
        plan.rotate(angle, x, y, z);
        forward();
        glRotatef(angle, x, y, z);
    }
    void pushMatrix() override {
        plan.pushMatrix();
        forward();
        glPushMatrix();
    }
    void popMatrix() override {
        plan.popMatrix();
        forward();
        glPopMatrix();
    }

    // Only noted: light 1 gets the colour when something is drawn in it.
    void lightColor(const ColorRGBA& color) override {
        if (!plan.usable()) {
            forward();
            glSetLightColor(color);
        }
        plan.lightColor(color);
    }

    // Within a frame gathered for the layer, only noted by the plan.
    void enableLight(int light) override {
        plan.enableLight(light);
        forward();
        if (!plan.gathering()) {
            glEnable(GLenum(GL_LIGHT0 + light));
            lightsInGl = plan.lights();
        }
    }
    void disableLight(int light) override {
        plan.disableLight(light);
        forward();
        if (!plan.gathering()) {
            glDisable(GLenum(GL_LIGHT0 + light));
            lightsInGl = plan.lights();
        }
    }

    void sphere(float x, float y, float z, double sphereRadius, int slices, int stacks) override {
        if (!placedByPlan() || !plan.sphere({x, y, z, sphereRadius, slices, stacks})) {
            immediateWay();
            emitSphereGL(x, y, z, sphereRadius, slices, stacks);
            return;
        }
        leaveSphereState();
    }

    void cylinder(float x1, float y1, float z1, float x2, float y2, float z2, float baseRadius,
                  float topRadius, int slices, int caps) override {
        if (!placedByPlan() ||
            !plan.cylinder({x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps})) {
            immediateWay();
            emitCylinderGL(x1, y1, z1, x2, y2, z2, baseRadius, topRadius, slices, caps);
        }
    }

    void resize(unsigned width, unsigned height, int ortho) override {
        plan.finishFrame();
        forward();
        glSetView(width, height, ortho);
        plan.projectionChanged();
    }

    // The read-back sees the whole frame: what is gathered is drawn first.
    bool readPixels(int& width, int& height, std::vector<unsigned char>& rgb) override {
        plan.finishFrame();
        forward();
        clearIfPending();
        return glReadViewport(width, height, rgb);
    }

    // Over the whole frame: what is gathered is drawn first.
    void overlay(int x, int y, int width, int height, const unsigned char* rgba) override {
        plan.finishFrame();
        forward();
        clearIfPending();
        glDrawOverlay(x, y, width, height, rgba);
    }

    // --- The context ---
    void contextOpened() {
        buffers.forget();
        arrays = Arrays::none;
        plan.contextOpened();
        colorApplied = false;
        sphereStateInForce = false;
        lightsInGl = plan.lights();
        layer.forget();
        clearPending = false;
    }

    void contextClosing() {
        if (plan.hasContext()) {
            releaseArrays();
            buffers.release();
            layer.release();
        }
        plan.contextClosing();
        buffers.forget();
        arrays = Arrays::none;
        layer.forget();
    }

    CachedDrawStatistics statistics() const { return lastFrame; }
    void limitBytes(size_t bytes) { buffers.limit(bytes); }
    void layerMayBeTried() { plan.layerMayBeTried(); }
    void useLayer(bool on) { plan.useLayer(on); }

  private:
    // --- The seam's side ---

    // True when the plan may place the shape: a usable cache, and the projection in force given
    // to it (read from the GL after a change).
    bool placedByPlan() {
        if (!plan.usable()) {
            forward();
            return false;
        }
        if (!plan.knowsProjection()) {
            GlMatrix projection;
            plan.flush();
            glGetFloatv(GL_PROJECTION_MATRIX, projection.m);
            counts.cacheCalls++;
            plan.setProjection(projection);
        }
        return true;
    }

    // A shape the plan leaves out is drawn as the immediate path draws it, in the light colour
    // asked for, after what the plan had gathered.
    void immediateWay() {
        clearIfPending();
        if (!plan.usable()) {
            return;
        }
        forward();
        applyColor(plan.color());
    }

    // Every seam call that is not a shape: what is gathered is drawn first, in order.
    void forward() {
        plan.flush();
        counts.forwardedCalls++;
    }

    // The state the immediate sphere leaves behind for what follows it. The frame's drawing state
    // is that state already, so within a frame nothing is sent; outside one, the sphere is drawn
    // at once under the state it found and the state follows, as on the immediate path.
    void leaveSphereState() {
        if (sphereStateInForce) {
            return;
        }
        plan.flush();
        glSetShapeState();
        counts.cacheCalls += 5;
        sphereStateInForce = true;
    }

    // The frame's clear, before the first thing drawn.
    void clearIfPending() {
        if (!clearPending) {
            return;
        }
        glClearFrame();
        clearPending = false;
        frameCleared = true;
        counts.cacheCalls++;
    }

    void applyColor(const ColorRGBA& color) {
        if (colorApplied && memcmp(&appliedColor, &color, sizeof appliedColor) == 0) {
            return;
        }
        glSetLightColor(color);
        counts.cacheCalls += 3;
        appliedColor = color;
        colorApplied = true;
    }

    // --- The plan's side ---

    // The runs of a part in their order, each group under its light state.
    void drawPart(const PlanPart& part) override {
        clearIfPending();
        for (size_t i = 0; i < part.runCount;) {
            size_t end = i;
            while (end < part.runCount && part.runs[end].state == part.runs[i].state) {
                end++;
            }
            const PlanLightState& state = part.states[part.runs[i].state];
            applyColor(state.color);
            applyLights(state.lights);
            drawRuns(part, part.runs + i, part.runs + end);
            i = end;
        }
    }

    // The positions are clip coordinates scaled for the clip view's model-view matrix.
    void drawRuns(const PlanPart& part, const PlanRun* first, const PlanRun* last) {
        glPushMatrix();
        glLoadMatrixf(part.view->clipModelView.m);
        counts.cacheCalls += 2;
        for (const PlanRun* run = first; run != last;) {
            // Neighbouring runs of one kind in one call: indices in the buffer, or in memory.
            const bool streamed = run->streamed;
            pointArraysAt(streamed ? Arrays::stream : Arrays::cache, *part.stream);
            const char* indexBase =
                streamed ? reinterpret_cast<const char*>(part.stream->indices.data()) : nullptr;
            drawCounts.clear();
            drawOffsets.clear();
            const MeshMode mode = run->mode;
            const PlanRun* end = run;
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

    void applyLights(unsigned wanted) override {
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

    void pointArraysAt(Arrays target, const Mesh& stream) {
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

    // The kept meshes: in one vertex and one index buffer (gl_buffers.h).
    size_t keptIndices() const override { return buffers.indices(); }
    bool reserveKept(size_t vertices, size_t indices) override {
        return buffers.reserveFor(vertices, indices);
    }
    KeptUpload keepMesh(Mesh& mesh) override {
        switch (buffers.upload(mesh)) {
        case GlMeshBuffers::Upload::done:
            break;
        case GlMeshBuffers::Upload::overLimit:
            return KeptUpload::overLimit;
        case GlMeshBuffers::Upload::outOfMemory:
            return KeptUpload::outOfMemory;
        }
        return KeptUpload::done;
    }
    void dropKept() override {
        releaseArrays();
        buffers.release();
        buffers.forget();
        arrays = Arrays::none;
    }

    // The kept layer: a framebuffer object (gl_layer.h); all drawing stays in the framebuffer in use.
    LayerView layerView() override {
        LayerView under{};
        glGetFloatv(GL_PROJECTION_MATRIX, under.projection.m);
        glGetIntegerv(GL_VIEWPORT, under.viewport);
        counts.cacheCalls += 2;
        return under;
    }
    bool prepareLayer(const LayerView& under) override {
        return layer.prepare(under.viewport[0] + under.viewport[2], under.viewport[1] + under.viewport[3]);
    }
    bool copyIntoLayer(const LayerView& under) override { return copyLayer(under, true); }
    bool copyFromLayer(const LayerView& under) override { return copyLayer(under, false); }
    void clearFrame() override {
        clearPending = true;
        clearIfPending();
    }

    // Copies colour and depth between the framebuffer in use and the kept copy, and binds the
    // framebuffer in use again. False when the GL refuses (a depth format the copy cannot take) or
    // runs out of memory.
    bool copyLayer(const LayerView& under, bool intoLayer) {
        GLint target = 0, readTarget = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readTarget);
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
        }
        const int width = under.viewport[0] + under.viewport[2];
        const int height = under.viewport[1] + under.viewport[3];
        // The copy put back covers the viewport; when that is the whole surface (as its owner gave
        // its size), every pixel the clear would give is written again.
        unsigned surfaceWidth = 0, surfaceHeight = 0;
        glSurfaceSize(surfaceWidth, surfaceHeight);
        const bool coversAll = under.viewport[0] == 0 && under.viewport[1] == 0 &&
                               unsigned(width) == surfaceWidth && unsigned(height) == surfaceHeight;
        if (intoLayer || !coversAll) {
            clearIfPending();
        }
        clearPending = false;
        if (intoLayer) {
            blitLayer(GLuint(target), layer.kept(), width, height);
        } else {
            blitLayer(layer.kept(), GLuint(target), width, height);
        }
        const bool copied = glGetError() == GL_NO_ERROR;
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(target));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readTarget));
        counts.cacheCalls += 7;
        return copied;
    }

    // The one line the user sees, on the standard error; the frames are then drawn whole.
    void layerFailed() override {
        fprintf(stderr,
                "The kept layer could not be made (out of GL memory); frames are drawn whole from here "
                "on.\n");
        layer.release();
        for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; i++) {
        }
    }

    // The one line the user sees, on the standard error: the standard output is the program's own.
    void keepingFailed(const char* why, const ColorRGBA& color) override {
        fprintf(stderr, "Drawing from GL memory failed (%s); frames are drawn call by call from here on.\n",
                why);
        // The immediate path takes light 1 as it is: it gets the colour asked for.
        glSetLightColor(color);
    }

    FramePlan plan{*this};
    GlMeshBuffers buffers;
    GlLayerBuffers layer;
    Arrays arrays = Arrays::none;
    std::vector<GLsizei> drawCounts;
    std::vector<const void*> drawOffsets;
    bool sphereStateInForce = false; // the state a shape needs is in force (glSetShapeState)
    bool clearPending = false;       // the frame's clear is still to be given
    bool frameCleared = false;       // the frame in progress was cleared

    // Light 1's colour and the lights as the GL has them.
    ColorRGBA appliedColor = lightWhite1;
    bool colorApplied = false;
    unsigned lightsInGl = 1u << 1;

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

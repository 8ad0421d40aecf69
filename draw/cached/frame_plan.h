// The frame plan: what a frame of the cached path draws, decided without any GL. Which meshes, from
// the kept ones or from this frame's own stream; under which model-view and projection matrices;
// in which light colour and with which lights on; in which order; and how the kept layer starts
// the frame. A back end is a short executor of it: it passes the seam's calls in and draws the
// parts the plan hands out, with whatever calls its GL has.
//
// How an executor uses it:
//   - Every seam call goes to the plan first (matrices, light colour, lights, shapes, frame begin,
//     drawing state and end). The plan keeps the model-view matrix itself, with the GL's own
//     single-precision arithmetic (gl_matrix.h), so what a shape is placed under needs no GL.
//   - The projection is the executor's: it hands the plan the matrix in force whenever
//     knowsProjection() is false (after a resize, on a new context) and before a shape call.
//   - The plan calls the executor back (PlanExecutor) to draw a PlanPart, to keep meshes in its
//     memory, and to copy the kept layer. A part's positions are clip coordinates scaled for the
//     clip view (clip_view.h): drawn under view.clipModelView and view.projection they reach the
//     rasteriser as the clip coordinates the GL gives the immediate path's calls, and they are lit
//     in eye coordinates (clipModelView times position) with normals turned by clipModelView's
//     inverse transpose, as fixed-function lighting does.
//   - A shape call returns false when the plan cannot place it (no usable view, no memory): the
//     executor then draws it in its own way, after the plan has drawn what it had gathered.
//
// The plan holds no GL names, includes no GL header and no platform one, and prints nothing: the
// desktop's fixed-function back end and a back end with shaders execute the same plan.
#pragma once

#include "draw/cached/clip_view.h"
#include "draw/cached/glu_shapes.h"
#include "draw/cached/keeping.h"
#include "draw/cached/kept_layer.h"
#include "draw/cached/shape_key.h"
#include "draw/cached/view_bounds.h"
#include "scene/scene.h"

#include <cstddef> // Required for: size_t
#include <cstdint> // Required for: uint32_t
#include <vector>  // Required for: runs, light states, the matrix stack

// A stretch of indices drawn as one kind of primitive: from the kept meshes (in the executor's
// memory, where keepMesh put them) or from the frame's stream (PlanPart::stream).
struct PlanRun {
    bool streamed;
    MeshMode mode;
    uint32_t firstIndex; // into the stream's indices, or into the kept indices
    uint32_t indexCount;
    uint32_t state; // its light state: an entry of PlanPart::states
    bool moved;     // in a frame gathered for the layer: its shape moved since the frame before
};

// The light state a run is drawn in: light 1's ambient, diffuse and specular colour, and which of
// the lights 0 to 3 are on (bits).
struct PlanLightState {
    ColorRGBA color;
    unsigned lights;
};

// A part of a frame, to be drawn now and in this order: each run in its light state, its positions
// under view->clipModelView (the model-view matrix) and view->projection. Runs next to each other
// of one source and one mode may be drawn in one call. Nothing here outlives the call it is
// given in.
struct PlanPart {
    const PlanRun* runs;
    size_t runCount;
    const PlanLightState* states;
    const Mesh* stream; // the vertices and indices of the streamed runs
    const ClipView* view;
};

// How putting meshes into the executor's memory went.
enum class KeptUpload { done, overLimit, outOfMemory };

// What a plan asks of the back end that executes it.
class PlanExecutor {
  public:
    virtual ~PlanExecutor() = default;

    // Draws the part (see PlanPart).
    virtual void drawPart(const PlanPart& part) = 0;
    // Puts lights 0 to 3 on or off as `lights` says (bits), for what the back end draws itself.
    virtual void applyLights(unsigned lights) = 0;

    // The kept meshes. Indices kept so far: where the next kept mesh's indices start.
    virtual size_t keptIndices() const = 0;
    // Room for this many more vertices and indices; false when memory runs out.
    virtual bool reserveKept(size_t vertices, size_t indices) = 0;
    // Appends the mesh behind the kept ones (it may be changed).
    virtual KeptUpload keepMesh(Mesh& mesh) = 0;
    // Forgets every kept mesh and gives back its memory.
    virtual void dropKept() = 0;

    // The kept layer: a copy of colour and depth of the frame's still part.
    // The projection and viewport the frame is drawn under.
    virtual LayerView layerView() = 0;
    // Memory for a copy of that size; false when there is none.
    virtual bool prepareLayer(const LayerView& view) = 0;
    // Copies the frame drawn so far into the layer, or the layer into the frame; false on failure.
    virtual bool copyIntoLayer(const LayerView& view) = 0;
    virtual bool copyFromLayer(const LayerView& view) = 0;
    // Clears the frame's colour and depth, as its start does.
    virtual void clearFrame() = 0;

    // The kept meshes failed (`why`): from here on every shape call returns false. Light 1 is to
    // have `color` for what the back end draws itself.
    virtual void keepingFailed(const char* why, const ColorRGBA& color) = 0;
    // The layer could not be made or copied: frames are drawn whole from here on; its memory goes.
    virtual void layerFailed() = 0;
};

// What the plan did in the frame in progress.
struct PlanCounts {
    long streamedShapes; // shapes drawn from the frame's stream
    long cachedShapes;   // shapes drawn from the kept meshes
};

class FramePlan {
  public:
    explicit FramePlan(PlanExecutor& executor) : out(executor) {}

    // --- The context ---
    // A context is ready: nothing is kept in it, light 1 is white, light 1 alone is on.
    void contextOpened();
    // The context goes: everything kept in it is forgotten (the executor frees its own memory).
    void contextClosing();
    // Meshes may be kept and shapes placed: a context is ready and keeping has not failed.
    bool usable() const { return contextReady && !keepingFailed; }
    bool failed() const { return keepingFailed; }
    bool hasContext() const { return contextReady; }

    // --- The frame ---
    void beginFrame();
    // The drawing state is in force: from here to the frame's end, the layer plan sees the shapes.
    void frameDrawingState();
    // Draws what is left of the frame (the executor's frame end follows).
    void finishDrawing();
    // After finishDrawing and the executor's own clean-up: the shapes drawn twice are kept.
    void endFrame();

    // Draws what is gathered, in order; a frame gathered for the layer waits for its finish.
    void flush();
    // Draws a frame gathered for the layer: still part (or its copy), then the moved part.
    void finishFrame();

    // --- The seam's calls ---
    void loadIdentity();
    void translate(float x, float y, float z);
    void rotate(float angleDegrees, float x, float y, float z);
    void pushMatrix();
    void popMatrix();
    void lightColor(const ColorRGBA& color) { requestedColor = color; }
    void enableLight(int light);
    void disableLight(int light);
    // False when the shape is left to the executor (see placeable).
    bool sphere(const SphereCall& call);
    bool cylinder(const CylinderCall& call);

    // --- The view ---
    bool knowsProjection() const { return projectionKnown; }
    // The projection in force. Another one than before drops every kept mesh.
    void setProjection(const GlMatrix& projection);
    // The projection may have changed: the executor is to give it again.
    void projectionChanged() { projectionKnown = false; }
    // Whether shapes can be placed under the projection given: a clip view could be made for it.
    bool placeable() const { return usable() && viewUsable; }

    // --- What it holds ---
    const GlMatrix& modelView() const { return modelViewMatrix; }
    const ClipView& view() const { return clipView; }
    const ColorRGBA& color() const { return requestedColor; }
    unsigned lights() const { return lightsOn; }
    // A frame is being gathered for the layer: light changes are only noted.
    bool gathering() const { return deferring; }

    // With the layer (the default) or without (frames drawn in call order, as they come).
    void useLayer(bool on);
    // The layer's failure forgotten: the next frame that wants it tries to make it.
    void layerMayBeTried() { layerBroken = false; }
    bool layerFailed() const { return layerBroken; }
    // How the last finished frame started (taken once per frame by endFrame's caller).
    LayerStart lastLayerStart() const { return layerStartDone; }
    PlanCounts counts() const { return frameCounts; }
    size_t keptShapes() const { return policy.keptShapes(); }

  private:
    void drawShape(const ShapeKey& key);
    uint32_t lightState();
    const ViewSides& sidesFor(const GlMatrix& modelView);
    static void addRun(std::vector<PlanRun>& list, const PlanRun& run);
    void drawGathered(const std::vector<PlanRun>& list);
    void discardGathered();
    void layerFailure();
    void keepShapesDrawnTwice();
    void keepStaged(std::vector<std::pair<ShapeKey, CachedShape>>& kept);
    void releaseScratch();
    void fail(const char* why);
    void dropEverything();

    PlanExecutor& out;

    // The context and its failures.
    bool contextReady = false;  // a context is current and told of
    bool keepingFailed = false; // the executor's memory for kept meshes ran out on this context
    bool layerBroken = false;   // the layer could not be made on this context

    KeepingPolicy policy;
    KeptLayerPlan layerPlan;

    // The frame in progress.
    std::vector<PlanRun> runs;     // drawn at the next flush, under pendingState
    std::vector<PlanRun> gathered; // the runs of one shape
    PlanLightState pendingState{lightWhite1, 1u << 1};
    // A frame gathered for the layer: its still shapes' runs and its moved ones', under their
    // light states.
    bool layerWanted = true;                   // the layer is used (the path's choice)
    bool planning = false;                     // the layer plan sees this frame's shapes
    bool deferring = false;                    // a frame is being gathered
    std::vector<PlanRun> stillRuns, movedRuns; // each in call order
    std::vector<PlanLightState> lightStates;
    LayerStart layerStartDone = LayerStart::whole;
    Mesh stream;                  // shapes not kept, tessellated for this frame
    size_t streamPeakIndices = 0; // the most indices the stream held at once this frame
    Mesh staged;                  // shapes about to be kept
    PlanCounts frameCounts{};

    // Where shapes are placed.
    ClipView clipView = plainView();
    bool viewUsable = false;      // a clip view could be made for the projection
    bool projectionKnown = false; // given since the last change of the projection
    GlMatrix modelViewMatrix = glIdentityMatrix();
    // The view's sides for the bounding-sphere test, made for sidesModelView under the projection.
    ViewSides sides{};
    GlMatrix sidesModelView = glIdentityMatrix();
    bool sidesKnown = false;
    std::vector<GlMatrix> matrixStack; // below modelViewMatrix

    // Light 1's colour and the lights on, as the seam's calls asked.
    ColorRGBA requestedColor = lightWhite1;
    unsigned lightsOn = 1u << 1;
};

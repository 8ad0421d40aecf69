// The frame plan: the cached path's bookkeeping of a frame, without GL. Compiled with every float
// operation rounded on its own (the model-view matrix it keeps is the GL's to the last bit).
#include "draw/cached/frame_plan.h"

#include "draw/cached/back_faces.h"

#include <algorithm> // Required for: max
#include <cstring>   // Required for: memcmp
#include <utility>   // Required for: move, pair

namespace {

// The lights a new context has on: light 1 (see setFixedGlState).
constexpr unsigned fixedLights = 1u << 1;

// Indices streamed or staged at most before they go to the executor: 1 MiB of them and about 2 MiB
// of their vertices. The memory stays small; a frame of new shapes takes a few more draw calls.
constexpr size_t batchIndexLimit = size_t(1) << 18;
// Scratch meshes holding more than this many indices beyond what a frame needed are given back.
constexpr size_t scratchSlackIndices = size_t(1) << 16;
// The GL's model-view stack holds 32 matrices; a push beyond that is refused, as the GL refuses it.
constexpr size_t matrixStackLimit = 31;

bool sameColor(const ColorRGBA& a, const ColorRGBA& b) {
    return memcmp(&a, &b, sizeof a) == 0;
}

// Appends a shape to `mesh` as triangles when it lies inside the view volume, as the pieces the
// immediate path sends when it crosses a side, and not at all when it lies beyond one.
ShapePlace tessellateInView(Mesh& mesh, const ShapeKey& key, const ClipView& view) {
    static ShapeModel model;
    modelOf(key, model);
    const size_t indicesBefore = mesh.indices.size();
    const ShapePlace place = appendModel(mesh, model, view, MeshForm::byPlace);
    // A sphere wholly in view: the faces it turns away lie behind the others.
    if (place == ShapePlace::inside && key.kind == ShapeKind::sphere) {
        dropBackFaces(mesh, indicesBefore, view);
    }
    return place;
}

} // namespace

// --- The context ---

void FramePlan::contextOpened() {
    policy.forget();
    contextReady = true;
    keepingFailed = false;
    projectionKnown = false;
    // The fixed state gives light 1 white in all three parts, and light 1 alone on.
    requestedColor = lightWhite1;
    lightsOn = fixedLights;
    deferring = false;
    planning = false;
    layerBroken = false;
    layerPlan.dropLayer();
    // A new context's model-view matrix is the identity, its stack empty.
    modelViewMatrix = glIdentityMatrix();
    matrixStack.clear();
}

void FramePlan::contextClosing() {
    runs.clear();
    discardGathered();
    stream.clear();
    policy.forget();
    layerPlan.dropLayer();
    contextReady = false;
}

// --- The frame ---

void FramePlan::beginFrame() {
    finishFrame();
    flush();
    // The frame's start loads the identity.
    modelViewMatrix = glIdentityMatrix();
}

void FramePlan::frameDrawingState() {
    flush();
    // From here to the frame's end, the layer plan sees the shapes; when it says so, they are
    // gathered: still ones, then moved ones.
    planning = layerWanted && usable();
    deferring = planning && layerPlan.gathers();
}

void FramePlan::finishDrawing() {
    finishFrame();
    if (planning) {
        layerPlan.endFrame();
        planning = false;
    }
    flush();
}

void FramePlan::endFrame() {
    keepShapesDrawnTwice();
    if (policy.endFrame(out.keptIndices()) && usable()) {
        dropEverything();
    }
    releaseScratch();
    frameCounts = PlanCounts{};
    layerStartDone = LayerStart::whole;
    // The frame's end loads the identity.
    modelViewMatrix = glIdentityMatrix();
}

void FramePlan::flush() {
    if (deferring) {
        return;
    }
    if (runs.empty()) {
        stream.clear();
        return;
    }
    out.drawPart({runs.data(), runs.size(), &pendingState, &stream, &clipView});
    runs.clear();
    stream.clear();
}

// --- The matrices, operation for operation as the GL does them ---

void FramePlan::loadIdentity() {
    flush();
    modelViewMatrix = glIdentityMatrix();
}

void FramePlan::translate(float x, float y, float z) {
    flush();
    glTranslateMatrix(modelViewMatrix, x, y, z);
}

void FramePlan::rotate(float angleDegrees, float x, float y, float z) {
    flush();
    glRotateMatrix(modelViewMatrix, angleDegrees, x, y, z);
}

void FramePlan::pushMatrix() {
    flush();
    if (matrixStack.size() < matrixStackLimit) {
        matrixStack.push_back(modelViewMatrix);
    }
}

void FramePlan::popMatrix() {
    flush();
    if (!matrixStack.empty()) {
        modelViewMatrix = matrixStack.back();
        matrixStack.pop_back();
    }
}

// --- Lights: within a frame gathered for the layer, only noted; each shape is drawn with the
// lights on when it was asked for ---

void FramePlan::enableLight(int light) {
    flush();
    lightsOn |= 1u << light;
}

void FramePlan::disableLight(int light) {
    flush();
    lightsOn &= ~(1u << light);
}

// --- Shapes ---

bool FramePlan::sphere(const SphereCall& call) {
    if (!placeable()) {
        finishFrame();
        flush();
        return false;
    }
    drawShape(ShapeKey::ofSphere(call, modelViewMatrix));
    return true;
}

bool FramePlan::cylinder(const CylinderCall& call) {
    if (!placeable()) {
        finishFrame();
        flush();
        return false;
    }
    drawShape(ShapeKey::ofCylinder(call, modelViewMatrix));
    return true;
}

void FramePlan::setProjection(const GlMatrix& projection) {
    flush();
    if (memcmp(projection.m, clipView.projection.m, sizeof projection.m) != 0 || !viewUsable) {
        if (usable()) {
            dropEverything();
        }
        viewUsable = makeClipView(projection, clipView);
        clipView.projection = projection;
        sidesKnown = false;
    }
    projectionKnown = true;
}

// A shape of the frame: from the kept meshes if it is kept, made from its key (which holds all of
// it) otherwise. In a frame gathered for the layer, it goes with the still shapes or the moved ones.
void FramePlan::drawShape(const ShapeKey& key) {
    if (!deferring) {
        // Runs in another light colour are drawn first.
        if (!runs.empty() && !sameColor(pendingState.color, requestedColor)) {
            flush();
        }
        pendingState = {requestedColor, lightsOn};
    }
    gathered.clear();
    uint32_t count = 0;
    if (const CachedShape* kept = policy.find(key)) {
        if (kept->pieces.empty()) {
            gathered.push_back({false, MeshMode::triangles, kept->firstIndex, kept->indexCount, 0, false});
        } else {
            for (const MeshPiece& piece : kept->pieces) {
                gathered.push_back(
                    {false, piece.mode, kept->firstIndex + piece.firstIndex, piece.indexCount, 0, false});
            }
        }
        count = kept->indexCount;
        frameCounts.cachedShapes++;
    } else if (policy.unseen(key)) {
        // Found beyond the view before: nothing to draw.
    } else if (beyondTheSides(key, sidesFor(key.modelView))) {
        // Wholly beyond a side by its bounding sphere: not even tessellated.
        policy.noteUnseen(key);
    } else {
        const uint32_t first = uint32_t(stream.indices.size());
        const size_t verticesBefore = stream.vertices.size();
        const size_t piecesBefore = stream.pieces.size();
        switch (tessellateInView(stream, key, clipView)) {
        case ShapePlace::unseen:
            policy.noteUnseen(key);
            break;
        case ShapePlace::inside:
            count = uint32_t(stream.indices.size()) - first;
            gathered.push_back({true, MeshMode::triangles, first, count, 0, false});
            break;
        case ShapePlace::acrossTheEdge:
            count = uint32_t(stream.indices.size()) - first;
            for (size_t i = piecesBefore; i < stream.pieces.size(); i++) {
                const MeshPiece& piece = stream.pieces[i];
                gathered.push_back({true, piece.mode, piece.firstIndex, piece.indexCount, 0, false});
            }
            break;
        }
        if (count > 0) {
            frameCounts.streamedShapes++;
            policy.noteStreamed(key, stream.vertices.size() - verticesBefore, count);
        }
    }
    std::vector<PlanRun>* target = &runs;
    uint32_t state = 0;
    bool moved = false;
    if (planning && count > 0) {
        moved = !layerPlan.stands({key, requestedColor, lightsOn}, count);
    }
    if (deferring && count > 0) {
        target = moved ? &movedRuns : &stillRuns;
        state = lightState();
    }
    for (const PlanRun& run : gathered) {
        addRun(*target, {run.streamed, run.mode, run.firstIndex, run.indexCount, state, moved});
    }
    streamPeakIndices = std::max(streamPeakIndices, stream.indices.size());
    // A frame whose shapes are all new (the first ones) is drawn in parts: the memory it streams
    // from stays small. A frame gathered for the layer holds all its shapes.
    if (!deferring && stream.indices.size() >= batchIndexLimit) {
        flush();
    }
}

// The view's sides seen from under `modelView`: the shapes of a frame come in runs under one matrix
// (the rotor's wires, the charges), and the sides are made again only when it changes.
const ViewSides& FramePlan::sidesFor(const GlMatrix& modelView) {
    if (!sidesKnown || memcmp(sidesModelView.m, modelView.m, sizeof modelView.m) != 0) {
        sides = viewSidesOf(clipView.projection, modelView);
        sidesModelView = modelView;
        sidesKnown = true;
    }
    return sides;
}

// The light state asked for now, as an entry of this frame's list.
uint32_t FramePlan::lightState() {
    if (lightStates.empty() || lightStates.back().lights != lightsOn ||
        !sameColor(lightStates.back().color, requestedColor)) {
        lightStates.push_back({requestedColor, lightsOn});
    }
    return uint32_t(lightStates.size() - 1);
}

// Triangles joining on in the same memory join into one run; strips, fans and quadrilaterals each
// stay a primitive of their own.
void FramePlan::addRun(std::vector<PlanRun>& list, const PlanRun& run) {
    if (run.indexCount == 0) {
        return;
    }
    if (!list.empty() && run.mode == MeshMode::triangles) {
        PlanRun& last = list.back();
        if (last.streamed == run.streamed && last.mode == run.mode && last.state == run.state &&
            last.moved == run.moved && last.firstIndex + last.indexCount == run.firstIndex) {
            last.indexCount += run.indexCount;
            return;
        }
    }
    list.push_back(run);
}

// --- The kept layer ---

// The frame gathered for the layer drawn: its still shapes (or the kept copy of them put back),
// then its moved ones, as the layer plan says.
void FramePlan::finishFrame() {
    if (!deferring) {
        return;
    }
    deferring = false;
    const LayerView under = out.layerView();
    LayerStart start = layerPlan.start(under, !layerBroken);
    if (start != LayerStart::whole && !out.prepareLayer(under)) {
        layerFailure();
        start = LayerStart::whole;
    }
    bool copied = true;
    switch (start) {
    case LayerStart::whole:
        drawGathered(stillRuns);
        break;
    case LayerStart::makeLayer:
        drawGathered(stillRuns);
        copied = out.copyIntoLayer(under);
        break;
    case LayerStart::fromLayer:
        copied = out.copyFromLayer(under);
        break;
    }
    if (!copied) {
        // The frame is drawn whole after all: cleared, and its still shapes drawn.
        layerFailure();
        out.clearFrame();
        drawGathered(stillRuns);
        start = LayerStart::whole;
    }
    drawGathered(movedRuns);
    layerStartDone = start;
    layerPlan.made(copied && start != LayerStart::whole);
    layerPlan.endFrame();
    planning = false;
    out.applyLights(lightsOn);
    discardGathered();
    stream.clear();
}

void FramePlan::drawGathered(const std::vector<PlanRun>& list) {
    if (!list.empty()) {
        out.drawPart({list.data(), list.size(), lightStates.data(), &stream, &clipView});
    }
}

void FramePlan::discardGathered() {
    stillRuns.clear();
    movedRuns.clear();
    lightStates.clear();
    deferring = false;
}

void FramePlan::layerFailure() {
    layerBroken = true;
    out.layerFailed();
    layerPlan.dropLayer();
}

void FramePlan::useLayer(bool on) {
    finishFrame();
    layerWanted = on;
    layerPlan.forget();
}

// --- Keeping shapes ---

// The shapes the policy finds standing still are tessellated once more into the executor's memory.
// Shapes that move every frame (charges, a sliding magnet) stay streamed.
void FramePlan::keepShapesDrawnTwice() {
    size_t vertices = 0, indices = 0;
    const std::vector<StreamedShape> toKeep = policy.shapesToKeep(vertices, indices);
    std::vector<std::pair<ShapeKey, CachedShape>> kept;
    staged.clear();
    // Room for all of them at once: the memory grows once, by what they take.
    if (indices > 0 && usable() && !out.reserveKept(vertices, indices)) {
        fail("out of GL memory");
    }
    for (const StreamedShape& shape : toKeep) {
        if (!usable()) {
            break;
        }
        const uint32_t firstVertex = uint32_t(staged.vertices.size());
        const uint32_t firstIndex = uint32_t(staged.indices.size());
        const size_t firstPiece = staged.pieces.size();
        const ShapePlace placed = tessellateInView(staged, shape.key, clipView);
        if (placed == ShapePlace::unseen) {
            continue;
        }
        CachedShape entry{uint32_t(out.keptIndices() + firstIndex),
                          uint32_t(staged.indices.size() - firstIndex),
                          uint32_t(staged.vertices.size() - firstVertex),
                          policy.frame(),
                          {}};
        if (placed == ShapePlace::acrossTheEdge) {
            for (size_t i = firstPiece; i < staged.pieces.size(); i++) {
                MeshPiece piece = staged.pieces[i];
                piece.firstIndex -= firstIndex;
                entry.pieces.push_back(piece);
            }
        }
        kept.push_back({shape.key, std::move(entry)});
        // Handed over in parts, so that the copy in this process's memory stays small.
        if (staged.indices.size() >= batchIndexLimit) {
            keepStaged(kept);
        }
    }
    keepStaged(kept);
}

void FramePlan::keepStaged(std::vector<std::pair<ShapeKey, CachedShape>>& kept) {
    if (!kept.empty() && usable()) {
        switch (out.keepMesh(staged)) {
        case KeptUpload::done:
            for (auto& entry : kept) {
                policy.keep(entry.first, std::move(entry.second));
            }
            break;
        case KeptUpload::overLimit:
            fail("the cache would pass its limit");
            break;
        case KeptUpload::outOfMemory:
            fail("out of GL memory");
            break;
        }
    }
    kept.clear();
    staged.clear();
}

// The first frames stream and stage every shape; later ones only the moving few. Memory kept for
// more than the last frame needed goes back, so that it is not held for the run.
void FramePlan::releaseScratch() {
    if (stream.indices.capacity() > 2 * streamPeakIndices + scratchSlackIndices) {
        stream = Mesh{};
    }
    streamPeakIndices = 0;
    if (staged.indices.capacity() > scratchSlackIndices) {
        staged = Mesh{};
    }
}

void FramePlan::fail(const char* why) {
    discardGathered();
    keepingFailed = true;
    dropEverything();
    out.keepingFailed(why, requestedColor);
}

void FramePlan::dropEverything() {
    out.dropKept();
    policy.forget();
}

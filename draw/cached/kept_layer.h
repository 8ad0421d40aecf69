// The kept layer's plan, decided without the GL and in this one place: which shapes of a frame
// stand still, and whether the frame starts from the kept copy of its still part, makes that copy
// anew, or is drawn whole.
//
// A shape stands still when the frame before drew it alike: the same call under the same
// model-view matrix (so the same camera pose), in the same light colour, with the same lights on.
// Every other shape moved. A frame draws its still shapes first, in their order, then the ones
// that moved, in theirs. Which shapes stand still follows from this frame's calls and the last
// frame's alone, so a frame gives the same pixels however it is started; only where a moved shape
// meets a still one drawn after it at exactly the same depth does the picture differ from the
// calls' own order (the depth test is GL_LEQUAL: of two equal depths, the later wins).
//
// A frame is gathered this way only when the frame before had a still part worth a copy (against
// the one before it); otherwise (a moving stretch) it is drawn in call order as its shapes come, so
// that the GL draws while the shapes are still being placed. So a frame's pixels follow from its
// own calls and the two frames' before it.
//
// The frame starts from the kept copy when the copy holds exactly this frame's still part: the
// same still shapes in the same order, drawn under the same projection and viewport. It makes the
// copy anew when its still part is the same as the frame before's (likely to stand still next
// frame too). Either only when the still part is large enough to be worth a copy. Otherwise it is
// drawn whole.
#pragma once

#include "draw/cached/shape_key.h"
#include "scene/scene.h"

#include <cstddef> // Required for: size_t
#include <cstdint> // Required for: uint32_t
#include <vector>  // Required for: the still parts in order, the last frame's by their hash

// A shape as drawn: its key, light 1's colour, and which of the lights 0 to 3 are on (bits).
struct LayerShape {
    ShapeKey key;
    ColorRGBA color;
    unsigned lights;

    bool operator==(const LayerShape& other) const;
};

struct LayerShapeHash {
    size_t operator()(const LayerShape& shape) const;
};

// What a frame is drawn under: the projection matrix and the viewport.
struct LayerView {
    GlMatrix projection;
    int viewport[4];

    bool operator==(const LayerView& other) const;
};

// How a frame starts.
enum class LayerStart {
    whole,     // cleared; still shapes and moved ones drawn
    fromLayer, // the kept copy put back; only the moved shapes drawn
    makeLayer, // cleared; still shapes drawn and copied as the new kept copy; moved ones drawn
};

// What putting a copy back costs, in indices drawn: about as much as drawing that many.
constexpr size_t layerWorthIndices = size_t(1) << 17;

class KeptLayerPlan {
  public:
    // Whether the frame about to start is gathered: the frame before had a still part worth a copy.
    bool gathers() const { return stillBeforeWorthACopy; }

    // A shape of the frame, `indices` of them drawn: true when it stands still.
    bool stands(const LayerShape& shape, size_t indices);

    // How the frame in progress starts, under `view`; `canKeep`: a copy can be made and held.
    LayerStart start(const LayerView& view, bool canKeep);

    // What start() chose was done (false: the copy could not be made; it is then not held).
    void made(bool madeIt);

    // The frame is over: its shapes are the ones the next frame stands still against.
    void endFrame();

    // The kept copy is gone (its context went, or it failed); which shapes stand still is kept.
    void dropLayer() { layerHeld = false; }
    // Forgets everything: the next frame has nothing to stand still against.
    void forget();

    size_t stillIndices() const { return stillIndexCount; }

  private:
    static size_t firstSlot(size_t hash);
    void indexBefore();

    // The last frame's shapes and this one's, in call order. Frames mostly repeat the calls of the
    // frame before in the same order: the shape at the cursor is tried before the index by hash,
    // which is made only when a frame departs from that order.
    std::vector<LayerShape> before, now;
    size_t cursor = 0;
    // The last frame's shapes by their hash: open-addressed slots of place + 1 (0 for none) and the
    // hash's low bits (another shape is told apart without a look at the list), a power of two of
    // them, over twice as many; made at once when first needed (a moving frame asks of every
    // shape), with no table node a shape.
    struct Slot {
        uint32_t place;
        uint32_t hash;
    };
    std::vector<Slot> beforeSlots;
    bool beforeIndexed = false;
    std::vector<LayerShape> stillBefore, stillNow, stillInLayer;
    size_t stillIndexCount = 0;
    bool stillBeforeWorthACopy = false;
    bool layerHeld = false; // the copy holds stillInLayer drawn under layerView
    LayerView layerView{};
    LayerStart chosen = LayerStart::whole;
};

// What the cached path keeps, decided without the GL: which shapes stand still and go into GL
// memory, which were kept and no longer drawn, which lie beyond the view. The façade asks it about
// every shape of a frame and tells it where the kept ones were put; the GL buffers are its own.
#pragma once

#include "draw/cached/glu_shapes.h"
#include "draw/cached/shape_key.h"

#include <cstddef>       // Required for: size_t
#include <cstdint>       // Required for: uint32_t
#include <unordered_map> // Required for: the shapes kept
#include <unordered_set> // Required for: the shapes streamed, the shapes beyond the view
#include <utility>       // Required for: pair
#include <vector>        // Required for: the frames' calls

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

// A shape this frame made for itself (streamed), with what it took of the stream.
struct StreamedShape {
    ShapeKey key;
    size_t vertices, indices;
};

// The shapes one frame streamed, in drawing order, found again by key without a table node each:
// a moving frame streams tens of thousands. They are appended as they come; the first question
// asked of the list indexes them all at once (an open-addressed index of their places, which
// drops a shape streamed twice), since lookups made one by one between shapes each wait on memory.
class StreamedList {
  public:
    void add(const ShapeKey& key, size_t vertices, size_t indices);
    bool contains(const ShapeKey& key);
    // Each shape once, in the order first streamed.
    const std::vector<StreamedShape>& inOrder();
    void clear();

  private:
    void index();
    // The slot holding the key's place, or the empty one where it would go.
    size_t slotOf(const ShapeKey& key) const;

    // A slot: the place + 1 in `shapes` (0 for none) and the key's hash, so that another key is
    // told apart without a look at the list.
    struct Slot {
        uint32_t place;
        uint32_t hash;
    };

    std::vector<StreamedShape> shapes;
    std::vector<Slot> slots; // a power of two of them, over twice as many as shapes
    bool indexed = true;     // the slots hold every shape, each once
};

// Kept shapes no longer drawn are dropped once they outweigh the drawn ones this many frames
// running, by more than the slack.
constexpr long staleFrameLimit = 60;
constexpr size_t staleSlackIndices = size_t(1) << 20;
// Shapes beyond the view volume remembered at most: a moving view finds new ones every frame.
constexpr size_t unseenLimit = size_t(1) << 16;

class KeepingPolicy {
  public:
    // The kept shape of this call, or nullptr. Frames mostly repeat the calls of the frame before in
    // the same order: the shape that came at this place then is tried before the table.
    const CachedShape* find(const ShapeKey& key);

    // Shapes wholly beyond a side of the view volume: the GL would clip all of them away.
    bool unseen(const ShapeKey& key) const { return unseenShapes.count(key) != 0; }
    void noteUnseen(const ShapeKey& key) { unseenShapes.insert(key); }

    // A shape this frame drew from memory of its own (not kept).
    void noteStreamed(const ShapeKey& key, size_t vertices, size_t indices);

    // The shapes to keep at the end of this frame: streamed in this frame and in the one before
    // (they stand still), not kept yet, in drawing order; and the vertices and indices they take.
    std::vector<StreamedShape> shapesToKeep(size_t& vertices, size_t& indices);
    // A shape of shapesToKeep now in GL memory.
    void keep(const ShapeKey& key, CachedShape shape);

    // The frame is over. True when the kept shapes (`keptIndices` in all) have outweighed the ones
    // drawn for too long (a new scene set up, charges that stood still and went on): everything is
    // then to be dropped with forget() and kept anew.
    bool endFrame(size_t keptIndices);

    // Forgets every shape: the GL memory they were in is gone or about to go.
    void forget();

    size_t keptShapes() const { return shapes.size(); }
    long frame() const { return frameNumber; }

  private:
    using KeptEntry = std::pair<const ShapeKey, CachedShape>;

    std::unordered_map<ShapeKey, CachedShape, ShapeKeyHash> shapes;
    std::unordered_set<ShapeKey, ShapeKeyHash> unseenShapes;
    // In drawing order, so that kept shapes lie in it.
    StreamedList streamedNow, streamedBefore;
    // The kept shapes of this frame's calls and of the last frame's, in call order (null: not kept).
    // The table's entries stay where they are until it is cleared, which clears these too.
    std::vector<KeptEntry*> currentCalls, previousCalls;
    size_t callCursor = 0;
    size_t drawnCachedIndices = 0; // indices of kept shapes this frame drew
    long staleFrames = 0;
    long frameNumber = 0;
};

// The keeping policy.
#include "draw/cached/keeping.h"

// --- The shapes a frame streamed ---

void StreamedList::add(const ShapeKey& key, size_t vertices, size_t indices) {
    shapes.push_back({key, vertices, indices});
    // The slots no longer match the list from here on; the next contains() or inOrder() rebuilds
    // them.
    indexed = false;
}

// Cannot be const, since the first question after an add() builds the index and drops repeats. The
// emptiness test guards a list never indexed: it has no slots, and slotOf() would read outside the
// table.
bool StreamedList::contains(const ShapeKey& key) {
    index();
    return !shapes.empty() && slots[slotOf(key)].place != 0;
}

const std::vector<StreamedShape>& StreamedList::inOrder() {
    index();
    return shapes;
}

void StreamedList::clear() {
    shapes.clear();
    indexed = false;
}

void StreamedList::index() {
    if (indexed) {
        return;
    }
    indexed = true;
    // Keeps the table under half full, so a probe always reaches an empty slot: 511 shapes fit
    // 1024 slots, 512 need 2048.
    size_t size = 1024;
    while (size < 2 * (shapes.size() + 1)) {
        size *= 2;
    }
    slots.assign(size, Slot{0, 0});
    // Each shape where its first streaming left it, moved up over the repeats.
    size_t kept = 0;
    // With keys A, B, A, C the second A finds its slot taken and is skipped, and C moves from
    // place 3 to 2. Slots refer only to places already settled, so slotOf() can compare keys while
    // the list is being compacted.
    for (size_t place = 0; place < shapes.size(); place++) {
        const size_t slot = slotOf(shapes[place].key);
        if (slots[slot].place != 0) {
            continue;
        }
        if (kept != place) {
            shapes[kept] = shapes[place];
        }
        slots[slot] = {uint32_t(kept + 1), uint32_t(shapes[kept].key.hash)};
        kept++;
    }
    shapes.resize(kept);
}

size_t StreamedList::slotOf(const ShapeKey& key) const {
    const size_t mask = slots.size() - 1;
    const uint32_t hash = uint32_t(key.hash);
    // The hash's bits spread over the slot number (multiplied by 2^64 over the golden ratio).
    const size_t start = size_t((uint64_t(key.hash) * 0x9e3779b97f4a7c15ull) >> 32);
    for (size_t slot = start & mask;; slot = (slot + 1) & mask) {
        const Slot& entry = slots[slot];
        if (entry.place == 0 || (entry.hash == hash && shapes[entry.place - 1].key == key)) {
            return slot;
        }
    }
}

// --- The policy ---

const CachedShape* KeepingPolicy::find(const ShapeKey& key) {
    KeptEntry* entry = nullptr;
    // A null here means the call had no kept shape last frame; one may have been kept since, so
    // the table is still asked.
    if (callCursor < previousCalls.size() && previousCalls[callCursor] != nullptr &&
        previousCalls[callCursor]->first == key) {
        entry = previousCalls[callCursor];
    } else {
        auto found = shapes.find(key);
        entry = found != shapes.end() ? &*found : nullptr;
    }
    callCursor++;
    currentCalls.push_back(entry);
    CachedShape* shape = entry != nullptr ? &entry->second : nullptr;
    // A shape drawn by several calls in one frame counts its indices once.
    if (shape != nullptr && shape->lastFrame != frameNumber) {
        shape->lastFrame = frameNumber;
        drawnCachedIndices += shape->indexCount;
    }
    return shape;
}

void KeepingPolicy::noteStreamed(const ShapeKey& key, size_t vertices, size_t indices) {
    streamedNow.add(key, vertices, indices);
}

// Has to run before endFrame(), which swaps the two lists compared here. Both totals are
// overwritten, not added to.
std::vector<StreamedShape> KeepingPolicy::shapesToKeep(size_t& vertices, size_t& indices) {
    std::vector<StreamedShape> keep;
    vertices = indices = 0;
    for (const StreamedShape& shape : streamedNow.inOrder()) {
        if (streamedBefore.contains(shape.key) && shapes.count(shape.key) == 0) {
            keep.push_back(shape);
            vertices += shape.vertices;
            indices += shape.indices;
        }
    }
    return keep;
}

void KeepingPolicy::keep(const ShapeKey& key, CachedShape shape) {
    shapes.emplace(key, std::move(shape));
}

bool KeepingPolicy::endFrame(size_t keptIndices) {
    std::swap(streamedBefore, streamedNow);
    streamedNow.clear();
    previousCalls.swap(currentCalls);
    currentCalls.clear();
    callCursor = 0;
    // With 500000 indices drawn, the kept ones are stale above 2048576. A single frame under the
    // bound restarts the count, so true first comes on the 61st stale frame running.
    const bool stale = keptIndices > 2 * drawnCachedIndices + staleSlackIndices;
    staleFrames = stale ? staleFrames + 1 : 0;
    drawnCachedIndices = 0;
    if (unseenShapes.size() > unseenLimit) {
        unseenShapes.clear();
    }
    frameNumber++;
    return staleFrames > staleFrameLimit;
}

void KeepingPolicy::forget() {
    shapes.clear();
    unseenShapes.clear();
    streamedBefore.clear();
    streamedNow.clear();
    // These hold pointers into the table just cleared, so they must go with it.
    previousCalls.clear();
    currentCalls.clear();
    callCursor = 0;
    staleFrames = 0;
}

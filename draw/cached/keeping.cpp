// The keeping policy.
#include "draw/cached/keeping.h"

#include <algorithm> // Required for: fill

// --- The shapes a frame streamed ---

bool StreamedList::add(const ShapeKey& key, size_t vertices, size_t indices) {
    if (2 * (shapes.size() + 1) > slots.size()) {
        grow();
    }
    const size_t slot = slotOf(key);
    if (slots[slot].place != 0) {
        return false;
    }
    shapes.push_back({key, vertices, indices});
    slots[slot] = {uint32_t(shapes.size()), uint32_t(key.hash)};
    return true;
}

bool StreamedList::contains(const ShapeKey& key) const {
    return !slots.empty() && slots[slotOf(key)].place != 0;
}

void StreamedList::clear() {
    shapes.clear();
    std::fill(slots.begin(), slots.end(), Slot{0, 0});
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

void StreamedList::grow() {
    slots.assign(std::max<size_t>(1024, 2 * slots.size()), Slot{0, 0});
    for (size_t place = 0; place < shapes.size(); place++) {
        slots[slotOf(shapes[place].key)] = {uint32_t(place + 1), uint32_t(shapes[place].key.hash)};
    }
}

// --- The policy ---

const CachedShape* KeepingPolicy::find(const ShapeKey& key) {
    KeptEntry* entry = nullptr;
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
    if (shape != nullptr && shape->lastFrame != frameNumber) {
        shape->lastFrame = frameNumber;
        drawnCachedIndices += shape->indexCount;
    }
    return shape;
}

void KeepingPolicy::noteStreamed(const ShapeKey& key, size_t vertices, size_t indices) {
    streamedNow.add(key, vertices, indices);
}

std::vector<StreamedShape> KeepingPolicy::shapesToKeep(size_t& vertices, size_t& indices) const {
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
    previousCalls.clear();
    currentCalls.clear();
    callCursor = 0;
    staleFrames = 0;
}

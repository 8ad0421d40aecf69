// The kept layer's plan.
#include "draw/cached/kept_layer.h"

#include <cstring> // Required for: memcmp

// The colour is compared byte by byte, so only an identical representation counts as the same.
bool LayerShape::operator==(const LayerShape& other) const {
    return key == other.key && memcmp(&color, &other.color, sizeof color) == 0 && lights == other.lights;
}

size_t LayerShapeHash::operator()(const LayerShape& shape) const {
    // Colour is left out: shapes differing only in it share a hash and are told apart by the
    // equality test.
    return shape.key.hash ^ (size_t(shape.lights) << 7);
}

bool LayerView::operator==(const LayerView& other) const {
    return memcmp(projection.m, other.projection.m, sizeof projection.m) == 0 &&
           memcmp(viewport, other.viewport, sizeof viewport) == 0;
}

// A shape's first slot: its hash's bits spread over the slot number (multiplied by 2^64 over the
// golden ratio).
size_t KeptLayerPlan::firstSlot(size_t hash) {
    return size_t((uint64_t(hash) * 0x9e3779b97f4a7c15ull) >> 32);
}

void KeptLayerPlan::indexBefore() {
    size_t size = 1024;
    while (size < 2 * (before.size() + 1)) {
        size *= 2;
    }
    beforeSlots.assign(size, Slot{0, 0});
    const size_t mask = size - 1;
    // Repeated shapes each take a slot of their own; probing meets the earliest of them first.
    for (size_t place = 0; place < before.size(); place++) {
        const size_t hash = LayerShapeHash()(before[place]);
        size_t slot = firstSlot(hash) & mask;
        while (beforeSlots[slot].place != 0) {
            slot = (slot + 1) & mask;
        }
        beforeSlots[slot] = {uint32_t(place + 1), uint32_t(hash)};
    }
    beforeIndexed = true;
}

// Records the shape whether or not it stands still, as the next frame compares against all of
// them. If the last frame drew A, B, C, D and this one draws A, C, D, then C misses at the cursor,
// is found through the index, and moves the cursor to 3, where D matches directly. A shape not
// found leaves the cursor alone, so an inserted one does not disturb those after it.
bool KeptLayerPlan::stands(const LayerShape& shape, size_t indices) {
    now.push_back(shape);
    bool found = false;
    if (cursor < before.size() && before[cursor] == shape) {
        found = true;
        cursor++;
    } else {
        if (!beforeIndexed) {
            indexBefore();
        }
        const size_t mask = beforeSlots.size() - 1;
        const size_t hash = LayerShapeHash()(shape);
        for (size_t slot = firstSlot(hash) & mask; beforeSlots[slot].place != 0; slot = (slot + 1) & mask) {
            const Slot& entry = beforeSlots[slot];
            if (entry.hash == uint32_t(hash) && before[entry.place - 1] == shape) {
                found = true;
                // The stored place is already one past the match, which is the next shape to
                // expect.
                cursor = entry.place;
                break;
            }
        }
    }
    if (found) {
        stillNow.push_back(shape);
        stillIndexCount += indices;
    }
    return found;
}

// Meaningful only once every shape of the frame has gone through stands(), since it compares the
// complete still list and its index count.
LayerStart KeptLayerPlan::start(const LayerView& view, bool canKeep) {
    chosen = LayerStart::whole;
    if (!canKeep || stillIndexCount < layerWorthIndices) {
        chosen = LayerStart::whole;
    } else if (layerHeld && view == layerView && stillNow == stillInLayer) {
        chosen = LayerStart::fromLayer;
    } else if (stillNow == stillBefore) {
        chosen = LayerStart::makeLayer;
        // Set before the copy exists, so made() must follow to say whether the layer now holds
        // this view and list.
        layerView = view;
    }
    return chosen;
}

void KeptLayerPlan::made(bool madeIt) {
    if (chosen == LayerStart::makeLayer) {
        layerHeld = madeIt;
        if (madeIt) {
            // Copied, not swapped, because endFrame() still needs this list as the next frame's
            // stillBefore.
            stillInLayer = stillNow;
        }
    } else if (chosen == LayerStart::fromLayer && !madeIt) {
        layerHeld = false;
    }
}

void KeptLayerPlan::endFrame() {
    before.swap(now);
    now.clear();
    cursor = 0;
    beforeIndexed = false;
    stillBefore.swap(stillNow);
    stillNow.clear();
    // Read before the count is reset below; it decides whether gathers() is true for the next
    // frame.
    stillBeforeWorthACopy = stillIndexCount >= layerWorthIndices;
    stillIndexCount = 0;
    chosen = LayerStart::whole;
}

void KeptLayerPlan::forget() {
    before.clear();
    now.clear();
    cursor = 0;
    beforeIndexed = false;
    stillBefore.clear();
    stillNow.clear();
    stillInLayer.clear();
    stillIndexCount = 0;
    stillBeforeWorthACopy = false;
    // With no copy held, the old layerView is not consulted until start() sets it again.
    layerHeld = false;
    chosen = LayerStart::whole;
}

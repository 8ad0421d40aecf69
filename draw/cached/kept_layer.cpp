// The kept layer's plan.
#include "draw/cached/kept_layer.h"

#include <cstring> // Required for: memcmp

bool LayerShape::operator==(const LayerShape& other) const {
    // The colour is compared byte by byte, as the key is by bits: 0 and -0 differ, and the shape
    // then counts as moved.
    return key == other.key && memcmp(&color, &other.color, sizeof color) == 0 && lights == other.lights;
}

size_t LayerShapeHash::operator()(const LayerShape& shape) const {
    // The colour is left out: shapes alike but for it share a hash, and operator== tells them
    // apart.
    return shape.key.hash ^ (size_t(shape.lights) << 7);
}

bool LayerView::operator==(const LayerView& other) const {
    return memcmp(projection.m, other.projection.m, sizeof projection.m) == 0 &&
           memcmp(viewport, other.viewport, sizeof viewport) == 0;
}

bool KeptLayerPlan::stands(const LayerShape& shape, size_t indices) {
    now.push_back(shape);
    bool found = false;
    if (cursor < before.size() && before[cursor] == shape) {
        found = true;
        cursor++;
    } else {
        if (!beforeIndexed) {
            for (size_t i = 0; i < before.size(); i++) {
                beforeByHash.emplace(LayerShapeHash()(before[i]), i);
            }
            beforeIndexed = true;
        }
        auto range = beforeByHash.equal_range(LayerShapeHash()(shape));
        for (auto entry = range.first; entry != range.second && !found; ++entry) {
            if (before[entry->second] == shape) {
                found = true;
                // The cursor goes on past the match: with A B C D before and A C D now, C is found
                // by hash at 2, the cursor becomes 3 and D matches directly. A miss leaves the
                // cursor alone, so a shape put in between costs one lookup.
                cursor = entry->second + 1;
            }
        }
    }
    if (found) {
        stillNow.push_back(shape);
        stillIndexCount += indices;
    }
    return found;
}

// Needs every shape of the frame to have gone through stands() first, or stillNow and its count
// are incomplete.
LayerStart KeptLayerPlan::start(const LayerView& view, bool canKeep) {
    chosen = LayerStart::whole;
    if (!canKeep || stillIndexCount < layerWorthIndices) {
        chosen = LayerStart::whole;
    } else if (layerHeld && view == layerView && stillNow == stillInLayer) {
        // Tested before makeLayer: a standing scene meets both conditions and would otherwise be
        // copied again every frame.
        chosen = LayerStart::fromLayer;
    } else if (stillNow == stillBefore) {
        chosen = LayerStart::makeLayer;
        // Set ahead of stillInLayer, which made() brings into line, so made() has to follow.
        layerView = view;
    }
    return chosen;
}

void KeptLayerPlan::made(bool madeIt) {
    if (chosen == LayerStart::makeLayer) {
        layerHeld = madeIt;
        if (madeIt) {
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
    beforeByHash.clear();
    beforeIndexed = false;
    stillBefore.swap(stillNow);
    stillNow.clear();
    // Has to be read before the count is zeroed for the next frame.
    stillBeforeWorthACopy = stillIndexCount >= layerWorthIndices;
    stillIndexCount = 0;
    chosen = LayerStart::whole;
}

void KeptLayerPlan::forget() {
    before.clear();
    now.clear();
    cursor = 0;
    beforeByHash.clear();
    beforeIndexed = false;
    stillBefore.clear();
    stillNow.clear();
    stillInLayer.clear();
    stillIndexCount = 0;
    stillBeforeWorthACopy = false;
    layerHeld = false;
    chosen = LayerStart::whole;
}

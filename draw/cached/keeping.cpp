// The keeping policy.
#include "draw/cached/keeping.h"

// Frames tend to repeat their calls, so the n-th call is first compared with the n-th of the frame
// before, and a match spares the search. After calls A B C, a frame of A X B C matches A only; the
// others are searched for.
const CachedShape* KeepingPolicy::find(const ShapeKey& key) {
    CachedShape* shape = nullptr;
    if (callCursor < previousCalls.size() && previousCalls[callCursor].first == key &&
        previousCalls[callCursor].second != nullptr) {
        shape = previousCalls[callCursor].second;
    } else {
        auto found = shapes.find(key);
        shape = found != shapes.end() ? &found->second : nullptr;
    }
    callCursor++;
    // Misses are recorded too, to keep positions in step with callCursor. The pointer is used
    // again next frame, so entries of shapes must stay where they are meanwhile.
    currentCalls.push_back({key, shape});
    // A shape drawn several times in a frame counts once.
    if (shape != nullptr && shape->lastFrame != frameNumber) {
        shape->lastFrame = frameNumber;
        drawnCachedIndices += shape->indexCount;
    }
    return shape;
}

void KeepingPolicy::noteStreamed(const ShapeKey& key, size_t vertices, size_t indices) {
    if (streamedNow.insert(key).second) {
        streamedNowInOrder.push_back({key, vertices, indices});
    }
}

std::vector<StreamedShape> KeepingPolicy::shapesToKeep(size_t& vertices, size_t& indices) const {
    std::vector<StreamedShape> keep;
    vertices = indices = 0;
    for (const StreamedShape& shape : streamedNowInOrder) {
        // Streamed in this frame and the one before, and not yet kept: a shape seen for one frame
        // only is passed over.
        if (streamedBefore.count(shape.key) != 0 && shapes.count(shape.key) == 0) {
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
    // This frame's set becomes the earlier one; the clearing then drops the set before it.
    streamedBefore.swap(streamedNow);
    streamedNow.clear();
    streamedNowInOrder.clear();
    previousCalls.swap(currentCalls);
    currentCalls.clear();
    callCursor = 0;
    const bool stale = keptIndices > 2 * drawnCachedIndices + staleSlackIndices;
    // Only stale frames in a row add up; one that is not starts the count again.
    staleFrames = stale ? staleFrames + 1 : 0;
    drawnCachedIndices = 0;
    if (unseenShapes.size() > unseenLimit) {
        unseenShapes.clear();
    }
    frameNumber++;
    return staleFrames > staleFrameLimit;
}

void KeepingPolicy::forget() {
    // previousCalls and currentCalls point into shapes, so they must be emptied along with it.
    shapes.clear();
    unseenShapes.clear();
    streamedBefore.clear();
    streamedNow.clear();
    streamedNowInOrder.clear();
    previousCalls.clear();
    currentCalls.clear();
    callCursor = 0;
    staleFrames = 0;
}

// The cached path: every cylinder and sphere tessellated once into GL memory and drawn in as few
// calls as the frame's state changes allow (see docs/drawing.md).
#pragma once

#include "draw/backend.h"

#include <cstddef> // Required for: size_t

DrawBackend& glCachedBackend();

// What the cached path did in the last frame it finished, and what it keeps.
struct CachedDrawStatistics {
    long drawCalls;       // draw calls of the last frame (glDrawElements, glMultiDrawElements)
    long cacheCalls;      // GL calls of the last frame made by the cache itself, draw calls included
    long forwardedCalls;  // seam calls of the last frame passed on as the immediate path makes them
    long streamedShapes;  // shapes of the last frame drawn from memory of this process, not kept
    long cachedShapes;    // shapes of the last frame drawn from GL memory
    size_t cachedBytes;   // vertex and index bytes kept in GL memory
    size_t cachedEntries; // shapes kept in GL memory
    bool fellBack;        // the cache failed on this context: the immediate path draws instead
    int layerStart;       // how the last frame started: 0 drawn whole, 1 from the kept layer, 2 making it
    bool cleared;         // the last frame was cleared (one put back whole from the layer needs no clear)
    bool layerFailed;     // the kept layer could not be made on this context: frames are drawn whole
};
CachedDrawStatistics cachedDrawStatistics();

// Holds what the cached path may keep in GL memory to `bytes` (0: no limit of its own). Going past
// it counts as a failed allocation, which is how a test reaches the fall-back to the immediate path.
void limitCachedDrawBytes(size_t bytes);

// Whether the cached path keeps a layer of what stands still (the default) or draws every frame
// in call order, as the shapes come (see draw/cached/kept_layer.h).
void useCachedLayer(bool on);
// Makes the kept layer fail to be made, as when GL memory runs out: how tests reach its fall-back.
// Lifted, the next frame that wants the layer tries to make it again.
void forceCachedLayerFailure(bool fail);

// The context's coming and going (see glContextOpened, glContextClosing).
void cachedContextOpened();
void cachedContextClosing();

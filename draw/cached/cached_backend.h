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
};
CachedDrawStatistics cachedDrawStatistics();

// Holds what the cached path may keep in GL memory to `bytes` (0: no limit of its own). Going past
// it counts as a failed allocation, which is how a test reaches the fall-back to the immediate path.
void limitCachedDrawBytes(size_t bytes);

// The context's coming and going (see glContextOpened, glContextClosing).
void cachedContextOpened();
void cachedContextClosing();

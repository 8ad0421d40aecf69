// The OpenGL back end: the seam's calls as fixed-function OpenGL on the current context. Whoever
// makes the context (the window, or an offscreen surface) tells it where a frame ends and when the
// context comes and goes; the back end knows nothing of windows.
#pragma once

#include "draw/backend.h"

#include <cstddef> // Required for: size_t

// How the GL back end draws: geometry built once and drawn from GL memory, or every primitive
// sent call by call as it is asked for.
enum class GlDrawPath { cached, immediate };

// Reads QUARNEL_DRAW: unset or "cached" is the cached path, "immediate" the immediate one. Any
// other value prints one line naming it and returns false.
bool chooseGlDrawPath(GlDrawPath& path);
// Puts `path` in place for glDrawBackend; the cached path until this is called.
void setGlDrawPath(GlDrawPath path);
GlDrawPath glDrawPath();

// The back end of the chosen path.
DrawBackend& glDrawBackend();
// The back ends of the two paths, whatever the choice: the comparison draws through both.
DrawBackend& glImmediateBackend();
DrawBackend& glCachedBackend();

// What the cached path did in the last frame it finished, and what it keeps.
struct CachedDrawStatistics {
    long drawCalls;       // draw calls of the last frame (glDrawElements, glMultiDrawElements)
    long cacheCalls;      // GL calls of the last frame made by the cache itself, draw calls included
    long forwardedCalls;  // seam calls of the last frame passed on to the immediate path's code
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

// What ends a frame on the context in use: a buffer swap in the window, nothing offscreen.
// nullptr ends frames with the flush alone.
void setGlFrameEnd(void (*frameEnd)());

// The fixed OpenGL state of a new context: shading, depth, polygon mode, material and lights.
// Light positions go through the model-view matrix in force, the identity on a new context.
void setFixedGlState();

// A context was made current (after the fixed state and the glyph textures): what the back end
// keeps in GL memory is to be built anew for it.
void glContextOpened();
// The context is about to go while still current: what the back end keeps in it is freed.
void glContextClosing();

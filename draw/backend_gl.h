// The OpenGL back ends and the choice between them: the seam's calls as fixed-function OpenGL on
// the current context. Whoever makes the context (the window, or an offscreen surface) tells the
// back ends where a frame ends and when the context comes and goes; they know nothing of windows.
#pragma once

#include "draw/backend.h"
#include "draw/cached/cached_backend.h"
#include "draw/gl_state.h"
#include "draw/immediate_backend.h"

// How the GL back end draws: geometry built once and drawn from GL memory, with a kept layer of
// what stands still or without it, or every primitive sent call by call as it is asked for.
enum class GlDrawPath { cached, cachedWithoutLayer, immediate };

// Reads QUARNEL_DRAW: unset or "cached" is the cached path, "cached-nolayer" the cached path
// without the kept layer, "immediate" the immediate one. Any other value prints one line naming it
// and returns false.
bool chooseGlDrawPath(GlDrawPath& path);
// Puts `path` in place for glDrawBackend; the cached path until this is called.
void setGlDrawPath(GlDrawPath path);
GlDrawPath glDrawPath();

// The back end of the chosen path. (The comparison draws through both, whatever the choice:
// glImmediateBackend, glCachedBackend.)
DrawBackend& glDrawBackend();

// A context was made current (after the fixed state and the glyph textures): what the back ends
// keep in GL memory is to be built anew for it.
void glContextOpened();
// The context is about to go while still current: what the back ends keep in it is freed.
void glContextClosing();

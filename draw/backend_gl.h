// The OpenGL back end: the seam's calls as fixed-function OpenGL on the current context. Whoever
// makes the context (the window, or an offscreen surface) tells it where a frame ends and when the
// context comes and goes; the back end knows nothing of windows.
#pragma once

#include "draw/backend.h"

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

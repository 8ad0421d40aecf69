// One frame from start to end: the step clock and camera glide, the drawing phases in order,
// the sequence's script, the buffer swap and the capture rule.
#pragma once

// Draws one frame and advances the animation by one tick. Always returns 1.
int drawGLScene();

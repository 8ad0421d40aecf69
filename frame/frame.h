// One frame from start to end: the step clock and camera glide, the drawing phases in order,
// the sequence's script, the buffer swap and the capture rule.
#pragma once

// Draws one frame and advances the animation by one tick. Always returns 1.
int drawGLScene();

// What the capture rule calls for a frame it takes: `grab` reads the frame before its buffer swap,
// `write` writes it after the swap as picture `picNumber` and advances `picNumber` (the program's
// are grabFramePicture and ScreenShot, capture/screenshot.h). Until they are set, a frame the
// rule takes is written nowhere and `picNumber` stays, as after a failed write: a build without
// pictures links no picture writer and no converter child.
struct FrameCapture {
    void (*grab)();
    int (*write)();
};
void setFrameCapture(const FrameCapture& capture);

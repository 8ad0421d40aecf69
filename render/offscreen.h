// The offscreen rendering context: EGL on Mesa's surfaceless platform, a compatibility-profile
// desktop OpenGL context and a pbuffer of the picture's size, with the window's pixel format
// (8-bit red, green and blue, no alpha, 32-bit depth). No X server is involved.
#pragma once

#include <string> // Required for: the failure line

// Why opening failed.
enum class OffscreenFailure {
    none,
    noContext, // no usable EGL or OpenGL
    tooLarge   // the picture is larger than the implementation allows
};

// Opens the context and makes it current. On failure: the reason as one line in `error`; when
// the size is too large, `largest` (if given) receives the largest width and height there are.
OffscreenFailure openOffscreenContext(int width, int height, std::string& error, int* largest = nullptr);
// Releases the context and the display; nothing when none is open.
void closeOffscreenContext();

// Colours compared as the recorder notes them: all four channels exactly.
#pragma once

#include "scene/scene.h"

inline bool sameColor(const ColorRGBA& a, const ColorRGBA& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

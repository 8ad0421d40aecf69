// The back end in use, and the one that draws nothing (the simulator's).
#include "draw/backend.h"

namespace {

NullBackend nullBackend;
DrawBackend* current = &nullBackend;

} // namespace

DrawBackend& gfx() {
    return *current;
}

void setDrawBackend(DrawBackend* backend) {
    current = backend ? backend : &nullBackend;
}

void resizeGLScene(unsigned width, unsigned height) {
    gfx().resize(width, height, scene.enableOrtho);
}

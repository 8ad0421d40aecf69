// The back end in use, and the one that draws nothing (the simulator's).
#include "draw/backend.h"

namespace {

NullBackend nullBackend;
DrawBackend* current = &nullBackend;
unsigned sceneWidth = 0, sceneHeight = 0; // what resizeGLScene was given last

} // namespace

DrawBackend& gfx() {
    return *current;
}

void setDrawBackend(DrawBackend* backend) {
    current = backend ? backend : &nullBackend;
}

void resizeGLScene(unsigned width, unsigned height) {
    sceneWidth = width;
    sceneHeight = height;
    gfx().resize(width, height, scene.enableOrtho);
}

void lastSceneSize(unsigned& width, unsigned& height) {
    width = sceneWidth;
    height = sceneHeight;
}

// The choice of drawing path, and the context's coming and going told to the path that keeps
// something in it. The two back ends do not know each other; this file knows both.
#include "draw/backend_gl.h"

#include <cstdio>  // Required for: printf
#include <cstdlib> // Required for: getenv
#include <cstring> // Required for: strcmp

namespace {

GlDrawPath drawPath = GlDrawPath::cached;

} // namespace

bool chooseGlDrawPath(GlDrawPath& path) {
    const char* value = getenv("QUARNEL_DRAW");
    if (value == nullptr || strcmp(value, "cached") == 0) {
        path = GlDrawPath::cached;
    } else if (strcmp(value, "cached-nolayer") == 0) {
        path = GlDrawPath::cachedWithoutLayer;
    } else if (strcmp(value, "immediate") == 0) {
        path = GlDrawPath::immediate;
    } else {
        printf("QUARNEL_DRAW is \"%s\"; it can be \"cached\", \"cached-nolayer\" or \"immediate\".\n", value);
        return false;
    }
    return true;
}

void setGlDrawPath(GlDrawPath path) {
    drawPath = path;
    useCachedLayer(path == GlDrawPath::cached);
}

GlDrawPath glDrawPath() {
    return drawPath;
}

DrawBackend& glDrawBackend() {
    return drawPath == GlDrawPath::immediate ? glImmediateBackend() : glCachedBackend();
}

void glContextOpened() {
    cachedContextOpened();
}

void glContextClosing() {
    cachedContextClosing();
}

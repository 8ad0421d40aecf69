// Picture capture in the browser: there is no picture folder and no converter program, so the
// frame cycle's capture rule never takes a frame (capture is off from the start); the page's F2
// downloads the canvas itself.
#include "capture/screenshot.h"

#include <cstdio> // Required for: printf

int ScreenShot() {
    printf("No pictures are written in the browser\n");
    return 1;
}

void grabFramePicture() {}

int preparePictureFolder() {
    return 0;
}

int makePictureFolder(const char*) {
    return 0;
}

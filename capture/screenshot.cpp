// Picture capture.
#include "capture/screenshot.h"

#include "draw/backend.h"
#include "scene/scene.h"

#include <sys/stat.h> // Required for: mkdir

int ScreenShot() {
    return 1;
}

void preparePictureFolder() {
    mkdir(scene.SavePath, 0777);
}

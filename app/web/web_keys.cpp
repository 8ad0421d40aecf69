// The camera's keys and the pointer in the browser: DOM key names onto the program's camera keys,
// and drags and the wheel onto the same steps.
#include "app/web/web_keys.h"

#include "scene/camera_keys.h"

#include <cstdio>  // Required for: stdout
#include <cstring> // Required for: strcmp

namespace {

// A camera key by its DOM name. Letters in both cases: the program reads keys without modifiers.
struct CameraKeyName {
    const char* name;
    CameraKey key;
};

const CameraKeyName cameraKeyNames[] = {
    {"+", CameraKey::plus},
    {"-", CameraKey::minus},
    {"u", CameraKey::u},
    {"U", CameraKey::u},
    {"d", CameraKey::d},
    {"D", CameraKey::d},
    {"l", CameraKey::l},
    {"L", CameraKey::l},
    {"r", CameraKey::r},
    {"R", CameraKey::r},
    {"ArrowLeft", CameraKey::left},
    {"ArrowRight", CameraKey::right},
    {"ArrowUp", CameraKey::up},
    {"ArrowDown", CameraKey::down},
    {"PageUp", CameraKey::pageUp},
    {"PageDown", CameraKey::pageDown},
};

} // namespace

bool moveCameraByKey(const char* key) {
    for (const CameraKeyName& cameraKey : cameraKeyNames) {
        if (strcmp(cameraKey.name, key) == 0) {
            moveCamera(cameraKey.key);
            printCameraLine(stdout);
            return true;
        }
    }
    return false;
}

void turnCameraByDrag(float dx, float dy, int width) {
    dragCamera(true, dx, dy, width);
    printCameraLine(stdout);
}

void moveCameraByDrag(float dx, float dy, int width) {
    dragCamera(false, dx, dy, width);
    printCameraLine(stdout);
}

void zoomCamera(float notches) {
    wheelCamera(notches);
    printCameraLine(stdout);
}

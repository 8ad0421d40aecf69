// The camera's keys and the pointer in the browser, with the program's steps and directions.
#include "app/web/web_keys.h"

#include "app/keyboard.h" // Required for: the desktop mouse's scale, dragPressesAcross and wheelPresses
#include "scene/scene.h"

#include <cstdio>  // Required for: printf
#include <cstring> // Required for: strcmp

namespace {

// A camera key by its DOM name: the camera value it moves, and its step in the normal and in the
// orthographic view, as the program's key table has them. The combined projection looks from the
// far side and mirrors the picture, so there every turn goes the other way, and plus and minus
// move ten times as far, the other way. Letters in both cases: the program reads keys without
// modifiers.
struct CameraKey {
    const char* key;
    float Scene::*value;
    float normalStep;
    float orthoStep;
};

const CameraKey cameraKeys[] = {
    {"+", &Scene::translateZ, 0.05f, -0.5f},    {"-", &Scene::translateZ, -0.05f, 0.5f},
    {"u", &Scene::translateY, 0.01f, 0.01f},    {"U", &Scene::translateY, 0.01f, 0.01f},
    {"d", &Scene::translateY, -0.01f, -0.01f},  {"D", &Scene::translateY, -0.01f, -0.01f},
    {"l", &Scene::translateX, -0.01f, -0.01f},  {"L", &Scene::translateX, -0.01f, -0.01f},
    {"r", &Scene::translateX, 0.01f, 0.01f},    {"R", &Scene::translateX, 0.01f, 0.01f},
    {"ArrowLeft", &Scene::rotY, -0.25f, 0.25f}, {"ArrowRight", &Scene::rotY, 0.25f, -0.25f},
    {"ArrowUp", &Scene::rotX, -0.25f, 0.25f},   {"ArrowDown", &Scene::rotX, 0.25f, -0.25f},
    {"PageUp", &Scene::rotZ, 0.25f, -0.25f},    {"PageDown", &Scene::rotZ, -0.25f, 0.25f},
};

const CameraKey* findKey(const char* key) {
    for (const CameraKey& cameraKey : cameraKeys) {
        if (strcmp(cameraKey.key, key) == 0) {
            return &cameraKey;
        }
    }
    return nullptr;
}

float stepOf(const CameraKey& key) {
    return scene.enableOrtho != 0 ? key.orthoStep : key.normalStep;
}

void printCamera() {
    const Scene& s = scene;
    printf("translateX=%lf, translateY=%lf, translateZ=%lf, rotX=%lf, rotY=%lf, rotZ=%lf\n",
           double(s.translateX), double(s.translateY), double(s.translateZ), double(s.rotX), double(s.rotY),
           double(s.rotZ));
}

// `presses` of the key named, added in one single-precision sum, as the desktop's mouse adds them.
void moveBy(const char* key, float presses) {
    const CameraKey* cameraKey = findKey(key);
    const float step = stepOf(*cameraKey);
    scene.*cameraKey->value += presses == 1 ? step : step * presses;
}

} // namespace

bool moveCameraByKey(const char* key) {
    const CameraKey* cameraKey = findKey(key);
    if (cameraKey == nullptr) {
        return false;
    }
    scene.*cameraKey->value += stepOf(*cameraKey);
    printCamera();
    return true;
}

void turnCameraByDrag(float dx, float dy, int width) {
    const float perPixel = dragPressesAcross / float(width > 0 ? width : 1);
    moveBy("ArrowRight", dx * perPixel);
    moveBy("ArrowDown", dy * perPixel);
    printCamera();
}

void moveCameraByDrag(float dx, float dy, int width) {
    const float perPixel = dragPressesAcross / float(width > 0 ? width : 1);
    moveBy("r", dx * perPixel);
    moveBy("d", dy * perPixel);
    printCamera();
}

void zoomCamera(float notches) {
    moveBy("+", notches * wheelPresses);
    printCamera();
}

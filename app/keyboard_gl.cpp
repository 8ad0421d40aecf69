// The keyboard: pause, camera moves and turns, window switch, snapshot, captions, quit.
#include "app/keyboard.h"

#include "app/window.h"
#include "capture/screenshot.h"
#include "frame/live_captions.h"
#include "scene/scene.h"

#include <X11/keysym.h> // Required for: key symbols
#include <cstdio>       // Required for: printf

namespace {

// A camera key: the camera value it moves, and its step in the normal and in the orthographic
// view. The combined projection looks from the far side and mirrors the picture, so there every
// turn goes the other way, and plus and minus move ten times as far, the other way.
struct CameraKey {
    unsigned long key;
    float Scene::*value;
    float normalStep;
    float orthoStep;
};

const CameraKey cameraKeys[] = {
    {XK_plus, &Scene::translateZ, 0.05f, -0.5f}, {XK_minus, &Scene::translateZ, -0.05f, 0.5f},
    {XK_u, &Scene::translateY, 0.01f, 0.01f},    {XK_d, &Scene::translateY, -0.01f, -0.01f},
    {XK_l, &Scene::translateX, -0.01f, -0.01f},  {XK_r, &Scene::translateX, 0.01f, 0.01f},
    {XK_Left, &Scene::rotY, -0.25f, 0.25f},      {XK_Right, &Scene::rotY, 0.25f, -0.25f},
    {XK_Up, &Scene::rotX, -0.25f, 0.25f},        {XK_Down, &Scene::rotX, 0.25f, -0.25f},
    {XK_Page_Up, &Scene::rotZ, 0.25f, -0.25f},   {XK_Page_Down, &Scene::rotZ, -0.25f, 0.25f},
};

// Moves the camera when `key` is a camera key and prints the six camera values after the move.
bool moveCamera(unsigned long key) {
    Scene& s = scene;
    for (const CameraKey& cameraKey : cameraKeys) {
        if (cameraKey.key != key) {
            continue;
        }
        // One single-precision sum; a step to subtract is stored negative, which rounds the same.
        s.*cameraKey.value += s.enableOrtho != 0 ? cameraKey.orthoStep : cameraKey.normalStep;
        printf("translateX=%lf, translateY=%lf, translateZ=%lf, rotX=%lf, rotY=%lf, rotZ=%lf\n",
               double(s.translateX), double(s.translateY), double(s.translateZ), double(s.rotX),
               double(s.rotY), double(s.rotZ));
        return true;
    }
    return false;
}

// Closes the window and opens it again at 1280x720 with full screen toggled. Opening loads the
// glyph textures and sets the GL state and projection anew; the scene is left as it is. The
// display may be resetting after the closing, so the opening waits for it a moment.
void switchWindowAndFullScreen() {
    killGLWindow();
    GLWin.fullScreen = GLWin.fullScreen == 0 ? 1 : 0;
    reopenGLWindow("Electric field", 1280, 720, GLWin.fullScreen);
}

} // namespace

void keyPressed(unsigned long key) {
    Scene& s = scene;
    if (moveCamera(key)) {
        return;
    }
    switch (key) {
    case XK_space:
        s.animationPause = s.animationPause == 0 ? 1 : 0;
        break;
    case XK_Escape:
        s.done = 1;
        break;
    case XK_F1:
        switchWindowAndFullScreen();
        break;
    case XK_c:
        toggleLiveCaptions();
        break;
    case XK_F2:
        // The picture writer reports for itself; its result changes nothing here.
        ScreenShot();
        break;
    default:
        break;
    }
}

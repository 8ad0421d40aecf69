// The keyboard and the mouse: pause, camera moves and turns, jumps between steps, window switch,
// snapshot, captions, quit.
#include "app/keyboard.h"

#include "app/window.h"
#include "capture/screenshot.h"
#include "frame/live_captions.h"
#include "scene/scene.h"
#include "scene/state_line.h"

#include <X11/keysym.h> // Required for: key symbols
#include <cstdio>       // Required for: printf

Playback livePlayback;
int liveFramesPerSecond = 30;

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

void printCamera() {
    const Scene& s = scene;
    printf("translateX=%lf, translateY=%lf, translateZ=%lf, rotX=%lf, rotY=%lf, rotZ=%lf\n",
           double(s.translateX), double(s.translateY), double(s.translateZ), double(s.rotX), double(s.rotY),
           double(s.rotZ));
}

// Moves the camera as `presses` presses of camera key `key` would, without printing; false when
// `key` is no camera key.
bool stepCamera(unsigned long key, float presses) {
    Scene& s = scene;
    for (const CameraKey& cameraKey : cameraKeys) {
        if (cameraKey.key != key) {
            continue;
        }
        const float step = s.enableOrtho != 0 ? cameraKey.orthoStep : cameraKey.normalStep;
        // One single-precision sum; a step to subtract is stored negative, which rounds the same.
        s.*cameraKey.value += presses == 1 ? step : step * presses;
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

// A jump, refused while pictures are captured: the numbered pictures would lose frames or
// repeat them. After it, the scene's state line, as quarnel-sim prints it at the target frame.
void jumpKey(JumpKind kind) {
    if (scene.SavePath[0] != '\0') {
        printf("Jumps are off while pictures are captured: each frame is a numbered picture.\n");
        return;
    }
    JumpTarget landed;
    if (jump(livePlayback, kind, liveFramesPerSecond, &landed)) {
        printStateLine(stdout, int(landed.frame));
    }
}

// The drag under way: the button held and where the pointer was last.
struct Drag {
    unsigned button = 0; // 0: none
    int x = 0, y = 0;
};
Drag drag;

} // namespace

unsigned long keySymbolOf(unsigned long unshifted, unsigned long typed) {
    if (unshifted == XK_plus || typed == XK_plus || unshifted == XK_KP_Add || typed == XK_KP_Add) {
        return XK_plus;
    }
    if (unshifted == XK_KP_Subtract || typed == XK_KP_Subtract) {
        return XK_minus;
    }
    return unshifted;
}

void keyPressed(unsigned long key) {
    Scene& s = scene;
    key = keySymbolOf(key, key);
    if (stepCamera(key, 1)) {
        printCamera();
        return;
    }
    switch (key) {
    case XK_space:
        s.animationPause = s.animationPause == 0 ? 1 : 0;
        printf("%s\n", s.animationPause != 0 ? "Paused" : "Playing");
        break;
    case XK_n:
        jumpKey(JumpKind::nextStep);
        break;
    case XK_b:
        jumpKey(JumpKind::back);
        break;
    case XK_Home:
        jumpKey(JumpKind::restart);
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

void mouseButton(unsigned button, bool pressed, int x, int y) {
    if (pressed && (button == 4 || button == 5)) {
        stepCamera(button == 4 ? XK_plus : XK_minus, wheelPresses);
        printCamera();
        return;
    }
    if (pressed && drag.button == 0 && button >= 1 && button <= 3) {
        drag = {button, x, y};
    } else if (!pressed && button == drag.button) {
        drag.button = 0;
    }
}

void mouseMoved(int x, int y) {
    if (drag.button == 0 || (x == drag.x && y == drag.y)) {
        return;
    }
    const float perPixel = dragPressesAcross / float(GLWin.width > 0 ? GLWin.width : 1);
    const float across = float(x - drag.x) * perPixel, down = float(y - drag.y) * perPixel;
    drag.x = x;
    drag.y = y;
    // Left: turned as Right and Down turn; right or middle: moved as r and d move (d moves down).
    if (drag.button == 1) {
        stepCamera(XK_Right, across);
        stepCamera(XK_Down, down);
    } else {
        stepCamera(XK_r, across);
        stepCamera(XK_d, down);
    }
    printCamera();
}

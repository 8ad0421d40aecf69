// The keyboard and the mouse: pause, camera moves and turns, jumps between steps, window switch,
// snapshot, captions, quit.
#include "app/keyboard.h"

#include "app/window.h"
#include "capture/screenshot.h"
#include "frame/live_captions.h"
#include "scene/camera_keys.h"
#include "scene/scene.h"
#include "scene/state_line.h"

#include <X11/keysym.h> // Required for: key symbols
#include <cstdio>       // Required for: printf

Playback livePlayback;
int liveFramesPerSecond = 30;

namespace {

// The X key symbols of the camera keys.
struct CameraKeySymbol {
    unsigned long symbol;
    CameraKey key;
};

const CameraKeySymbol cameraKeySymbols[] = {
    {XK_plus, CameraKey::plus},
    {XK_minus, CameraKey::minus},
    {XK_u, CameraKey::u},
    {XK_d, CameraKey::d},
    {XK_l, CameraKey::l},
    {XK_r, CameraKey::r},
    {XK_Left, CameraKey::left},
    {XK_Right, CameraKey::right},
    {XK_Up, CameraKey::up},
    {XK_Down, CameraKey::down},
    {XK_Page_Up, CameraKey::pageUp},
    {XK_Page_Down, CameraKey::pageDown},
};

// Moves the camera as `presses` presses of camera key `key` would, without printing; false when
// `key` is no camera key.
bool stepCamera(unsigned long key, float presses) {
    for (const CameraKeySymbol& cameraKey : cameraKeySymbols) {
        if (cameraKey.symbol == key) {
            moveCamera(cameraKey.key, presses);
            return true;
        }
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
        printCameraLine(stdout);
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
        wheelCamera(button == 4 ? 1 : -1);
        printCameraLine(stdout);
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
    const float across = float(x - drag.x), down = float(y - drag.y);
    drag.x = x;
    drag.y = y;
    // Left: turned as Right and Down turn; right or middle: moved as r and d move (d moves down).
    dragCamera(drag.button == 1, across, down, GLWin.width);
    printCameraLine(stdout);
}

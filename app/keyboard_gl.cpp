// The keyboard.
#include "app/keyboard.h"

#include "scene/scene.h"

#include <X11/keysym.h> // Required for: key symbols

void keyPressed(unsigned long key) {
    if (key == XK_Escape) {
        scene.done = 1;
    }
}

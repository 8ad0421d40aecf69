// The one scene instance, and the values the program gives it before any set-up runs.
#include "scene/scene.h"

#include <new> // Required for: placement new

Scene scene;

void resetScene() {
    // Scene is a plain aggregate of numbers; constructing it again in place restores every load
    // value without a 10 MB temporary on the stack.
    scene.~Scene();
    new (&scene) Scene();
}

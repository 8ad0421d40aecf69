// The one scene instance, its reset, and the camera pose setter.
#include "scene/scene.h"

#include <new> // Required for: placement new

Scene scene;

void resetScene() {
    // Scene is a plain aggregate of numbers; constructing it again in place restores every load
    // value without a 10 MB temporary on the stack.
    scene.~Scene();
    new (&scene) Scene();
}

void placeCamera(float translateX, float translateY, float translateZ, float rotX, float rotY, float rotZ) {
    Scene& s = scene;
    s.translateX = translateX;
    s.translateY = translateY;
    s.translateZ = translateZ;
    s.rotX = rotX;
    s.rotY = rotY;
    s.rotZ = rotZ;
    s.translateXdiff = 0;
    s.translateYdiff = 0;
    s.translateZdiff = 0;
    s.rotXdiff = 0;
    s.rotYdiff = 0;
    s.rotZdiff = 0;
}

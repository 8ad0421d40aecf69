// The camera's keys and the pointer in the browser: DOM key names mapped onto the program's key
// table, and drags and the wheel scaled onto the same steps.
#pragma once

// Moves the camera when `key` (a DOM KeyboardEvent.key value) is one of the program's camera keys,
// with its step, and prints the program's line of the six camera values. False for other keys.
bool moveCameraByKey(const char* key);

// As the desktop's mouse (scene/camera_keys.h): a drag of (dx, dy) pixels over a canvas `width` pixels
// wide, right and down positive, is worth dragPressesAcross key presses across the whole width: a
// turn as the right and down arrows turn, or a move as r and d move. A wheel notch is wheelPresses
// presses of plus (positive) or minus. Each prints the camera's line, as the keys do.
void turnCameraByDrag(float dx, float dy, int width);
void moveCameraByDrag(float dx, float dy, int width);
void zoomCamera(float notches);

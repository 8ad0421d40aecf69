// The camera's keys and the pointer in the browser: DOM key names mapped onto the program's key
// table, and drags and the wheel scaled onto the same steps.
#pragma once

// Moves the camera when `key` (a DOM KeyboardEvent.key value) is one of the program's camera keys,
// with its step, and prints the program's line of the six camera values. False for other keys.
bool moveCameraByKey(const char* key);

// A drag of (dx, dy) pixels, right and down positive: a turn of the arrow keys' step per pixel
// (right as the right arrow, down as the down arrow), or a move of the l r u d keys' step per pixel
// (right as r, down as d). The wheel: the plus key's step per notch, positive nearer.
void turnCameraByDrag(float dx, float dy);
void moveCameraByDrag(float dx, float dy);
void zoomCamera(float steps);

// The program's camera keys as actions, whatever names a keyboard gives them: which camera value
// each moves and by how much, the line printed after a move, and the mouse's scale onto the keys.
#pragma once

#include <cstdio> // Required for: FILE
#include <string> // Required for: the error line
#include <vector> // Required for: a list of presses

// The camera keys: plus and minus (nearer, farther), u d l r (up, down, left, right), the arrows
// and Page Up and Page Down (turns).
enum class CameraKey { plus, minus, u, d, l, r, left, right, up, down, pageUp, pageDown };

// Moves the camera as `presses` presses of `key` would: one single-precision addition of the key's
// step times `presses` to its camera value, with the orthographic view's step while `enableOrtho`
// is set. Prints nothing.
void moveCamera(CameraKey key, float presses = 1);

// The line printed after every camera move, with the six camera values widened to double:
// "translateX=%lf, translateY=%lf, translateZ=%lf, rotX=%lf, rotY=%lf, rotZ=%lf\n".
void printCameraLine(FILE* out);

// The key a name on a command line stands for (`plus`, `minus`, `u`, `d`, `l`, `r`, `left`,
// `right`, `up`, `down`, `page-up`, `page-down`); false for any other name.
bool cameraKeyNamed(const char* name, CameraKey& key);

// The most presses a list may give, all its keys together (720 turns half a turn).
constexpr long mostCameraPresses = 100000;

// A list of presses as a command line gives it: key names separated by commas, each with an
// optional count (`left:8` is eight presses of left), as `left,left,page-up,plus:3,u`. The presses
// in order into `keys`; false with one line in `error` (without the option's name) naming what is
// wrong.
bool parseCameraKeys(const char* text, std::vector<CameraKey>& keys, std::string& error);

// The mouse: a drag across a window or canvas `width` pixels wide is worth dragPressesAcross key
// presses (180 degrees of 0.25-degree turns); a wheel notch is wheelPresses presses.
constexpr float dragPressesAcross = 720;
constexpr float wheelPresses = 10;

// A drag of (dx, dy) pixels, right and down positive: turned as the right and down arrows turn
// (`turn`), or moved as r and d move. Prints nothing.
void dragCamera(bool turn, float dx, float dy, int width);
// `notches` of the wheel, each wheelPresses presses of plus (positive) or minus. Prints nothing.
void wheelCamera(float notches);

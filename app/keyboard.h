// The keyboard and the mouse: pause, camera moves and turns, jumps between steps, window switch,
// snapshot, captions, quit.
#pragma once

#include "sequences/jump.h" // Required for: Playback

// The live run the jump keys act on: the event loop begins it after the set-up and tells it of
// every frame; and the frame rate its seconds count at (the pace, else the videos' 30).
extern Playback livePlayback;
extern int liveFramesPerSecond;

// The key symbol an X key press stands for: its symbol without modifiers (`unshifted`), so that
// Shift and Caps Lock leave a letter as it is, except that plus however it is typed (`typed`, the
// symbol with the modifiers: Shift+equal, the keypad's plus) is plus, and the keypad's minus minus.
unsigned long keySymbolOf(unsigned long unshifted, unsigned long typed);

// Acts on one key press; `key` as keySymbolOf gives it.
void keyPressed(unsigned long key);

// The mouse, in window pixels: a left drag turns the camera as the arrow keys do, a right or
// middle drag moves it as u, d, l and r do, a drag across the window's width being worth
// dragPressesAcross key presses; wheel buttons 4 and 5 move nearer and farther as wheelPresses
// presses of plus and minus (both in scene/camera_keys.h). Every move prints the camera, as the
// keys do.
void mouseButton(unsigned button, bool pressed, int x, int y);
void mouseMoved(int x, int y);

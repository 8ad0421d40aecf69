// The keyboard: pause, camera moves and turns, window switch, snapshot, captions, quit.
#pragma once

// Acts on one key press; `key` is the key's symbol looked up without modifiers.
void keyPressed(unsigned long key);

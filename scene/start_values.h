// The values the program writes before the command line is read: shared by the animation and
// the simulator so that both start a sequence from the same state.
#pragma once

// animation -1, startPicNumber 1000000, slowDownMS 0, magnet slots 0 and 1.
void setProgramStartValues();

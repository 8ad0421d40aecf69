// Picture capture: the frame buffer as a numbered picture in the sequence's picture folder.
#pragma once

// Captures the frame just shown as picture `picNumber` and advances `picNumber`.
// Returns 0 when the picture was written, 1 when it could not be.
int ScreenShot();

// Creates the picture folder in `SavePath` when it does not exist yet.
void preparePictureFolder();

// Picture capture: the frame buffer as a numbered picture in the sequence's picture folder,
// written as a BMP, turned into a JPEG by the external converter, the BMP removed.
#pragma once

// Captures the frame just shown as picture `picNumber` and advances `picNumber`. Returns 0 when
// the BMP was written and the converter has been run, 1 when no picture could be written.
// When the converter fails, the BMP stays as the picture (and `picNumber` still advances).
int ScreenShot();

// Reads the frame before its buffer swap, for the capture rule's ScreenShot right after the
// swap: once swapped, what the back buffer holds is up to the platform.
void grabFramePicture();

// Creates the picture folder in `SavePath` when it does not exist yet. Returns 1 when the folder
// is there, 0 (after a line naming it and the reason) when it cannot be created.
int preparePictureFolder();

// The same for any folder `path`.
int makePictureFolder(const char* path);

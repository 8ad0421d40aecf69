// Picture encoders: one frame's pixels into PNG (libpng), JPEG (libjpeg-turbo) or the BMP the
// program's capture writes, onto an open file.
#pragma once

#include "render/options.h"

#include <cstdio> // Required for: FILE

// Encodes width x height red-green-blue pixels, bottom row first, into `file`. False when the
// encoder or a write failed; errno then holds the write's reason where there is one.
bool encodePicture(FILE* file, PictureFormat format, int quality, int width, int height,
                   const unsigned char* rgbBottomRowFirst);

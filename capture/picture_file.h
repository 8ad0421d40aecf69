// Picture files: the names of a picture's two files, and the 24-bit BMP a picture is first
// written as (bottom row first, rows padded to whole 4-byte words, no compression).
#pragma once

#include <array>  // Required for: the BMP header
#include <string> // Required for: file names
#include <vector> // Required for: pixel rows

// `folder` + "/pic_" + `number` as "%05d" + `extension` (".bmp" or ".jpg"): at least five digits,
// more when needed, a minus sign first when negative.
std::string pictureFileName(const char* folder, int number, const char* extension);

// Bytes of one pixel row in the file: width x 3, rounded up to a multiple of 4.
int bmpRowSize(int width);

constexpr int bmpHeaderSize = 54;
// File header and information header of a width x height picture of 24 bits per pixel.
std::array<unsigned char, bmpHeaderSize> bmpHeader(int width, int height);

// Red-green-blue pixels into the blue-green-red order of the file, in place.
void swapRedAndBlue(std::vector<unsigned char>& pixels);

enum class BmpWrite {
    Written,   // the whole file is on disk
    NotOpened, // the file could not be created; nothing was written
    NotWritten // the file was opened, but its data could not all be written
};

// Writes `bgr` (height rows of width blue-green-red pixels, bottom row first, no padding) as the
// BMP file `name`, replacing a file of that name. Prints "<name> opened.", "Writing buffer to
// file." and, when the data cannot be written, "Error writing file ImageData.bmp!"; a file that
// cannot be opened gets one line with its name and the reason.
BmpWrite writeBmpFile(const std::string& name, int width, int height, const std::vector<unsigned char>& bgr);

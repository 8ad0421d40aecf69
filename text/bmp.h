// The BMP reader: the 24-bit uncompressed subset that the glyph files use, as red-green-blue rows.
#pragma once

#include <cstdio> // Required for: FILE
#include <memory> // Required for: std::unique_ptr

// Width and height in pixels of the bitmap most recently read by LoadBMP (set as soon as read,
// so also after a later check of the same file fails).
extern int TextureImageX;
extern int TextureImageY;

// Reads a 24-bit BMP file. Returns its pixels, TextureImageX * TextureImageY * 3 bytes in the
// order red, green, blue, rows as stored in the file; or null after printing why the file was
// refused. A null fileName gives null and no message.
std::unique_ptr<unsigned char[]> LoadBMP(const char* fileName);

// LoadBMP's reading, from a stream open at its start (a file, or bytes in memory for the
// fuzzer); `fileName` names it in the messages. The stream stays open.
std::unique_ptr<unsigned char[]> readBmpStream(FILE* file, const char* fileName);

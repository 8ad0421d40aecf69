// Picture files: names and the BMP writer.
#include "capture/picture_file.h"

#include <cerrno>  // Required for: errno
#include <cstdio>  // Required for: fopen, fwrite, printf, snprintf
#include <cstring> // Required for: strerror

std::string pictureFileName(const char* folder, int number, const char* extension) {
    char digits[32];
    snprintf(digits, sizeof digits, "%05d", number);
    return std::string(folder) + "/pic_" + digits + extension;
}

int bmpRowSize(int width) {
    return (width * 3 + 3) / 4 * 4;
}

namespace {

void put16(unsigned char* at, unsigned value) {
    at[0] = static_cast<unsigned char>(value & 0xff);
    at[1] = static_cast<unsigned char>((value >> 8) & 0xff);
}

void put32(unsigned char* at, unsigned value) {
    put16(at, value & 0xffff);
    put16(at + 2, value >> 16);
}

} // namespace

std::array<unsigned char, bmpHeaderSize> bmpHeader(int width, int height) {
    const unsigned pixelBytes = unsigned(bmpRowSize(width)) * unsigned(height);
    std::array<unsigned char, bmpHeaderSize> header{};
    header[0] = 'B';
    header[1] = 'M';
    put32(&header[2], bmpHeaderSize + pixelBytes); // file size
    put32(&header[6], 0);                          // reserved
    put32(&header[10], bmpHeaderSize);             // offset of the pixel data
    put32(&header[14], 40);                        // information header size
    put32(&header[18], unsigned(width));
    put32(&header[22], unsigned(height)); // positive: bottom row first
    put16(&header[26], 1);                // planes
    put16(&header[28], 24);               // bits per pixel
    put32(&header[30], 0);                // no compression
    put32(&header[34], pixelBytes);
    put32(&header[38], 0); // horizontal resolution
    put32(&header[42], 0); // vertical resolution
    put32(&header[46], 0); // colours used
    put32(&header[50], 0); // important colours
    return header;
}

void swapRedAndBlue(std::vector<unsigned char>& pixels) {
    for (size_t i = 0; i + 2 < pixels.size(); i += 3) {
        unsigned char red = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = red;
    }
}

BmpWrite writeBmpFile(const std::string& name, int width, int height, const std::vector<unsigned char>& bgr) {
    // Close-on-exec: the converter started after this never sees the file.
    FILE* file = fopen(name.c_str(), "wbe");
    if (file == nullptr) {
        printf("Could not open %s: %s\n", name.c_str(), strerror(errno));
        return BmpWrite::NotOpened;
    }
    printf("%s opened.\n", name.c_str());

    const std::array<unsigned char, bmpHeaderSize> header = bmpHeader(width, height);
    bool written = fwrite(header.data(), 1, header.size(), file) == header.size();
    printf("Writing buffer to file.\n");

    const size_t rowBytes = size_t(width) * 3;
    const size_t paddingBytes = size_t(bmpRowSize(width)) - rowBytes;
    const unsigned char padding[3] = {0, 0, 0};
    for (int row = 0; written && row < height; row++) {
        written = fwrite(bgr.data() + size_t(row) * rowBytes, 1, rowBytes, file) == rowBytes &&
                  fwrite(padding, 1, paddingBytes, file) == paddingBytes;
    }
    // The last buffered bytes reach the file only here, so a full disk may first show now.
    written = fclose(file) == 0 && written;
    if (!written) {
        printf("Error writing file ImageData.bmp!\n");
        return BmpWrite::NotWritten;
    }
    return BmpWrite::Written;
}

// The BMP reader: header checks in a fixed order, each with its own message, then one block of
// blue-green-red pixels turned into red-green-blue.
#include "text/bmp.h"

#include "scene/log.h"

#include <climits> // Required for: INT_MAX
#include <cstdint> // Required for: uint8_t, uint16_t, uint32_t
#include <cstdio>  // Required for: FILE, fopen, fread, fseek
#include <new>     // Required for: std::nothrow

int TextureImageX;
int TextureImageY;

namespace {

// Closes the file on every way out of LoadBMP.
struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

// Little-endian fields, assembled byte by byte so that the host's byte order plays no part.
// A field the file ends before is left at 0: the header reads that the reader does not check
// then meet the plane check (0 planes) instead of values left over from an earlier file.
bool readUint32(FILE* file, uint32_t* value) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    bool complete = fread(bytes, 1, 4, file) == 4;
    if (!complete) {
        bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0;
    }
    *value =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return complete;
}

bool readInt32(FILE* file, int* value) {
    uint32_t raw;
    bool complete = readUint32(file, &raw);
    // Two's complement without relying on an out-of-range conversion.
    *value = raw <= uint32_t(INT_MAX) ? int(raw) : -int(~raw) - 1;
    return complete;
}

bool readUint16(FILE* file, uint16_t* value) {
    uint8_t bytes[2] = {0, 0};
    bool complete = fread(bytes, 1, 2, file) == 2;
    if (!complete) {
        bytes[0] = bytes[1] = 0;
    }
    *value = uint16_t(bytes[0] | bytes[1] << 8);
    return complete;
}

} // namespace

std::unique_ptr<unsigned char[]> LoadBMP(const char* fileName) {
    if (fileName == nullptr) {
        return nullptr;
    }
    FileHandle file(fopen(fileName, "rb"));
    if (!file) {
        logLine("File not found : %s\n", fileName);
        return nullptr;
    }
    return readBmpStream(file.get(), fileName);
}

std::unique_ptr<unsigned char[]> readBmpStream(FILE* file, const char* fileName) {
    char signature[2];
    if (fread(signature, 1, 2, file) != 2) {
        logLine("Error reading : %s\n", fileName);
        return nullptr;
    }
    if (signature[0] != 'B' || signature[1] != 'M') {
        logLine("No bitmap-format! : %s\n", fileName);
        return nullptr;
    }

    // File size and reserved field are skipped.
    uint32_t pixelOffset = 0;
    if (fseek(file, 8, SEEK_CUR) != 0 || !readUint32(file, &pixelOffset)) {
        logLine("Error reading OffBits : %s\n", fileName);
        return nullptr;
    }

    // The information header's size is skipped; width, height and planes are read unchecked.
    uint16_t planes = 0;
    int width = 0;
    int height = 0;
    fseek(file, 4, SEEK_CUR);
    readInt32(file, &width);
    readInt32(file, &height);
    readUint16(file, &planes);
    TextureImageX = width;
    TextureImageY = height;
    if (planes != 1) {
        logLine("Wrong BiPlane : %s\n", fileName);
        return nullptr;
    }

    uint16_t bitCount = 0;
    if (!readUint16(file, &bitCount)) {
        logLine("Wrong BitCount : %s\n", fileName);
        return nullptr;
    }
    if (bitCount != 24) {
        logLine("Wrong depth : %s\n", fileName);
        return nullptr;
    }

    // The block size has to fit a signed 32-bit int; the test divides instead of multiplying so
    // that no product can overflow on the way.
    if (width <= 0 || height <= 0) {
        logLine("Wrong size : %s\n", fileName);
        return nullptr;
    }
    if (width > INT_MAX / 3 / height) {
        logLine("Size too large : %s\n", fileName);
        return nullptr;
    }
    int size = width * height * 3;

    // The file's length is known before the block is allocated: a header that claims more than
    // the file holds is refused here, before its claim can cost any memory.
    long length = fseek(file, 0, SEEK_END) == 0 ? ftell(file) : -1;
    if (length < 0 || uint64_t(pixelOffset) + uint64_t(size) > uint64_t(length)) {
        logLine("Error reading data : %s\n", fileName);
        return nullptr;
    }

    std::unique_ptr<unsigned char[]> pixels(new (std::nothrow) unsigned char[size]);
    if (!pixels) {
        logLine("Could not allocate memory for %s\n", fileName);
        return nullptr;
    }

    // One block, no row padding skipped: exact when a row's width * 3 bytes are a multiple of 4.
    if (fseek(file, long(pixelOffset), SEEK_SET) != 0 ||
        fread(pixels.get(), 1, size_t(size), file) != size_t(size)) {
        logLine("Error reading data : %s\n", fileName);
        return nullptr;
    }

    for (int i = 0; i < size; i += 3) {
        unsigned char blue = pixels[i];
        pixels[i] = pixels[i + 2];
        pixels[i + 2] = blue;
    }
    return pixels;
}

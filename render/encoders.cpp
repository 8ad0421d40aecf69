// Picture encoders: PNG through libpng, JPEG through libjpeg-turbo, BMP with the header and
// row layout of the program's capture.
#include "render/encoders.h"

#include "capture/picture_file.h"

#include <csetjmp>     // Required for: setjmp, the error path of libpng
#include <png.h>       // Required for: the PNG encoder
#include <turbojpeg.h> // Required for: the JPEG encoder
#include <vector>      // Required for: rows and row pointers

namespace {

// Fast deflate on rows filtered by their left neighbour alone: frames are mostly flat background,
// which this compresses well, and the encoder must not hold the workers back. At 1920x1080 the
// adaptive filters and level 2 took about 50 ms a frame, this about 25 ms, for files 1.4 times larger.
constexpr int pngCompressionLevel = 1;

bool writeAll(FILE* file, const void* data, size_t size) {
    return fwrite(data, 1, size, file) == size;
}

bool encodePng(FILE* file, int width, int height, const unsigned char* rgb) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Outside the setjmp frame: libpng's error path jumps back over everything set below it.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, pngCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // PNG stores the top row first.
    const size_t stride = size_t(width) * 3;
    for (int y = 0; y < height; y++) {
        rows[size_t(y)] = const_cast<png_bytep>(rgb + size_t(height - 1 - y) * stride);
    }
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool encodeJpeg(FILE* file, int quality, int width, int height, const unsigned char* rgb) {
    static tjhandle compressor = tjInitCompress();
    if (compressor == nullptr) {
        return false;
    }
    // Colour kept at full resolution from quality 90 on, halved below, as the program's
    // converter does.
    const int subsampling = quality >= 90 ? TJSAMP_444 : TJSAMP_420;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    if (tjCompress2(compressor, rgb, width, width * 3, height, TJPF_RGB, &jpeg, &size, subsampling, quality,
                    TJFLAG_BOTTOMUP) != 0) {
        tjFree(jpeg);
        return false;
    }
    bool written = writeAll(file, jpeg, size);
    tjFree(jpeg);
    return written;
}

bool encodeBmp(FILE* file, int width, int height, const unsigned char* rgb) {
    const auto header = bmpHeader(width, height);
    if (!writeAll(file, header.data(), header.size())) {
        return false;
    }
    // Bottom row first, as read back; blue-green-red, each row padded to whole 4-byte words.
    std::vector<unsigned char> row(size_t(bmpRowSize(width)), 0);
    for (int y = 0; y < height; y++) {
        const unsigned char* from = rgb + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; x++) {
            row[size_t(x) * 3] = from[x * 3 + 2];
            row[size_t(x) * 3 + 1] = from[x * 3 + 1];
            row[size_t(x) * 3 + 2] = from[x * 3];
        }
        if (!writeAll(file, row.data(), row.size())) {
            return false;
        }
    }
    return true;
}

} // namespace

bool encodePicture(FILE* file, PictureFormat format, int quality, int width, int height,
                   const unsigned char* rgbBottomRowFirst) {
    switch (format) {
    case PictureFormat::jpeg:
        return encodeJpeg(file, quality, width, height, rgbBottomRowFirst);
    case PictureFormat::bmp:
        return encodeBmp(file, width, height, rgbBottomRowFirst);
    case PictureFormat::png:
        break;
    }
    return encodePng(file, width, height, rgbBottomRowFirst);
}

// The BMP reader under libFuzzer: any bytes as a file, read from memory. Beyond the sanitizers'
// own findings, a bitmap accepted must fit the bytes it came from, so a header can never make the
// reader allocate more than the file holds.
#include "text/bmp.h"

#include <cstddef> // Required for: size_t
#include <cstdint> // Required for: uint8_t
#include <cstdio>  // Required for: fmemopen, freopen
#include <memory>  // Required for: std::unique_ptr

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The reader's refusals are lines on standard output: millions of them would only slow the run.
    if (freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) {
        return 0;
    }
    std::unique_ptr<unsigned char[]> pixels = readBmpStream(file, "fuzz input");
    fclose(file);
    if (pixels) {
        size_t block = size_t(TextureImageX) * size_t(TextureImageY) * 3;
        if (TextureImageX <= 0 || TextureImageY <= 0 || block > size) {
            __builtin_trap();
        }
        // Every byte of the block is there to be read: the address sanitizer sees it if not.
        volatile unsigned char last = pixels[block - 1];
        (void)last;
    }
    return 0;
}

// The BMP reader: every refusal with its exact message and in its order, the pixel block it
// returns, that no file stays open, and that a header's claim costs no memory the file does not
// back.
#include "text/bmp.h"

#include <gtest/gtest.h>

#include <climits>  // Required for: INT_MAX
#include <cstdint>  // Required for: uint8_t, uint32_t
#include <cstdio>   // Required for: fopen, fwrite, snprintf
#include <dirent.h> // Required for: counting open file descriptors
#include <new>      // Required for: std::nothrow_t, the array allocation watched
#include <string>   // Required for: paths and messages
#include <unistd.h> // Required for: getpid, unlink
#include <vector>   // Required for: the fixture bytes

namespace {

// The largest block asked of the non-throwing array allocation, the one the reader uses, since
// the count was last cleared.
size_t largestArrayAsked = 0;

} // namespace

// The non-throwing array allocation as the library has it, with the size noted on the way; the
// memory comes from the ordinary array allocation, so that its release matches.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (size > largestArrayAsked) {
        largestArrayAsked = size;
    }
    try {
        return ::operator new[](size);
    } catch (...) {
        return nullptr;
    }
}

namespace {

// The fields the reader looks at, in a 54-byte header like a real file's.
struct BitmapFields {
    char signature[2] = {'B', 'M'};
    uint32_t pixelOffset = 54;
    int32_t width = 8;
    int32_t height = 2;
    uint16_t planes = 1;
    uint16_t bitCount = 24;
};

void putUint16(std::vector<uint8_t>* bytes, unsigned value) {
    bytes->push_back(uint8_t(value));
    bytes->push_back(uint8_t(value >> 8));
}

void putUint32(std::vector<uint8_t>* bytes, uint32_t value) {
    putUint16(bytes, value & 0xFFFF);
    putUint16(bytes, value >> 16);
}

std::vector<uint8_t> header(const BitmapFields& fields) {
    std::vector<uint8_t> bytes = {uint8_t(fields.signature[0]), uint8_t(fields.signature[1])};
    putUint32(&bytes, 0); // file size, skipped
    putUint32(&bytes, 0); // reserved, skipped
    putUint32(&bytes, fields.pixelOffset);
    putUint32(&bytes, 40); // information header size, skipped
    putUint32(&bytes, uint32_t(fields.width));
    putUint32(&bytes, uint32_t(fields.height));
    putUint16(&bytes, fields.planes);
    putUint16(&bytes, fields.bitCount);
    // Compression and the rest of the information header, none of them read.
    bytes.resize(54, 0);
    return bytes;
}

// Stored pixel p (0 to 15) of the 8x2 fixture: blue 10 + p, green 100 + p, red 200 + p.
std::vector<uint8_t> fixturePixels(int pixelCount) {
    std::vector<uint8_t> bytes;
    for (int p = 0; p < pixelCount; p++) {
        bytes.push_back(uint8_t(10 + p));
        bytes.push_back(uint8_t(100 + p));
        bytes.push_back(uint8_t(200 + p));
    }
    return bytes;
}

// The header, filler bytes up to pixelStart, then the pixels. pixelStart is where the pixels
// really are, which a test may make differ from the offset the header names.
std::vector<uint8_t> bitmap(const BitmapFields& fields, const std::vector<uint8_t>& pixels,
                            size_t pixelStart = 54) {
    std::vector<uint8_t> bytes = header(fields);
    bytes.resize(pixelStart, 0xEE);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

std::vector<uint8_t> firstBytes(std::vector<uint8_t> bytes, size_t count) {
    bytes.resize(count);
    return bytes;
}

std::string fixturePath(const char* name) {
    return testing::TempDir() + "bmp_test_" + std::to_string(getpid()) + "_" + name + ".bmp";
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    if (!bytes.empty()) {
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    }
    ASSERT_EQ(fclose(file), 0);
}

struct LoadResult {
    std::unique_ptr<unsigned char[]> pixels;
    std::string output;
};

LoadResult loadCapturingOutput(const char* fileName) {
    testing::internal::CaptureStdout();
    std::unique_ptr<unsigned char[]> pixels = LoadBMP(fileName);
    return {std::move(pixels), testing::internal::GetCapturedStdout()};
}

std::string message(const char* format, const std::string& path) {
    char text[512];
    snprintf(text, sizeof text, format, path.c_str());
    return text;
}

int openFileCount() {
    int count = 0;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) {
        return -1;
    }
    while (readdir(folder) != nullptr) {
        count++;
    }
    closedir(folder);
    return count;
}

BitmapFields withPlanes(uint16_t planes) {
    BitmapFields fields;
    fields.planes = planes;
    return fields;
}

BitmapFields withBitCount(uint16_t bitCount) {
    BitmapFields fields;
    fields.bitCount = bitCount;
    return fields;
}

BitmapFields withSize(int32_t width, int32_t height) {
    BitmapFields fields;
    fields.width = width;
    fields.height = height;
    return fields;
}

struct RefusalCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
};

std::vector<RefusalCase> refusalCases() {
    std::vector<uint8_t> good = bitmap(BitmapFields(), fixturePixels(16));
    BitmapFields wrongSignature;
    wrongSignature.signature[0] = 'M';
    wrongSignature.signature[1] = 'B';
    BitmapFields offsetBeyondEnd;
    offsetBeyondEnd.pixelOffset = 100000;
    // Several faults at once: the check that comes first decides the message.
    BitmapFields planesBeforeDepth = withSize(0, 2);
    planesBeforeDepth.planes = 0;
    planesBeforeDepth.bitCount = 32;
    BitmapFields depthBeforeSize = withSize(0, 2);
    depthBeforeSize.bitCount = 32;
    BitmapFields sizeBeforeData = withSize(-8, 2);
    sizeBeforeData.pixelOffset = 100000;

    return {
        {"empty file", {}, "Error reading : %s\n"},
        {"one byte", {'B'}, "Error reading : %s\n"},
        {"wrong signature", bitmap(wrongSignature, fixturePixels(16)), "No bitmap-format! : %s\n"},
        {"ends inside the pixel offset", firstBytes(good, 12), "Error reading OffBits : %s\n"},
        // Width, height and planes are read unchecked; a plane count the file ends before is 0.
        {"ends before the plane count", firstBytes(good, 26), "Wrong BiPlane : %s\n"},
        {"0 planes", bitmap(withPlanes(0), fixturePixels(16)), "Wrong BiPlane : %s\n"},
        {"2 planes", bitmap(withPlanes(2), fixturePixels(16)), "Wrong BiPlane : %s\n"},
        {"ends before the bit count", firstBytes(good, 28), "Wrong BitCount : %s\n"},
        {"ends inside the bit count", firstBytes(good, 29), "Wrong BitCount : %s\n"},
        {"32-bit", bitmap(withBitCount(32), fixturePixels(16)), "Wrong depth : %s\n"},
        {"8-bit", bitmap(withBitCount(8), fixturePixels(16)), "Wrong depth : %s\n"},
        {"zero width", bitmap(withSize(0, 2), {}), "Wrong size : %s\n"},
        {"zero height", bitmap(withSize(8, 0), {}), "Wrong size : %s\n"},
        {"negative width", bitmap(withSize(-8, 2), fixturePixels(16)), "Wrong size : %s\n"},
        {"negative height (top-down rows)", bitmap(withSize(8, -2), fixturePixels(16)), "Wrong size : %s\n"},
        {"most negative width", bitmap(withSize(INT32_MIN, 1), {}), "Wrong size : %s\n"},
        // 23170 * 30900 * 3 = 2147859000, just above INT_MAX.
        {"block just above INT_MAX", bitmap(withSize(23170, 30900), {}), "Size too large : %s\n"},
        // 715827883 * 3 = 2147483649: the width alone is too large.
        {"one row just above INT_MAX", bitmap(withSize(715827883, 1), {}), "Size too large : %s\n"},
        // INT_MAX * INT_MAX * 3 does not even fit 64 bits.
        {"largest width and height", bitmap(withSize(INT_MAX, INT_MAX), {}), "Size too large : %s\n"},
        {"pixel offset beyond the end", bitmap(offsetBeyondEnd, fixturePixels(16)),
         "Error reading data : %s\n"},
        {"one byte short of the block", firstBytes(good, good.size() - 1), "Error reading data : %s\n"},
        {"planes before depth", bitmap(planesBeforeDepth, {}), "Wrong BiPlane : %s\n"},
        {"depth before size", bitmap(depthBeforeSize, {}), "Wrong depth : %s\n"},
        {"size before data", bitmap(sizeBeforeData, {}), "Wrong size : %s\n"},
    };
}

TEST(LoadBMP, RefusesEachFaultWithItsMessageAndClosesTheFile) {
    int filesBefore = openFileCount();
    int caseNumber = 0;
    for (const RefusalCase& refusal : refusalCases()) {
        SCOPED_TRACE(refusal.name);
        std::string path = fixturePath(("refusal" + std::to_string(caseNumber++)).c_str());
        writeFile(path, refusal.bytes);
        LoadResult result = loadCapturingOutput(path.c_str());
        EXPECT_EQ(result.pixels, nullptr);
        EXPECT_EQ(result.output, message(refusal.message, path));
        unlink(path.c_str());
    }

    std::string missing = fixturePath("missing");
    LoadResult result = loadCapturingOutput(missing.c_str());
    EXPECT_EQ(result.pixels, nullptr);
    EXPECT_EQ(result.output, message("File not found : %s\n", missing));

    result = loadCapturingOutput(nullptr);
    EXPECT_EQ(result.pixels, nullptr);
    EXPECT_EQ(result.output, "");

    EXPECT_EQ(openFileCount(), filesBefore);
}

TEST(LoadBMP, SetsTheSizeAsSoonAsReadEvenWhenALaterCheckFails) {
    TextureImageX = TextureImageY = -1;
    BitmapFields fields = withBitCount(32);
    fields.width = 12;
    fields.height = 5;
    std::string path = fixturePath("size_then_depth");
    writeFile(path, bitmap(fields, {}));
    LoadResult result = loadCapturingOutput(path.c_str());
    EXPECT_EQ(result.pixels, nullptr);
    EXPECT_EQ(TextureImageX, 12);
    EXPECT_EQ(TextureImageY, 5);
    unlink(path.c_str());
}

// The 8x2 fixture comes back as 48 bytes, red first in every pixel, rows in the file's order (the
// bottom row first for a positive height), from the stored offset whatever lies before it.
TEST(LoadBMP, ReturnsRedGreenBlueRowsFromThePixelOffset) {
    BitmapFields atLaterOffset;
    atLaterOffset.pixelOffset = 70;
    std::vector<uint8_t> trailingBytes = bitmap(BitmapFields(), fixturePixels(16));
    trailingBytes.insert(trailingBytes.end(), {1, 2, 3, 4, 5});
    struct ReadCase {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"offset 54", bitmap(BitmapFields(), fixturePixels(16))},
        {"offset 70 after 16 other bytes", bitmap(atLaterOffset, fixturePixels(16), 70)},
        {"bytes after the block", trailingBytes},
    };
    for (const ReadCase& readCase : cases) {
        SCOPED_TRACE(readCase.name);
        std::string path = fixturePath("read");
        writeFile(path, readCase.bytes);
        TextureImageX = TextureImageY = 0;
        LoadResult result = loadCapturingOutput(path.c_str());
        unlink(path.c_str());
        ASSERT_NE(result.pixels, nullptr);
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(TextureImageX, 8);
        EXPECT_EQ(TextureImageY, 2);
        std::vector<uint8_t> expected;
        for (int p = 0; p < 16; p++) {
            expected.insert(expected.end(), {uint8_t(200 + p), uint8_t(100 + p), uint8_t(10 + p)});
        }
        EXPECT_EQ(std::vector<uint8_t>(result.pixels.get(), result.pixels.get() + 48), expected);
    }
}

// A header that claims a block larger than the file is refused as a read failure before the
// block is allocated: nothing beyond the file's own size is asked for.
TEST(LoadBMP, AClaimBeyondTheFileIsRefusedBeforeAnythingIsAllocated) {
    BitmapFields claimsGigabytes = withSize(23000, 31000); // 2139000000 bytes, under INT_MAX
    BitmapFields offsetNearTop;
    offsetNearTop.pixelOffset = 0xFFFFFFF0u; // offset and block overflow 32 bits together
    BitmapFields blockAfterItsEnd;
    blockAfterItsEnd.pixelOffset = 55; // the block from 55 on ends one byte past the file
    std::vector<uint8_t> good = bitmap(BitmapFields(), fixturePixels(16));
    const RefusalCase cases[] = {
        {"gigabytes claimed, 48 bytes there", bitmap(claimsGigabytes, fixturePixels(16)),
         "Error reading data : %s\n"},
        {"offset near 4 GiB", bitmap(offsetNearTop, fixturePixels(16)), "Error reading data : %s\n"},
        {"block shifted past the end", bitmap(blockAfterItsEnd, fixturePixels(16)),
         "Error reading data : %s\n"},
        {"one byte short", firstBytes(good, good.size() - 1), "Error reading data : %s\n"},
    };
    for (const RefusalCase& refusal : cases) {
        SCOPED_TRACE(refusal.name);
        std::string path = fixturePath("claim");
        writeFile(path, refusal.bytes);
        largestArrayAsked = 0;
        LoadResult result = loadCapturingOutput(path.c_str());
        unlink(path.c_str());
        EXPECT_EQ(result.pixels, nullptr);
        EXPECT_EQ(result.output, message(refusal.message, path));
        EXPECT_EQ(largestArrayAsked, 0u);
    }

    // A block the file holds is allocated at its own size.
    std::string path = fixturePath("claim_held");
    writeFile(path, good);
    largestArrayAsked = 0;
    LoadResult result = loadCapturingOutput(path.c_str());
    unlink(path.c_str());
    EXPECT_NE(result.pixels, nullptr);
    EXPECT_EQ(largestArrayAsked, 48u);
}

} // namespace

// What the capture tests share: a back end with a back buffer of its own, a small BMP reader,
// a stand-in converter placed alone on the search path, and temporary folders.
#pragma once

#include <gtest/gtest.h>

#include "capture/screenshot.h"
#include "draw/backend.h"
#include "frame/frame.h"
#include "scene/scene.h"
#include "tests/support/child_program.h"

#include <cstdlib>    // Required for: getenv, setenv
#include <filesystem> // Required for: permissions, existence
#include <fstream>    // Required for: reading and writing files
#include <iterator>   // Required for: istreambuf_iterator
#include <string>     // Required for: paths and output
#include <unistd.h>   // Required for: chdir, getcwd
#include <vector>     // Required for: pixels

// A back end that draws nothing but keeps a back buffer: every frame fills it with a picture of
// that frame (red = frame number, green = x, blue = y, all mod 256), and the swap, like a
// platform that does not keep the back buffer, may leave rubbish (0xEE) in it.
class PictureBackend final : public NullBackend {
  public:
    int width = 4, height = 3;
    int frames = 0;               // frames begun
    int reads = 0;                // readPixels calls
    bool keepsBackBuffer = false; // the swap leaves the frame in the back buffer
    std::vector<unsigned char> backBuffer = std::vector<unsigned char>(size_t(width * height * 3), 0xEE);

    static std::vector<unsigned char> framePicture(int frame, int width, int height) {
        std::vector<unsigned char> rgb;
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                rgb.push_back(static_cast<unsigned char>(frame & 0xff));
                rgb.push_back(static_cast<unsigned char>(x & 0xff));
                rgb.push_back(static_cast<unsigned char>(y & 0xff));
            }
        }
        return rgb;
    }

    void beginFrame() override {
        frames++;
        backBuffer = framePicture(frames, width, height);
    }
    void endFrame() override {
        if (!keepsBackBuffer) {
            backBuffer.assign(backBuffer.size(), 0xEE);
        }
    }
    bool readPixels(int& w, int& h, std::vector<unsigned char>& rgb) override {
        reads++;
        w = width;
        h = height;
        rgb = backBuffer;
        return true;
    }
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline bool exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// A BMP file as the test reads it, field by field.
struct BmpFile {
    std::string signature;
    unsigned fileSize = 0, reserved = 0, dataOffset = 0, infoSize = 0;
    int width = 0, height = 0;
    unsigned planes = 0, bitsPerPixel = 0, compression = 0, dataSize = 0;
    unsigned xResolution = 0, yResolution = 0, coloursUsed = 0, importantColours = 0;
    std::string bytes; // the whole file
};

inline BmpFile readBmp(const std::string& path) {
    BmpFile bmp;
    bmp.bytes = readFile(path);
    if (bmp.bytes.size() < 54) {
        return bmp;
    }
    auto u8 = [&](size_t at) { return unsigned(static_cast<unsigned char>(bmp.bytes[at])); };
    auto u16 = [&](size_t at) { return u8(at) | u8(at + 1) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    bmp.signature = bmp.bytes.substr(0, 2);
    bmp.fileSize = u32(2);
    bmp.reserved = u32(6);
    bmp.dataOffset = u32(10);
    bmp.infoSize = u32(14);
    bmp.width = int(u32(18));
    bmp.height = int(u32(22));
    bmp.planes = u16(26);
    bmp.bitsPerPixel = u16(28);
    bmp.compression = u32(30);
    bmp.dataSize = u32(34);
    bmp.xResolution = u32(38);
    bmp.yResolution = u32(42);
    bmp.coloursUsed = u32(46);
    bmp.importantColours = u32(50);
    return bmp;
}

// Red, green and blue of pixel (x, row) of a BMP read above, rows counted from the file's first
// (the bottom row), or -1s when the file is too short.
struct Rgb8 {
    int r, g, b;
    bool operator==(const Rgb8& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline Rgb8 bmpPixel(const BmpFile& bmp, int x, int row) {
    size_t rowSize = size_t(bmp.width * 3 + 3) / 4 * 4;
    size_t at = 54 + size_t(row) * rowSize + size_t(x) * 3;
    if (at + 2 >= bmp.bytes.size()) {
        return {-1, -1, -1};
    }
    auto u8 = [&](size_t i) { return int(static_cast<unsigned char>(bmp.bytes[i])); };
    return {u8(at + 2), u8(at + 1), u8(at)};
}

// A temporary folder, removed at the end of the test.
struct TempFolder {
    std::string path = makeTempDir("capture");
    ~TempFolder() { removeTree(path); }
};

// The working folder changed for one test, as the program's relative picture folders need.
struct WorkingFolder {
    std::string previous;
    explicit WorkingFolder(const std::string& path) {
        char buffer[4096];
        previous = getcwd(buffer, sizeof buffer) ? buffer : ".";
        EXPECT_EQ(chdir(path.c_str()), 0);
    }
    ~WorkingFolder() { EXPECT_EQ(chdir(previous.c_str()), 0); }
};

// A folder that is the whole search path while the test runs, holding a stand-in for the
// converter (or nothing, for a converter that is missing).
struct StandInConverter {
    TempFolder folder;
    std::string previousPath = getenv("PATH") ? getenv("PATH") : "";
    StandInConverter() { setenv("PATH", folder.path.c_str(), 1); }
    ~StandInConverter() { setenv("PATH", previousPath.c_str(), 1); }
    std::string file() const { return folder.path + "/convert"; }
    // Writes `text` as the program `convert`.
    void install(const std::string& text) const {
        writeFile(file(), text);
        std::filesystem::permissions(file(), std::filesystem::perms::owner_all);
    }
    // A shell script; the search path holds nothing else, so it names its commands in full.
    void installScript(const std::string& body) const { install("#!/bin/sh\n" + body + "\n"); }
};

// The standard output of `action`, the stand-in converter's included.
template <typename Action> std::string outputOf(Action action) {
    fflush(stdout);
    testing::internal::CaptureStdout();
    action();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Scene, back end and stand-in converter for one test.
class CaptureTest : public testing::Test {
  protected:
    PictureBackend backend;
    StandInConverter converter;
    TempFolder work;

    // The program's capture: the frame's capture rule writes pictures as the program's does.
    void SetUp() override {
        resetScene();
        setDrawBackend(&backend);
        setFrameCapture({grabFramePicture, ScreenShot});
    }
    void TearDown() override {
        setDrawBackend(nullptr);
        setFrameCapture({nullptr, nullptr});
    }

    void setSavePath(const std::string& path) {
        ASSERT_LT(path.size(), sizeof scene.SavePath);
        snprintf(scene.SavePath, sizeof scene.SavePath, "%s", path.c_str());
    }
};

// What the quarnel-render tests share: a run folder with the glyph bitmaps, the renderer run
// without a display, the pictures of a folder, and a check that a PNG file is whole.
#pragma once

#include "tests/support/child_program.h"

#include <gtest/gtest.h>

#include <algorithm>  // Required for: sort
#include <cstring>    // Required for: memset
#include <filesystem> // Required for: folders and links
#include <fstream>    // Required for: reading files
#include <iterator>   // Required for: istreambuf_iterator
#include <map>        // Required for: a folder's contents
#include <png.h>      // Required for: reading rendered pictures back
#include <string>     // Required for: output and names
#include <vector>     // Required for: argument lists

namespace render_support {

inline const std::string renderer = QUARNEL_RENDER;
inline const std::string sourceDir = QUARNEL_SOURCE_DIR;

// A folder to render in, with Data/ linked from the source tree; removed at the end.
struct RenderFolder {
    std::string path = makeTempDir("render");
    RenderFolder() {
        std::error_code ignored;
        std::filesystem::create_directory_symlink(sourceDir + "/Data", path + "/Data", ignored);
    }
    ~RenderFolder() { removeTree(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// quarnel-render with `arguments`, in `cwd`, without DISPLAY; its output and status.
inline std::string render(const std::vector<std::string>& arguments, const std::string& cwd, int& status,
                          double seconds = 120) {
    std::vector<std::string> argv = {renderer};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return runProgram(argv, "", cwd, status, seconds);
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every entry of a folder (hidden ones too) with its contents, by name.
inline std::map<std::string, std::string> folderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        contents[entry.path().filename().string()] = readFile(entry.path().string());
    }
    return contents;
}

inline std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : folderContents(folder)) {
        names.push_back(name);
    }
    return names;
}

// A PNG's pixels, red-green-blue, top row first; empty when it cannot be read.
inline std::vector<unsigned char> pngPixels(const std::string& path, int& width, int& height) {
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    if (png_image_begin_read_from_file(&image, path.c_str())) {
        image.format = PNG_FORMAT_RGB;
        pixels.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
            pixels.clear();
        }
        width = int(image.width);
        height = int(image.height);
    }
    png_image_free(&image);
    return pixels;
}

// "frame_00012.png" ... for frames first to last.
inline std::vector<std::string> frameNames(long first, long last, const std::string& extension = "png") {
    std::vector<std::string> names;
    for (long frame = first; frame <= last; frame++) {
        char name[64];
        snprintf(name, sizeof name, "frame_%05ld.%s", frame, extension.c_str());
        names.push_back(name);
    }
    return names;
}

// A PNG that was written to its end: the signature first and the IEND chunk last.
inline bool wholePng(const std::string& bytes) {
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    static const std::string end("IEND\xae\x42\x60\x82", 8);
    return bytes.size() > signature.size() + end.size() &&
           bytes.compare(0, signature.size(), signature) == 0 &&
           bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
}

inline size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        n++;
    }
    return n;
}

} // namespace render_support

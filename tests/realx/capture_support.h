// What the capture and key tests against real X servers share: a run folder, a stand-in
// converter first on the search path, the pictures as ImageMagick sees them, and the simulator
// as a probe for the sequences that have landed.
#pragma once

#include "tests/realx/harness.h"

#include <algorithm>  // Required for: sort
#include <cstdlib>    // Required for: getenv, setenv
#include <filesystem> // Required for: folders and links
#include <fstream>    // Required for: scripts and raw pictures
#include <iterator>   // Required for: istreambuf_iterator
#include <string>     // Required for: output and names
#include <vector>     // Required for: pixels and lists

namespace capture_support {

inline const std::string program = QUARNEL_PROGRAM;
inline const std::string simulator = QUARNEL_SIM;
inline const std::string sourceDir = QUARNEL_SOURCE_DIR;

// A folder the program runs in, so that its picture folders land there; the glyph bitmaps are
// linked in from the source tree.
struct RunFolder {
    std::string path = makeTempDir("run");
    RunFolder() {
        std::error_code ignored;
        if (std::filesystem::exists(sourceDir + "/Data")) {
            std::filesystem::create_directory_symlink(sourceDir + "/Data", path + "/Data", ignored);
        }
    }
    ~RunFolder() { removeTree(path); }
};

// A line of shell that runs the real converter, from the search path as it is now, with the
// arguments given.
inline std::string realConverter() {
    return std::string("PATH='") + (getenv("PATH") ? getenv("PATH") : "") + "' exec convert \"$@\"";
}

// A stand-in `convert` in a folder put first on the search path of the programs started while
// it exists; `body` runs in /bin/sh and may end with realConverter().
struct StandInConverter {
    std::string folder = makeTempDir("convert");
    std::string previousPath = getenv("PATH") ? getenv("PATH") : "";
    explicit StandInConverter(const std::string& body) {
        std::string file = folder + "/convert";
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        std::filesystem::permissions(file, std::filesystem::perms::owner_all);
        setenv("PATH", (folder + ":" + previousPath).c_str(), 1);
    }
    ~StandInConverter() {
        setenv("PATH", previousPath.c_str(), 1);
        removeTree(folder);
    }
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of a folder, sorted by name.
inline std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// "width height quality" of a picture as ImageMagick reads it.
inline std::string pictureFormat(const std::string& path) {
    int status = -1;
    return runProgram({"identify", "-format", "%w %h %Q", path}, "", "", status);
}

// A JPEG's pixels, red-green-blue, top row first.
struct RgbPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const {
        size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // The mean colour of the (2r+1) x (2r+1) pixels around (x, y).
    Rgb around(int x, int y, int r) const {
        int n = 0, red = 0, green = 0, blue = 0;
        for (int dy = -r; dy <= r; dy++) {
            for (int dx = -r; dx <= r; dx++) {
                Rgb c = at(x + dx, y + dy);
                red += c.r;
                green += c.g;
                blue += c.b;
                n++;
            }
        }
        return {red / n, green / n, blue / n};
    }
};

inline RgbPicture readPicture(const std::string& path, int width, int height) {
    RgbPicture picture;
    std::string raw = path + ".rgb";
    int status = -1;
    runProgram({"convert", path, "-depth", "8", "rgb:" + raw}, "", "", status);
    std::ifstream in(raw, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(raw);
    if (bytes.size() == size_t(width) * size_t(height) * 3) {
        picture.width = width;
        picture.height = height;
        picture.rgb.assign(bytes.begin(), bytes.end());
    }
    return picture;
}

// The simulator's output for `arguments` (sequence first).
inline std::string simulate(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {simulator};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    int status = -1;
    return runProgram(argv, "", "", status, 60);
}

// True when sequence `sequence` ends itself after exactly `frames` frames, that is, when its
// set-up and script have landed.
inline bool sequenceEndsAfter(int sequence, int frames) {
    std::string out = simulate({std::to_string(sequence), "--frames", std::to_string(frames + 100)});
    return out.find("frames=" + std::to_string(frames) + " done=1") != std::string::npos;
}

// The numbers of the pictures the output says were opened, in order.
inline std::vector<int> openedPictures(const std::string& out) {
    std::vector<int> numbers;
    for (const std::string& line : lines(out)) {
        size_t at = line.rfind("/pic_");
        if (at != std::string::npos && line.size() > 12 &&
            line.compare(line.size() - 12, 12, ".bmp opened.") == 0) {
            numbers.push_back(std::stoi(line.substr(at + 5)));
        }
    }
    return numbers;
}

} // namespace capture_support

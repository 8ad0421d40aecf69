// Where the glyph bitmaps are read from: the working folder's Data/ first, so that a checkout
// runs as before, then QUARNEL_DATA, then the installed folder beside the executable's prefix.
#include "text/data_folder.h"

#include "scene/log.h"

#include <cstdio>     // Required for: snprintf
#include <filesystem> // Required for: path arithmetic
#include <unistd.h>   // Required for: access, readlink

// Relative to the folder of the installed executables; set by the build from the install
// folders, so that a prefix moved as a whole still finds its data.
#ifndef QUARNEL_DATA_FROM_BINDIR
#define QUARNEL_DATA_FROM_BINDIR "../share/quarnel/Data"
#endif

const char* const workingDataFolder = "Data";

std::string glyphFileName(const std::string& folder, int code) {
    char name[16];
    snprintf(name, sizeof name, "/font_%03d.bmp", code);
    return folder + name;
}

bool holdsGlyphFiles(const std::string& folder) {
    if (folder.empty()) {
        return false;
    }
    for (int code = 0; code < 256; code++) {
        std::string fileName = glyphFileName(folder, code);
        std::error_code error;
        if (!std::filesystem::is_regular_file(fileName, error) || access(fileName.c_str(), R_OK) != 0) {
            return false;
        }
    }
    return true;
}

std::string installedDataFolder(const std::string& executablePath) {
    if (executablePath.empty()) {
        return "";
    }
    std::filesystem::path bindir = std::filesystem::path(executablePath).parent_path();
    return (bindir / QUARNEL_DATA_FROM_BINDIR).lexically_normal().string();
}

std::string ownExecutablePath() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) {
        return "";
    }
    path[length] = '\0';
    return path;
}

std::string findGlyphFolder(const char* environmentValue, const std::string& executablePath) {
    if (holdsGlyphFiles(workingDataFolder)) {
        return workingDataFolder;
    }
    if (environmentValue != nullptr && environmentValue[0] != '\0') {
        if (holdsGlyphFiles(environmentValue)) {
            return environmentValue;
        }
        logLine("QUARNEL_DATA is \"%s\", which does not hold font_000.bmp to font_255.bmp.\n",
                environmentValue);
    }
    std::string installed = installedDataFolder(executablePath);
    if (holdsGlyphFiles(installed)) {
        return installed;
    }
    return workingDataFolder;
}

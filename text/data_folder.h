// Where the glyph bitmaps are read from: Data/ in the working folder, the folder named by
// QUARNEL_DATA, or the installed share/quarnel/Data found from the executable's own location.
#pragma once

#include <string> // Required for: folder names

// The folder name the working folder's glyph files are read through, as the log lines show it.
extern const char* const workingDataFolder;

// The file of glyph `code` (0 to 255) in `folder`: folder + "/font_%03d.bmp".
std::string glyphFileName(const std::string& folder, int code);

// True when `folder` holds all 256 glyph files as readable regular files.
bool holdsGlyphFiles(const std::string& folder);

// The installed data folder for an executable at `executablePath`: share/quarnel/Data in the
// prefix above the executable's bin folder, normalised ("/usr/bin/quarnel" gives
// "/usr/share/quarnel/Data"). Empty when the path is empty.
std::string installedDataFolder(const std::string& executablePath);

// The running executable's own path through /proc/self/exe; empty when it cannot be read.
std::string ownExecutablePath();

// The first folder that holds the glyph files: workingDataFolder, then `environmentValue` (the
// value of QUARNEL_DATA, null or empty when unset), then installedDataFolder(executablePath).
// When none holds them, workingDataFolder, so that loading fails with the file it misses.
// Prints one line when QUARNEL_DATA names a folder without the files.
std::string findGlyphFolder(const char* environmentValue, const std::string& executablePath);

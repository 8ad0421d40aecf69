// The glyph textures: 256 bitmaps read at every window opening, each uploaded inverted and as
// stored. Only their loading matters to the picture: the last one stays bound (see LoadFonts).
#include "text/fonts.h"

#include "scene/log.h"
#include "scene/scene.h"
#include "text/bmp.h"
#include "text/data_folder.h"

#include <GL/gl.h> // Required for: texture names and uploads
#include <cstdlib> // Required for: getenv
#include <cstring> // Required for: memset
#include <string>  // Required for: file names

unsigned int textureFont[522];

namespace {

void invertBytes(unsigned char* pixels, size_t byteCount) {
    for (size_t i = 0; i < byteCount; i++) {
        pixels[i] = static_cast<unsigned char>(255 - pixels[i]);
    }
}

void uploadGlyph(unsigned int* textureName, const unsigned char* pixels) {
    glGenTextures(1, textureName);
    glBindTexture(GL_TEXTURE_2D, *textureName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The reader's rows are packed (width * 3 bytes). With the default unpack alignment of 4 the
    // upload would read past the end of the buffer for a width whose rows need padding, so such
    // a bitmap is sent with alignment 1; widths that are a multiple of four keep the default.
    bool packedRowsNeedAlignment1 = (TextureImageX * 3) % 4 != 0;
    if (packedRowsNeedAlignment1) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    glTexImage2D(GL_TEXTURE_2D, 0, 3, TextureImageX, TextureImageY, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    if (packedRowsNeedAlignment1) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
}

// The glyph folder, looked for at the first loading and kept for the run, so that every
// window opening reads the same files.
const std::string& glyphFolder() {
    static std::string folder;
    if (folder.empty()) {
        folder = findGlyphFolder(getenv("QUARNEL_DATA"), ownExecutablePath());
        if (folder != workingDataFolder) {
            logLine("Glyph bitmaps from %s\n", folder.c_str());
        }
    }
    return folder;
}

} // namespace

// Leaves entry 511 (glyph 255 as stored) bound to GL_TEXTURE_2D: with texturing enabled and no
// texture coordinates sent, the mean of that bitmap's four corner pixels multiplies every colour
// the scene draws, so glyph 255 has white corners.
int LoadFonts() {
    const std::string& folder = glyphFolder();
    for (int i = 0; i < 256; i++) {
        std::string fileName = glyphFileName(folder, i);
        std::unique_ptr<unsigned char[]> pixels = LoadBMP(fileName.c_str());
        if (!pixels) {
            logLine("Could not load %s", fileName.c_str());
            scene.done = 1;
            return 0;
        }
        // LoadBMP has checked that this product fits an int.
        size_t byteCount = size_t(TextureImageX) * size_t(TextureImageY) * 3;
        invertBytes(pixels.get(), byteCount);
        uploadGlyph(&textureFont[i], pixels.get());
        invertBytes(pixels.get(), byteCount);
        uploadGlyph(&textureFont[256 + i], pixels.get());
        // An Escape handled earlier in the same batch of events stops loading here.
        if (scene.done) {
            return 0;
        }
    }
    return 1;
}

// Names never generated are 0, which glDeleteTextures ignores; clearing the table keeps a later
// call from deleting names that a new context may have handed out again.
void unloadFonts() {
    glDeleteTextures(522, textureFont);
    memset(textureFont, 0, sizeof textureFont);
}

// The committed glyph files: exactly what make_glyphs writes, all taken by the reader, each a
// picture of its own, and glyph 255 with the white corners that keep the scene's colours.
#include "text/bmp.h"

#include <gtest/gtest.h>

#include <cstdio>   // Required for: snprintf, remove
#include <cstdlib>  // Required for: system, mkdtemp
#include <fstream>  // Required for: reading whole files
#include <iterator> // Required for: std::istreambuf_iterator
#include <string>   // Required for: paths
#include <unistd.h> // Required for: rmdir
#include <vector>   // Required for: file bytes and pictures

namespace {

std::string glyphName(int code) {
    char name[32];
    snprintf(name, sizeof name, "font_%03d.bmp", code);
    return name;
}

std::string committedGlyphPath(int code) {
    return std::string(QUARNEL_SOURCE_DIR) + "/Data/" + glyphName(code);
}

std::vector<char> fileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// CMake puts every tool next to the simulator, in the top of the build folder.
std::string generatorPath() {
    std::string simulator = QUARNEL_SIM;
    return simulator.substr(0, simulator.rfind('/') + 1) + "make_glyphs";
}

struct Glyph {
    std::vector<unsigned char> pixels;
    int width = 0;
    int height = 0;
};

// Reads all 256 committed glyphs with the program's reader, under the names LoadFonts uses.
std::vector<Glyph> readCommittedGlyphs() {
    std::vector<Glyph> glyphs(256);
    for (int code = 0; code < 256; code++) {
        std::string path = committedGlyphPath(code);
        testing::internal::CaptureStdout();
        std::unique_ptr<unsigned char[]> pixels = LoadBMP(path.c_str());
        std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(pixels, nullptr) << path;
        EXPECT_EQ(output, "") << path;
        if (pixels) {
            glyphs[code].width = TextureImageX;
            glyphs[code].height = TextureImageY;
            glyphs[code].pixels.assign(pixels.get(), pixels.get() + TextureImageX * TextureImageY * 3);
        }
    }
    return glyphs;
}

TEST(GlyphFiles, AreExactlyWhatTheGeneratorWrites) {
    std::string folderTemplate = testing::TempDir() + "glyphs_XXXXXX";
    ASSERT_NE(mkdtemp(&folderTemplate[0]), nullptr);
    std::string folder = folderTemplate;
    std::string command = "'" + generatorPath() + "' '" + folder + "'";
    ASSERT_EQ(system(command.c_str()), 0) << command;
    for (int code = 0; code < 256; code++) {
        std::string generated = folder + "/" + glyphName(code);
        std::vector<char> generatedBytes = fileBytes(generated);
        EXPECT_FALSE(generatedBytes.empty()) << generated;
        EXPECT_TRUE(fileBytes(committedGlyphPath(code)) == generatedBytes)
            << glyphName(code) << " differs from the generator's output; run make_glyphs Data";
        remove(generated.c_str());
    }
    EXPECT_EQ(rmdir(folder.c_str()), 0) << "the generator wrote more than the 256 glyphs";
}

// Widths that are a multiple of four pixels need no row padding, which the reader does not skip
// and the texture upload (unpack alignment 4) would expect.
TEST(GlyphFiles, AllPassTheReaderWithUnpaddedRows) {
    std::vector<Glyph> glyphs = readCommittedGlyphs();
    for (int code = 0; code < 256; code++) {
        SCOPED_TRACE(glyphName(code));
        EXPECT_GT(glyphs[code].width, 0);
        EXPECT_GT(glyphs[code].height, 0);
        EXPECT_EQ(glyphs[code].width % 4, 0);
    }
}

// With texturing on, the mean of these four texels would multiply every colour the scene draws;
// the frame's drawing state turns texturing off, which gives the same pictures only while they are white.
TEST(GlyphFiles, Glyph255HasWhiteCorners) {
    Glyph glyph = readCommittedGlyphs()[255];
    ASSERT_FALSE(glyph.pixels.empty());
    int w = glyph.width;
    int h = glyph.height;
    for (int corner : {0, w - 1, (h - 1) * w, h * w - 1}) {
        SCOPED_TRACE(corner);
        for (int channel = 0; channel < 3; channel++) {
            EXPECT_EQ(glyph.pixels[corner * 3 + channel], 255);
        }
    }
}

// Every code has a picture of its own: ink on every glyph but the two spaces (32 and the no-break
// space 160), and no two glyphs alike, so that no code falls back to another's picture.
TEST(GlyphFiles, EachCodeHasItsOwnDarkOnWhitePicture) {
    std::vector<Glyph> glyphs = readCommittedGlyphs();
    for (int code = 0; code < 256; code++) {
        SCOPED_TRACE(glyphName(code));
        const std::vector<unsigned char>& pixels = glyphs[code].pixels;
        int whiteBytes = 0;
        int darkBytes = 0;
        for (unsigned char value : pixels) {
            whiteBytes += value == 255;
            darkBytes += value < 128;
        }
        EXPECT_GT(whiteBytes, int(pixels.size()) / 2) << "a white background";
        bool blank = code == 32 || code == 160;
        EXPECT_EQ(darkBytes == 0, blank);
        for (int other = 0; other < code; other++) {
            if (!(blank && (other == 32 || other == 160))) {
                EXPECT_FALSE(pixels == glyphs[other].pixels) << "same picture as " << glyphName(other);
            }
        }
    }
}

} // namespace

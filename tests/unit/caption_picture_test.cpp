// Burned captions: the box drawn with the caption font, sized by the picture's height, laid
// over the pixels; and quarnel-render --captions burn, which changes the pictures inside the box
// alone and nothing without a cue.
#include "tests/unit/render_support.h"

#include "render/video_tool.h"
#include "text/caption_picture.h"

#include <algorithm>  // Required for: min, max
#include <cstdlib>    // Required for: abs
#include <filesystem> // Required for: the fixture folder
#include <fstream>    // Required for: the fixture fonts.conf

using namespace render_support;

namespace {

CaptionPicture pictureOf(const std::vector<std::string>& lines, int width, int height, int titleLines = 0) {
    CaptionPicture picture;
    std::string error;
    EXPECT_TRUE(makeCaptionPicture(lines, titleLines, width, height, picture, error)) << error;
    return picture;
}

// The box's pixels lit by letters: those whose colour is more than the box's own (black).
long letterPixels(const CaptionPicture& picture) {
    long count = 0;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        count += picture.rgba[i] > 128 ? 1 : 0;
    }
    return count;
}

const std::vector<std::string> twoLines = {"The battery is on and", "charges run from its + side."};

TEST(CaptionPicture, TheBoxGrowsWithThePictureHeightAndStaysCentredNearTheBottom) {
    const CaptionPicture small = pictureOf(twoLines, 1280, 720);
    const CaptionPicture large = pictureOf(twoLines, 3840, 2160);
    for (const auto& [picture, width, height] :
         {std::make_tuple(&small, 1280, 720), std::make_tuple(&large, 3840, 2160)}) {
        SCOPED_TRACE(height);
        EXPECT_EQ(picture->rgba.size(), size_t(picture->width) * size_t(picture->height) * 4);
        EXPECT_LE(std::abs(2 * picture->x + picture->width - width), 1);
        EXPECT_GT(picture->y, height / 2);
        EXPECT_LT(picture->y + picture->height, height);
        EXPECT_GT(letterPixels(*picture), 0);
    }
    // Three times the height, three times the letters' size (to a pixel or two of rounding).
    EXPECT_NEAR(double(large.height) / small.height, 3.0, 0.1);
    EXPECT_NEAR(double(large.width) / small.width, 3.0, 0.1);
    // Two lines of 32-pixel letters at 720 rows: about 90 rows of box.
    EXPECT_GT(small.height, 70);
    EXPECT_LT(small.height, 110);
    // A narrow picture gets smaller letters, so that the widest line fits.
    const CaptionPicture narrow = pictureOf(twoLines, 300, 720);
    EXPECT_LE(narrow.width, 300);
    EXPECT_LT(narrow.height, small.height);
    EXPECT_GE(narrow.x, 0);
}

TEST(CaptionPicture, CharactersOutsideAsciiAreDrawnAsTheirOwnGlyphs) {
    // "ü" is "u" with two dots above: more lit pixels, none of them a stand-in box; "€" is a
    // glyph of the font, not the replacement for a missing one.
    const long plain = letterPixels(pictureOf({"u"}, 1280, 720));
    const long umlaut = letterPixels(pictureOf({"ü"}, 1280, 720));
    EXPECT_GT(umlaut, plain);
    EXPECT_LT(umlaut, plain * 2);
    EXPECT_NE(letterPixels(pictureOf({"€"}, 1280, 720)),
              letterPixels(pictureOf({"\xef\xbf\xbd"}, 1280, 720)));
    // A title line is drawn in its own colour, light yellow.
    const CaptionPicture titled = pictureOf({"Title", "Caption"}, 1280, 720, 1);
    bool yellow = false;
    for (size_t i = 0; i < titled.rgba.size(); i += 4) {
        yellow = yellow || (titled.rgba[i] > 200 && titled.rgba[i + 2] < 150);
    }
    EXPECT_TRUE(yellow);
}

CaptionPicture pictureIn(const std::string& language, const std::vector<std::string>& lines) {
    CaptionPicture picture;
    std::string error;
    EXPECT_TRUE(makeCaptionPicture(lines, 0, 1280, 720, picture, error, false, language)) << error;
    return picture;
}

// The leftmost and rightmost columns lit by letters in rows first..last of the box.
std::pair<int, int> inkColumns(const CaptionPicture& picture, int first, int last) {
    int left = picture.width, right = -1;
    for (int row = first; row <= last; row++) {
        for (int column = 0; column < picture.width; column++) {
            if (picture.rgba[(size_t(row) * size_t(picture.width) + size_t(column)) * 4] > 128) {
                left = std::min(left, column);
                right = std::max(right, column);
            }
        }
    }
    return {left, right};
}

// Arabic is shaped: its letters join, so a word is narrower than the same letters in their
// isolated forms (kept apart by zero-width non-joiners), and its lines stand against the box's
// right edge, where English lines are centred.
TEST(CaptionPicture, ArabicLettersJoinAndItsLinesAreRightAligned) {
    const std::string word = "البطارية";
    std::string isolated;
    for (size_t at = 0; at < word.size(); at += 2) {
        isolated += word.substr(at, 2) + (at + 2 < word.size() ? "\u200c" : "");
    }
    const CaptionPicture joined = pictureIn("ar", {word});
    const CaptionPicture apart = pictureIn("ar", {isolated});
    EXPECT_EQ(joined.missingGlyphs, 0);
    EXPECT_LT(joined.width, apart.width * 9 / 10);
    EXPECT_GT(letterPixels(joined), 0);

    const std::vector<std::string> arabic = {"عندما يمرّ التيار في الملف يصبح مغناطيسًا", "تتنافر الأقطاب"};
    const CaptionPicture right = pictureIn("ar", arabic);
    // The rows of each line's letters above their baseline, clear of the other's descenders.
    const auto [longLeft, longRight] = inkColumns(right, right.height / 5, right.height * 2 / 5);
    const auto [shortLeft, shortRight] = inkColumns(right, right.height * 13 / 20, right.height * 17 / 20);
    EXPECT_NEAR(shortRight, longRight, right.width / 50) << "the short line ends where the long one does";
    EXPECT_GT(shortLeft, longLeft + right.width / 3);
    const CaptionPicture centred =
        pictureIn("en", {"When a current flows in the coil it becomes", "a magnet"});
    const auto [englishLeft, englishRight] =
        inkColumns(centred, centred.height * 13 / 20, centred.height * 17 / 20);
    EXPECT_NEAR(englishLeft, centred.width - 1 - englishRight, centred.width / 50);
}

// Chinese is drawn in a CJK font: every glyph there. The same line in the Latin font lacks them
// all and draws none of them, rather than a box for each.
TEST(CaptionPicture, ChineseShowsEveryGlyphAndAMissingOneIsNeverABox) {
    const CaptionPicture chinese = pictureIn("zh_CN", {"电池接通后，正电荷从正极出发。"});
    EXPECT_EQ(chinese.missingGlyphs, 0);
    EXPECT_GT(letterPixels(chinese), 0);
    const CaptionPicture latin = pictureIn("en", {"电池接通后"});
    EXPECT_EQ(latin.missingGlyphs, 5);
    EXPECT_EQ(letterPixels(latin), 0);
    std::string error;
    EXPECT_TRUE(captionFontsLoad("zh_CN", error)) << error;
    EXPECT_TRUE(captionFontsLoad("ar", error)) << error;
}

// On a machine whose only fonts are DejaVu's, Chinese captions are refused before any work, in
// one line that names the package to install; Arabic, which DejaVu Sans covers, is burned.
TEST(CaptionPicture, ALanguageWithoutACoveringFontIsRefusedBeforeAnyWork) {
    RenderFolder folder;
    std::error_code ignored;
    std::filesystem::create_directory_symlink(sourceDir + "/po", folder / "po", ignored);
    std::ofstream(folder / "fonts.conf")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
           "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>"
        << folder.path << "/cache</cachedir></fontconfig>\n";
    int status = -1;
    const std::vector<std::string> command = {"env",     "FONTCONFIG_FILE=" + folder / "fonts.conf",
                                              renderer,  "8",
                                              "--from",  "1",
                                              "--to",    "1",
                                              "--size",  "64x36",
                                              "--jobs",  "1",
                                              "--quiet", "--captions",
                                              "burn"};
    std::vector<std::string> chinese = command;
    chinese.insert(chinese.end(), {"--lang", "zh_CN", "--out", "chinese"});
    const std::string out = runProgram(chinese, "", folder.path, status, 60);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(out, "quarnel-render: no font covers the captions in zh_CN: install Debian's fonts-noto-cjk\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "chinese"));
    std::vector<std::string> arabic = command;
    arabic.insert(arabic.end(), {"--lang", "ar", "--out", "arabic"});
    const std::string arabicOut = runProgram(arabic, "", folder.path, status, 60);
    EXPECT_EQ(status, 0) << arabicOut;
}

TEST(CaptionPicture, BurningChangesThePixelsUnderTheBoxAlone) {
    const int width = 640, height = 360;
    const CaptionPicture box = pictureOf({"Wires"}, width, height);
    for (bool bottomRowFirst : {true, false}) {
        SCOPED_TRACE(bottomRowFirst);
        std::vector<unsigned char> rgb(size_t(width) * height * 3, 180);
        burnCaption(rgb.data(), width, height, bottomRowFirst, box);
        long inside = 0, dark = 0, light = 0;
        for (int y = 0; y < height; y++) {
            const int stored = bottomRowFirst ? height - 1 - y : y;
            for (int x = 0; x < width; x++) {
                const unsigned char value = rgb[(size_t(stored) * width + size_t(x)) * 3];
                if (x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height) {
                    inside++;
                    dark += value < 60 ? 1 : 0;
                    light += value > 240 ? 1 : 0;
                } else {
                    ASSERT_EQ(value, 180) << x << "," << y;
                }
            }
        }
        // Mostly the dark box, with white letters on it.
        EXPECT_GT(dark, inside * 3 / 4);
        EXPECT_GT(light, 0);
    }
}

TEST(CaptionPicture, TheRendererBurnsTheCueAtTheSequencesPlace) {
    RenderFolder folder;
    int status = -1;
    struct Case {
        const char* sequence;
        const char* untouched; // the rows the box leaves as they were, as ffmpeg crops them
    };
    // Sequence 8's battery sits low, so its captions go to the top; sequence 11's at the bottom.
    const Case cases[] = {{"8", "crop=640:250:0:110"}, {"11", "crop=640:250:0:0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        const std::string plainOut = std::string("plain") + c.sequence,
                          burnedOut = std::string("burned") + c.sequence;
        for (const std::string& out : {plainOut, burnedOut}) {
            std::vector<std::string> arguments = {c.sequence, "--from", "100", "--to",    "101",   "--size",
                                                  "640x360",  "--jobs", "1",   "--quiet", "--out", out};
            if (out == burnedOut) {
                arguments.insert(arguments.end(), {"--captions", "burn"});
            }
            const std::string said = render(arguments, folder.path, status);
            ASSERT_EQ(status, 0) << said;
        }
        const std::string plain = readFile(folder / (plainOut + "/frame_00100.png"));
        const std::string burned = readFile(folder / (burnedOut + "/frame_00100.png"));
        ASSERT_FALSE(plain.empty());
        EXPECT_NE(plain, burned);
        // Decoded: the rows away from the box are the picture's own.
        const ToolRun decode =
            runTool({"ffmpeg", "-v", "error", "-i", folder / (plainOut + "/frame_00100.png"), "-i",
                     folder / (burnedOut + "/frame_00100.png"), "-filter_complex",
                     std::string("[0][1]blend=all_mode=difference,") + c.untouched, "-f", "rawvideo",
                     "-pix_fmt", "gray", "-"});
        ASSERT_TRUE(toolSucceeded(decode)) << decode.errors;
        EXPECT_EQ(std::count(decode.output.begin(), decode.output.end(), '\0'), long(decode.output.size()));
    }

    // Any other kind is refused, with the line that says what there is.
    const std::string said = render({"8", "--captions", "soft"}, folder.path, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(
        said.rfind("quarnel-render: --captions \"soft\": the captions are burned into the pictures with "
                   "--captions burn",
                   0),
        0u)
        << said;
}

} // namespace

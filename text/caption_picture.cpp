// Caption boxes drawn with FreeType: glyph coverage from the font, laid out line by line, the
// box's pixels blended over a picture.
#include "text/caption_picture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm> // Required for: max, min
#include <cmath>     // Required for: lround

const char* const captionFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const captionTitleFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

namespace {

// The font's size as a share of the picture's height: 720 rows give 32-pixel letters, which
// a classroom reads from the back row on a projector; 2160 rows give 97.
constexpr double fontShareOfHeight = 0.045;
// The box: its darkness (alpha out of 255), its padding in font sizes, and its distance from
// the picture's bottom (or top) as a share of the height.
constexpr int boxAlpha = 200;
constexpr double boxPadding = 0.5;
constexpr double bottomMargin = 0.05;
// The widest line takes at most this share of the picture's width.
constexpr double widestShare = 0.94;

// FreeType's library and the two faces, opened once for the process.
struct Fonts {
    FT_Library library = nullptr;
    FT_Face text = nullptr;
    FT_Face title = nullptr;
    std::string error;
    bool tried = false;
};

Fonts& fonts() {
    static Fonts loaded;
    if (!loaded.tried) {
        loaded.tried = true;
        if (FT_Init_FreeType(&loaded.library) != 0) {
            loaded.error = "cannot start FreeType";
            loaded.library = nullptr;
        } else if (FT_New_Face(loaded.library, captionFontFile, 0, &loaded.text) != 0) {
            loaded.error = std::string("cannot load the caption font ") + captionFontFile +
                           " (Debian's fonts-dejavu-core)";
            loaded.text = nullptr;
        } else if (FT_New_Face(loaded.library, captionTitleFontFile, 0, &loaded.title) != 0) {
            loaded.error = std::string("cannot load the caption font ") + captionTitleFontFile +
                           " (Debian's fonts-dejavu-core)";
            loaded.title = nullptr;
        }
    }
    return loaded;
}

// The code points of a UTF-8 text; a byte that begins no character stands for itself.
std::vector<unsigned long> codePoints(const std::string& text) {
    std::vector<unsigned long> result;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
        unsigned long code = length == 1 ? lead : lead & (0x7f >> length);
        for (size_t k = 1; k < length && i + k < text.size(); k++) {
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        }
        result.push_back(code);
        i += length;
    }
    return result;
}

// The advance of a line in pixels at the face's current size, kerning included.
long lineAdvance(FT_Face face, const std::vector<unsigned long>& codes) {
    long width = 0;
    FT_UInt previous = 0;
    for (unsigned long code : codes) {
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (previous != 0 && glyph != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kerning;
            FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning);
            width += kerning.x;
        }
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) {
            width += face->glyph->advance.x;
        }
        previous = glyph;
    }
    return width >> 6;
}

} // namespace

bool captionFontsLoad(std::string& error) {
    Fonts& loaded = fonts();
    error = loaded.error;
    return loaded.error.empty();
}

bool makeCaptionPicture(const std::vector<std::string>& lines, int titleLines, int pictureWidth,
                        int pictureHeight, CaptionPicture& picture, std::string& error, bool atTop) {
    picture = CaptionPicture();
    if (!captionFontsLoad(error)) {
        return false;
    }
    if (lines.empty() || pictureWidth < 1 || pictureHeight < 1) {
        return true;
    }
    Fonts& loaded = fonts();
    std::vector<std::vector<unsigned long>> codes;
    for (const std::string& line : lines) {
        codes.push_back(codePoints(line));
    }
    auto faceOf = [&](size_t line) { return int(line) < titleLines ? loaded.title : loaded.text; };
    auto widest = [&](int size) {
        long most = 0;
        for (size_t i = 0; i < lines.size(); i++) {
            FT_Set_Pixel_Sizes(faceOf(i), 0, FT_UInt(size));
            most = std::max(most, lineAdvance(faceOf(i), codes[i]));
        }
        return most;
    };
    int size = std::max(8, int(std::lround(pictureHeight * fontShareOfHeight)));
    const long room = long(pictureWidth * widestShare) - 2 * long(size * boxPadding);
    const long wanted = widest(size);
    if (wanted > room && room > 0) {
        size = std::max(6, int(size * room / wanted));
    }
    const long textWidth = widest(size);
    const int padding = int(std::lround(size * boxPadding));
    const int lineHeight = int(std::lround(size * 1.25));
    picture.width = std::min(pictureWidth, int(textWidth) + 2 * padding);
    picture.height = std::min(pictureHeight, lineHeight * int(lines.size()) + padding);
    picture.x = (pictureWidth - picture.width) / 2;
    const int margin = int(std::lround(pictureHeight * bottomMargin));
    picture.y = atTop ? std::min(margin, pictureHeight - picture.height)
                      : std::max(0, pictureHeight - margin - picture.height);
    picture.rgba.assign(size_t(picture.width) * size_t(picture.height) * 4, 0);
    for (size_t i = 3; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = boxAlpha;
    }

    for (size_t line = 0; line < lines.size(); line++) {
        FT_Face face = faceOf(line);
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
        const bool title = int(line) < titleLines;
        const unsigned char colour[3] = {255, static_cast<unsigned char>(title ? 226 : 255),
                                         static_cast<unsigned char>(title ? 120 : 255)};
        // Each line centred in the box, its baseline at the ascender's height below the line's top.
        long penX = (picture.width - lineAdvance(face, codes[line])) / 2;
        const long baseline = padding / 2 + long(line) * lineHeight + (face->size->metrics.ascender >> 6) +
                              (lineHeight - size) / 2;
        FT_UInt previous = 0;
        for (unsigned long code : codes[line]) {
            const FT_UInt glyph = FT_Get_Char_Index(face, code);
            if (previous != 0 && glyph != 0 && FT_HAS_KERNING(face)) {
                FT_Vector kerning;
                FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &kerning);
                penX += kerning.x >> 6;
            }
            previous = glyph;
            if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            for (unsigned row = 0; row < bitmap.rows; row++) {
                const long y = baseline - slot->bitmap_top + long(row);
                for (unsigned column = 0; column < bitmap.width; column++) {
                    const long x = penX + slot->bitmap_left + long(column);
                    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
                        continue;
                    }
                    const int coverage = bitmap.buffer[long(row) * bitmap.pitch + long(column)];
                    unsigned char* pixel = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
                    // The letter over the box: colour by coverage, and the box where it is not.
                    for (int c = 0; c < 3; c++) {
                        pixel[c] = static_cast<unsigned char>(
                            (colour[c] * coverage + pixel[c] * (255 - coverage) + 127) / 255);
                    }
                    pixel[3] =
                        static_cast<unsigned char>(coverage + (pixel[3] * (255 - coverage) + 127) / 255);
                }
            }
            penX += slot->advance.x >> 6;
        }
    }
    return true;
}

void burnCaption(unsigned char* rgb, int width, int height, bool bottomRowFirst,
                 const CaptionPicture& picture) {
    for (int row = 0; row < picture.height; row++) {
        const int y = picture.y + row;
        if (y < 0 || y >= height) {
            continue;
        }
        const int stored = bottomRowFirst ? height - 1 - y : y;
        for (int column = 0; column < picture.width; column++) {
            const int x = picture.x + column;
            if (x < 0 || x >= width) {
                continue;
            }
            const unsigned char* over =
                &picture.rgba[(size_t(row) * size_t(picture.width) + size_t(column)) * 4];
            unsigned char* pixel = rgb + (size_t(stored) * size_t(width) + size_t(x)) * 3;
            for (int c = 0; c < 3; c++) {
                pixel[c] = static_cast<unsigned char>(over[c] + (pixel[c] * (255 - over[3]) + 127) / 255);
            }
        }
    }
}

// Caption boxes: the font of each language chosen by fontconfig, each line shaped by libraqm
// (HarfBuzz for the glyphs and their joins, FriBidi for the order of right-to-left text) and
// drawn with FreeType, the box's pixels blended over a picture.
#include "text/caption_picture.h"

#include "text/catalogue.h"

#include <fontconfig/fontconfig.h> // Required for: FcFontSort, FcLangSetHasLang
#include <ft2build.h>
#include FT_FREETYPE_H
#include <raqm.h> // Required for: raqm_layout, raqm_get_glyphs

#include <algorithm> // Required for: max, min
#include <cmath>     // Required for: lround
#include <map>       // Required for: the fonts by language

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

// A language's two faces, the text's and the title's, opened once for the process.
struct LanguageFonts {
    FT_Face text = nullptr;
    FT_Face title = nullptr;
    std::string error;
};

// fontconfig's name of a language: "zh_CN" is "zh-cn".
std::string fontconfigLanguage(const std::string& language) {
    std::string result;
    for (char c : language) {
        result += c == '_' ? '-' : char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return result;
}

// The Debian package whose fonts cover `language`.
const char* fontPackage(const std::string& language) {
    const std::string base = language.substr(0, language.find('_'));
    if (base == "zh" || base == "ja" || base == "ko") {
        return "fonts-noto-cjk";
    }
    if (base == "ar" || base == "fa" || base == "ur" || base == "he") {
        return "fonts-noto-core";
    }
    return "fonts-dejavu-core";
}

// The first font that covers `language` in fontconfig's order for DejaVu Sans (the captions'
// own font wherever it covers the language), then the system's sans-serif, at the weight asked.
bool findFont(const std::string& language, bool bold, std::string& file, int& index) {
    static FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) {
        return false;
    }
    const std::string wanted = fontconfigLanguage(language);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(wanted.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet* fonts = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    bool found = false;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !found; i++) {
        FcPattern* font = fonts->fonts[i];
        FcLangSet* languages = nullptr;
        FcChar8* path = nullptr;
        int weight = 0, slant = 0, fontIndex = 0;
        if (FcPatternGetLangSet(font, FC_LANG, 0, &languages) != FcResultMatch ||
            FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(wanted.c_str())) ==
                FcLangDifferentLang ||
            FcPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch ||
            FcPatternGetInteger(font, FC_WEIGHT, 0, &weight) != FcResultMatch ||
            (FcPatternGetInteger(font, FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN) ||
            (weight >= FC_WEIGHT_DEMIBOLD) != bold) {
            continue;
        }
        FcPatternGetInteger(font, FC_INDEX, 0, &fontIndex);
        file = reinterpret_cast<const char*>(path);
        index = fontIndex;
        found = true;
    }
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    FcPatternDestroy(pattern);
    return found;
}

LanguageFonts& fontsOf(const std::string& language) {
    static FT_Library library = nullptr;
    static bool started = FT_Init_FreeType(&library) == 0;
    static std::map<std::string, LanguageFonts> opened;
    const auto found = opened.find(language);
    if (found != opened.end()) {
        return found->second;
    }
    LanguageFonts& fonts = opened[language];
    if (!started) {
        fonts.error = "cannot start FreeType";
        return fonts;
    }
    for (bool bold : {false, true}) {
        std::string file;
        int index = 0;
        FT_Face face = nullptr;
        if (!findFont(language, bold, file, index)) {
            fonts.error = std::string("no ") + (bold ? "bold " : "") + "font covers the captions in " +
                          language + ": install Debian's " + fontPackage(language);
            return fonts;
        }
        if (FT_New_Face(library, file.c_str(), index, &face) != 0) {
            fonts.error =
                "cannot load the caption font " + file + " (Debian's " + fontPackage(language) + ")";
            return fonts;
        }
        (bold ? fonts.title : fonts.text) = face;
    }
    return fonts;
}

// One line shaped: its glyphs in visual order with their advances and offsets (26.6 pixels),
// the width in pixels, and how many glyphs the font lacks.
struct ShapedLine {
    struct Glyph {
        unsigned index;
        long advance, offsetX, offsetY;
    };
    std::vector<Glyph> glyphs;
    long width = 0;
    int missing = 0;
};

ShapedLine shaped(FT_Face face, const std::string& text, const std::string& language) {
    ShapedLine line;
    raqm_t* layout = raqm_create();
    if (layout == nullptr) {
        return line;
    }
    const std::string tag = fontconfigLanguage(language);
    if (raqm_set_text_utf8(layout, text.data(), text.size()) &&
        raqm_set_par_direction(layout,
                               languageRightToLeft(language) ? RAQM_DIRECTION_RTL : RAQM_DIRECTION_LTR) &&
        raqm_set_language(layout, tag.c_str(), 0, text.size()) && raqm_set_freetype_face(layout, face) &&
        raqm_layout(layout)) {
        size_t count = 0;
        const raqm_glyph_t* glyphs = raqm_get_glyphs(layout, &count);
        long advance = 0;
        for (size_t i = 0; glyphs != nullptr && i < count; i++) {
            line.glyphs.push_back(
                {glyphs[i].index, glyphs[i].x_advance, glyphs[i].x_offset, glyphs[i].y_offset});
            advance += glyphs[i].x_advance;
            line.missing += glyphs[i].index == 0 ? 1 : 0;
        }
        line.width = advance >> 6;
    }
    raqm_destroy(layout);
    return line;
}

} // namespace

bool captionFontsLoad(const std::string& language, std::string& error) {
    error = fontsOf(language).error;
    return error.empty();
}

bool makeCaptionPicture(const std::vector<std::string>& lines, int titleLines, int pictureWidth,
                        int pictureHeight, CaptionPicture& picture, std::string& error, bool atTop,
                        const std::string& language) {
    picture = CaptionPicture();
    if (!captionFontsLoad(language, error)) {
        return false;
    }
    if (lines.empty() || pictureWidth < 1 || pictureHeight < 1) {
        return true;
    }
    const LanguageFonts& loaded = fontsOf(language);
    auto faceOf = [&](size_t line) { return int(line) < titleLines ? loaded.title : loaded.text; };
    auto shapedAt = [&](int size) {
        std::vector<ShapedLine> result;
        for (size_t i = 0; i < lines.size(); i++) {
            FT_Set_Pixel_Sizes(faceOf(i), 0, FT_UInt(size));
            result.push_back(shaped(faceOf(i), lines[i], language));
        }
        return result;
    };
    auto widest = [](const std::vector<ShapedLine>& shapedLines) {
        long most = 0;
        for (const ShapedLine& line : shapedLines) {
            most = std::max(most, line.width);
        }
        return most;
    };
    int size = std::max(8, int(std::lround(pictureHeight * fontShareOfHeight)));
    const long room = long(pictureWidth * widestShare) - 2 * long(size * boxPadding);
    const long wanted = widest(shapedAt(size));
    if (wanted > room && room > 0) {
        size = std::max(6, int(size * room / wanted));
    }
    const std::vector<ShapedLine> laidOut = shapedAt(size);
    const long textWidth = widest(laidOut);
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
        // Each line centred in the box, or against its right edge in a right-to-left language;
        // its baseline at the ascender's height below the line's top.
        const ShapedLine& shapedLine = laidOut[line];
        picture.missingGlyphs += shapedLine.missing;
        const long start = languageRightToLeft(language) ? picture.width - padding - shapedLine.width
                                                         : (picture.width - shapedLine.width) / 2;
        long pen = start * 64; // 26.6
        const long baseline = padding / 2 + long(line) * lineHeight + (face->size->metrics.ascender >> 6) +
                              (lineHeight - size) / 2;
        for (const ShapedLine::Glyph& glyph : shapedLine.glyphs) {
            const long penX = (pen + glyph.offsetX) >> 6;
            const long penY = baseline - (glyph.offsetY >> 6);
            pen += glyph.advance;
            // A glyph the font lacks is left out rather than drawn as a box.
            if (glyph.index == 0 || FT_Load_Glyph(face, glyph.index, FT_LOAD_RENDER) != 0) {
                continue;
            }
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            for (unsigned row = 0; row < bitmap.rows; row++) {
                const long y = penY - slot->bitmap_top + long(row);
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

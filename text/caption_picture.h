// Captions as pictures: lines of UTF-8 text drawn with a real font (DejaVu Sans through
// FreeType) in white on a dark box at the bottom (or top) of a picture, sized by the picture's
// height, and that box laid over RGB pixels. The live window sends the same box to the GL, so a caption looks
// the same in a video, a picture and the window.
#pragma once

#include <string> // Required for: lines, errors
#include <vector> // Required for: the box's pixels

// The font files: Debian's fonts-dejavu-core.
extern const char* const captionFontFile;
extern const char* const captionTitleFontFile;

// A caption's box, premultiplied: a picture pixel p under box pixel (r, g, b, a) becomes
// (r, g, b) + p * (255 - a) / 255.
struct CaptionPicture {
    int x = 0; // the box's left column in the picture
    int y = 0; // its top row, counted from the picture's top
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba; // width x height x 4, rows top first
};

// Draws `lines` into a box for a picture of pictureWidth x pictureHeight: the font's size a
// fixed share of the picture's height (made smaller only where the widest line would not fit
// the width), the box centred near the bottom, or near the top with `atTop`. The first
// `titleLines` lines are a title, drawn bold in a light yellow. False with `error` when a font
// cannot be loaded.
bool makeCaptionPicture(const std::vector<std::string>& lines, int titleLines, int pictureWidth,
                        int pictureHeight, CaptionPicture& picture, std::string& error, bool atTop = false);

// True when both fonts load; `error` says which does not.
bool captionFontsLoad(std::string& error);

// Lays `picture` over width x height RGB pixels, rows bottom first as OpenGL reads them back (or
// top first), where it falls inside them.
void burnCaption(unsigned char* rgb, int width, int height, bool bottomRowFirst,
                 const CaptionPicture& picture);

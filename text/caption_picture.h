// Captions as pictures: lines of UTF-8 text shaped and drawn with a font that covers their
// language (DejaVu Sans wherever it does), in white on a dark box at the bottom (or top) of a
// picture, sized by the picture's height, and that box laid over RGB pixels. The live window sends the same
// box to the GL, so a caption looks the same in a video, a picture and the window.
#pragma once

#include <string> // Required for: lines, errors
#include <vector> // Required for: the box's pixels

// A caption's box, premultiplied: a picture pixel p under box pixel (r, g, b, a) becomes
// (r, g, b) + p * (255 - a) / 255.
struct CaptionPicture {
    int x = 0; // the box's left column in the picture
    int y = 0; // its top row, counted from the picture's top
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba; // width x height x 4, rows top first
    int missingGlyphs = 0;           // glyphs the font lacks, left out (none with a covering font)
};

// Draws `lines` into a box for a picture of pictureWidth x pictureHeight: the font's size a
// fixed share of the picture's height (made smaller only where the widest line would not fit
// the width), the box centred near the bottom, or near the top with `atTop`. The first
// `titleLines` lines are a title, drawn bold in a light yellow. The lines are in `language`:
// shaped in its rules (Arabic letters joined), laid out right to left and against the box's
// right edge in a right-to-left language, centred in any other. False with `error` when no font
// covers the language.
bool makeCaptionPicture(const std::vector<std::string>& lines, int titleLines, int pictureWidth,
                        int pictureHeight, CaptionPicture& picture, std::string& error, bool atTop = false,
                        const std::string& language = "en");

// True when fonts that cover `language` load, a regular and a bold one; `error` is one line
// naming the Debian package to install when there is none.
bool captionFontsLoad(const std::string& language, std::string& error);

// Lays `picture` over width x height RGB pixels, rows bottom first as OpenGL reads them back (or
// top first), where it falls inside them.
void burnCaption(unsigned char* rgb, int width, int height, bool bottomRowFirst,
                 const CaptionPicture& picture);

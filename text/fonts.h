// The glyph textures, made anew at every window opening from font_000.bmp to font_255.bmp in the
// glyph folder (see text/data_folder.h).
#pragma once

// Texture names: 0 to 255 the inverted glyphs, 256 to 511 the glyphs as stored.
extern unsigned int textureFont[522];

// Loads the 256 glyph bitmaps into 512 textures. Returns 1 on success; on failure prints
// "Could not load <file>", sets `done` and returns 0.
int LoadFonts();
// Deletes the textures LoadFonts made, while their context is still current.
void unloadFonts();

// The glyph textures.
#include "text/fonts.h"

unsigned int textureFont[522];

int LoadFonts() {
    return 1;
}

void unloadFonts() {}

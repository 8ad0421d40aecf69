// Smooth edges by supersampling: a picture drawn at a whole multiple of its size, in parts when
// that is larger than the context can be, and filtered down to its size.
#pragma once

#include "draw/gl_state.h"

#include <vector> // Required for: the parts

// How a picture of width x height at `factor` times its size is drawn: the context's size and the
// parts of the large picture, each a whole number of `factor` x `factor` blocks, so that every
// part filters down into whole pixels of the picture.
struct SupersamplePlan {
    int largeWidth = 0, largeHeight = 0;     // the picture at `factor` times its size
    int contextWidth = 0, contextHeight = 0; // the largest part: the size to open the context at
    std::vector<ViewPart> parts;             // left to right, bottom to top; one when it fits whole
};

// The parts for a context of at most largestWidth x largestHeight; none when even one block row or
// column does not fit.
SupersamplePlan planSupersampling(int width, int height, int factor, int largestWidth, int largestHeight);

// Filters `part` (part.width x part.height RGB pixels, rows bottom first) down by `factor` with a
// box filter, each pixel the rounded mean of its factor x factor block, into `picture` (`width`
// pixels a row, rows bottom first) at the place the part has in the large picture.
void filterPartDown(const unsigned char* part, const ViewPart& where, int factor, unsigned char* picture,
                    int width);

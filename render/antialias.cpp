// Supersampling's plan of parts and its filter down.
#include "render/antialias.h"

#include <algorithm> // Required for: min

SupersamplePlan planSupersampling(int width, int height, int factor, int largestWidth, int largestHeight) {
    SupersamplePlan plan;
    plan.largeWidth = width * factor;
    plan.largeHeight = height * factor;
    // Picture pixels a part may cover across and up: as many whole blocks as the context takes.
    const int across = largestWidth / factor, up = largestHeight / factor;
    if (across < 1 || up < 1) {
        return plan;
    }
    // Parts of equal size as far as the pixels allow, so that no part is a sliver.
    const int columns = (width - 1) / across + 1, rows = (height - 1) / up + 1;
    const int partWidth = (width + columns - 1) / columns, partHeight = (height + rows - 1) / rows;
    plan.contextWidth = partWidth * factor;
    plan.contextHeight = partHeight * factor;
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columns; column++) {
            const int x = column * partWidth, y = row * partHeight;
            plan.parts.push_back({unsigned(x * factor), unsigned(y * factor),
                                  unsigned(std::min(partWidth, width - x) * factor),
                                  unsigned(std::min(partHeight, height - y) * factor)});
        }
    }
    return plan;
}

void filterPartDown(const unsigned char* part, const ViewPart& where, int factor, unsigned char* picture,
                    int width) {
    const int blocks = factor * factor;
    const size_t partRow = size_t(where.width) * 3;
    const int columns = int(where.width) / factor, rows = int(where.height) / factor;
    const int atX = int(where.x) / factor, atY = int(where.y) / factor;
    for (int row = 0; row < rows; row++) {
        unsigned char* out = picture + (size_t(atY + row) * size_t(width) + size_t(atX)) * 3;
        for (int column = 0; column < columns; column++) {
            for (int channel = 0; channel < 3; channel++) {
                int sum = 0;
                for (int dy = 0; dy < factor; dy++) {
                    const unsigned char* in = part + size_t(row * factor + dy) * partRow +
                                              size_t(column * factor) * 3 + size_t(channel);
                    for (int dx = 0; dx < factor; dx++) {
                        sum += in[size_t(dx) * 3];
                    }
                }
                *out++ = static_cast<unsigned char>((sum + blocks / 2) / blocks);
            }
        }
    }
}

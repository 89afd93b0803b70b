/*
 * Sums the weighted colours of each block in integers, one picture row at a time, and scales once
 * per finished row of blocks. Coordinates are clamped to the picture, so a window may hang over
 * its edges.
 */
#include "LumaReduction.h"

#include <algorithm>
#include <vector>

void reduceLuma(const BgraView& picture, int x0, int y0, int columns, int rows, int factor, float* out) {
    const int span = columns * factor;
    // Where the span runs past the picture's edges it repeats them: the columns read.
    const int first = std::clamp(x0, 0, picture.width - 1), last = std::clamp(x0 + span - 1, 0, picture.width - 1);
    std::vector<int> luma(static_cast<size_t>(span)), sums(static_cast<size_t>(columns));
    // Undoes both the colour weights (1 + 2 + 1) and the block's area: a white block at factor 2
    // sums to 4 * 1020 = 4080, times 0.0625 gives 255.
    const float scale = 0.25f / float(factor * factor);
    for (int j = 0; j < rows; ++j) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int b = 0; b < factor; ++b) {
            const uint8_t* row = picture.pixel(0, std::clamp(y0 + j * factor + b, 0, picture.height - 1));
            // One pass along the row the vectoriser takes, then the blocks.
            const uint8_t* p = row + size_t(first) * 4;
            // With x0 = -3, first is 0 and inside starts at luma[3]; the loops below fill luma[0]
            // to luma[2] from it.
            int* inside = luma.data() + (first - x0);
            for (int x = 0; x <= last - first; ++x) inside[x] = p[4 * x] + 2 * p[4 * x + 1] + p[4 * x + 2];
            for (int k = 0; k < first - x0; ++k) luma[size_t(k)] = inside[0];
            for (int k = last - x0 + 1; k < span; ++k) luma[size_t(k)] = inside[last - first];
            for (int i = 0; i < columns; ++i) {
                int block = 0;
                for (int a = 0; a < factor; ++a) block += luma[size_t(i * factor + a)];
                sums[size_t(i)] += block;
            }
        }
        for (int i = 0; i < columns; ++i) out[size_t(j) * columns + i] = float(sums[size_t(i)]) * scale;
    }
}

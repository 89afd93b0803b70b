// Pictures reduced for registration: luma (blue + 2 green + red, over 4) averaged over
// blocks of factor x factor pixels.
#pragma once

#include "FocusFusion.h"

// `columns` x `rows` blocks from pixel (x0, y0) on, into `out` in rows of `columns`;
// pixels beyond the picture's edges repeat the edge.
void reduceLuma(const BgraView& picture, int x0, int y0, int columns, int rows, int factor, float* out);

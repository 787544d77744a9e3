#pragma once
// Picture resizing on the CPU, for cached scaled copies and emoji shrunk to the line height,
// and turning or skewing, for cached turned copies.

#include "engine/render/image.h"

namespace eng {

// Smooth resize to w x h: bilinear when growing, a tent filter as wide as the shrink when
// shrinking (so small copies do not sparkle). Works in premultiplied alpha: transparent
// neighbours leave no dark fringe. A large picture is worked in up to `max_bands` bands of rows
// on as many threads; the pixels are the same however many.
Image resample(const Image& src, int w, int h, int max_bands = 4);

// The picture under an affine map into a w x h picture: the source point (u, v) (pixels, the
// top-left corner at 0, 0) lands at shift + u * col_x + v * col_y, and output pixel (i, j)
// covers [i, i + 1) x [j, j + 1). A shrink is first resampled as above to about one source
// pixel per output pixel along each source axis, then every output pixel is sampled bilinearly
// in premultiplied alpha, so the edges fade into transparency without a dark rim.
Image warp(const Image& src, Vec2 col_x, Vec2 col_y, Vec2 shift, int w, int h);

}  // namespace eng

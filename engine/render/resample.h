#pragma once
// Picture resizing on the CPU, for cached scaled copies and emoji shrunk to the line height.

#include "engine/render/image.h"

namespace eng {

// Smooth resize to w x h: bilinear when growing, a tent filter as wide as the shrink when
// shrinking (so small copies do not sparkle). Works in premultiplied alpha: transparent
// neighbours leave no dark fringe. A large picture is worked in up to `max_bands` bands of rows
// on as many threads; the pixels are the same however many.
Image resample(const Image& src, int w, int h, int max_bands = 4);

}  // namespace eng

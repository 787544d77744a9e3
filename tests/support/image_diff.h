// Counting where two screenshots differ, on a sparse grid: enough to tell that something was
// drawn in one and not the other, without a pixel-exact reference picture.
#pragma once
#include <cmath>

#include "engine/render/image.h"

namespace test_support {

inline int sampled_pixels_differing(const eng::Image& a, const eng::Image& b, int step = 4) {
    int differ = 0;
    for (int y = 0; y < a.height() && y < b.height(); y += step)
        for (int x = 0; x < a.width() && x < b.width(); x += step) {
            eng::Color p = a.get_pixel(x, y), q = b.get_pixel(x, y);
            differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 0.1f;
        }
    return differ;
}

}  // namespace test_support

#include "engine/render/resample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace eng {
namespace {

struct Taps {
    std::vector<int> first, count;
    std::vector<float> weights;  // `count[i]` weights per output, from `first[i]` on
    int max_count = 0;
};

Taps make_taps(int src_len, int dst_len) {
    Taps t;
    const float scale = float(src_len) / float(dst_len);
    const float radius = std::max(1.0f, scale);
    t.max_count = int(std::ceil(radius)) * 2 + 1;
    t.first.resize(dst_len);
    t.count.resize(dst_len);
    t.weights.assign(std::size_t(dst_len) * t.max_count, 0.0f);
    for (int i = 0; i < dst_len; ++i) {
        const float center = (float(i) + 0.5f) * scale - 0.5f;
        int lo = int(std::floor(center - radius)) + 1, hi = int(std::ceil(center + radius)) - 1;
        lo = std::max(lo, 0);
        hi = std::min(hi, src_len - 1);
        if (hi < lo) lo = hi = std::clamp(int(std::lround(center)), 0, src_len - 1);
        float* w = &t.weights[std::size_t(i) * t.max_count];
        float sum = 0;
        int n = 0;
        for (int s = lo; s <= hi && n < t.max_count; ++s, ++n) {
            w[n] = std::max(0.0f, 1.0f - std::fabs(float(s) - center) / radius);
            sum += w[n];
        }
        if (sum <= 0) {
            w[0] = 1;
            n = 1;
            sum = 1;
        }
        for (int k = 0; k < n; ++k) w[k] /= sum;
        t.first[i] = lo;
        t.count[i] = n;
    }
    return t;
}

}  // namespace

Image resample(const Image& src, int w, int h) {
    if (src.empty() || w <= 0 || h <= 0) return Image(std::max(w, 0), std::max(h, 0));
    if (w == src.width() && h == src.height()) return src;
    const int sw = src.width(), sh = src.height();

    // Premultiplied floats, rows of sw. Both buffers are written whole before they are read, so
    // they are left uninitialised: zeroing them cost as much as filtering a large picture.
    std::unique_ptr<float[]> pre(new float[std::size_t(sw) * sh * 4]);
    for (std::size_t i = 0, n = std::size_t(sw) * sh; i < n; ++i) {
        std::uint32_t p = src.data()[i];
        float a = float(p >> 24) / 255.0f;
        pre[i * 4 + 0] = float(p & 0xff) * a;
        pre[i * 4 + 1] = float((p >> 8) & 0xff) * a;
        pre[i * 4 + 2] = float((p >> 16) & 0xff) * a;
        pre[i * 4 + 3] = a;
    }

    const Taps tx = make_taps(sw, w), ty = make_taps(sh, h);
    std::unique_ptr<float[]> mid(new float[std::size_t(w) * sh * 4]);
    for (int y = 0; y < sh; ++y) {
        const float* row = &pre[std::size_t(y) * sw * 4];
        float* out = &mid[std::size_t(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            const float* wt = &tx.weights[std::size_t(x) * tx.max_count];
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < tx.count[x]; ++k) {
                const float* p = row + std::size_t(tx.first[x] + k) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += p[c] * wt[k];
            }
            for (int c = 0; c < 4; ++c) out[x * 4 + c] = acc[c];
        }
    }

    Image result(w, h);
    for (int y = 0; y < h; ++y) {
        const float* wt = &ty.weights[std::size_t(y) * ty.max_count];
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < ty.count[y]; ++k) {
                const float* p = &mid[(std::size_t(ty.first[y] + k) * w + x) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += p[c] * wt[k];
            }
            std::uint32_t px = 0;
            const float a = std::clamp(acc[3], 0.0f, 1.0f);
            if (a > 0.5f / 255.0f) {
                auto c8 = [&](float v) { return std::uint32_t(std::clamp(v / a + 0.5f, 0.0f, 255.0f)); };
                px = c8(acc[0]) | (c8(acc[1]) << 8) | (c8(acc[2]) << 16) | (std::uint32_t(a * 255.0f + 0.5f) << 24);
            }
            result.data()[std::size_t(y) * w + x] = px;
        }
    }
    return result;
}

}  // namespace eng

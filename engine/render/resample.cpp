/*
 * Scales pictures with separable filtering and maps them through affine transforms, both on
 * premultiplied floats that are turned back into straight-alpha bytes at the end. A resize works
 * out its weights once per axis, filters every source row to the new width into a middle buffer,
 * then filters that buffer down its columns. The second pass reads rows that any band of the first
 * may have written, so the first must be finished before it starts. The affine map walks output
 * pixels back into the source, and goes through the resize first when an axis shrinks.
 */
#include "engine/render/resample.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace eng {
namespace {

// Filter weights for one axis, shared read-only by all rows or columns and by the helper threads.
struct Taps {
    std::vector<int> first, count;
    std::vector<float> weights;  // `count[i]` weights per output, from `first[i]` on
    // Stride of `weights`: output i's slot starts at i * max_count, even where count[i] is
    // smaller.
    int max_count = 0;
};

Taps make_taps(int src_len, int dst_len) {
    Taps t;
    // Above 1 when shrinking: 4 pixels to 2 gives scale 2 and radius 2, while growing keeps radius
    // 1, which is plain bilinear.
    const float scale = float(src_len) / float(dst_len);
    const float radius = std::max(1.0f, scale);
    t.max_count = int(std::ceil(radius)) * 2 + 1;
    t.first.resize(dst_len);
    t.count.resize(dst_len);
    t.weights.assign(std::size_t(dst_len) * t.max_count, 0.0f);
    for (int i = 0; i < dst_len; ++i) {
        // Pixel centres sit at k + 0.5, hence the two halves. For 4 to 2, output 0 is centred at
        // 0.5, midway between source pixels 0 and 1.
        const float center = (float(i) + 0.5f) * scale - 0.5f;
        // The +1 and -1 leave out pixels exactly at the radius, whose weight would be 0. Center
        // 0.5 with radius 2 gives -1 to 2, cut to 0 to 2 below.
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
        // Makes the weights sum to 1, so taps cut off at the border do not darken or fade the
        // edge: 0.75, 0.75, 0.25 become about 0.43, 0.43, 0.14.
        for (int k = 0; k < n; ++k) w[k] /= sum;
        t.first[i] = lo;
        t.count[i] = n;
    }
    return t;
}

// Runs rows(first, end) over [0, n) in bands on a few threads when the picture is large (the
// island's ground is scaled to millions of pixels); every row is worked out the same way
// whichever thread does it, so the result does not depend on how it was split.
template <class Rows>
void in_bands(int n, std::size_t pixels, int max_bands, Rows rows) {
    constexpr std::size_t BAND_PIXELS = 1 << 18;
    // hardware_concurrency may return 0 when the count is unknown.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // One band per full 262144 pixels, within both limits: a million pixels gives at most 3.
    const int bands = int(std::min<std::size_t>(
        {std::size_t(std::max(1, max_bands)), cores, std::max<std::size_t>(1, pixels / BAND_PIXELS)}));
    if (bands <= 1 || n < bands) {
        rows(0, n);
        return;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(std::size_t(bands - 1));
    // Neighbouring bands share the same rounded bound, so no row is missed or done twice: 10 rows
    // in 3 bands split as 0-3, 3-6 and 6-10.
    for (int b = 1; b < bands; ++b) helpers.emplace_back(rows, n * b / bands, n * (b + 1) / bands);
    // The calling thread takes the first band itself. The joins must come before returning,
    // because the callers' lambdas refer to buffers on their stack.
    rows(0, n / bands);
    for (std::thread& t : helpers) t.join();
}

}  // namespace

Image resample(const Image& src, int w, int h, int max_bands) {
    if (src.empty() || w <= 0 || h <= 0) return Image(std::max(w, 0), std::max(h, 0));
    if (w == src.width() && h == src.height()) return src;
    const int sw = src.width(), sh = src.height();

    // Premultiplied floats, rows of sw. Both buffers are written whole before they are read, so
    // they are left uninitialised: zeroing them cost as much as filtering a large picture.
    std::unique_ptr<float[]> pre(new float[std::size_t(sw) * sh * 4]);
    for (std::size_t i = 0, n = std::size_t(sw) * sh; i < n; ++i) {
        std::uint32_t p = src.data()[i];
        // Alpha is kept as 0 to 1 but colour as 0 to 255 times alpha, so dividing by alpha later
        // gives a byte value directly: 200 at alpha 128 is stored as about 100.4.
        float a = float(p >> 24) / 255.0f;
        pre[i * 4 + 0] = float(p & 0xff) * a;
        pre[i * 4 + 1] = float((p >> 8) & 0xff) * a;
        pre[i * 4 + 2] = float((p >> 16) & 0xff) * a;
        pre[i * 4 + 3] = a;
    }

    const Taps tx = make_taps(sw, w), ty = make_taps(sh, h);
    // New width but still the source height: only the horizontal pass has been applied here.
    std::unique_ptr<float[]> mid(new float[std::size_t(w) * sh * 4]);
    in_bands(sh, std::size_t(w) * sh, max_bands, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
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
    });

    Image result(w, h);
    in_bands(h, std::size_t(w) * h, max_bands, [&](int first, int end) {
        for (int y = first; y < end; ++y) {
            const float* wt = &ty.weights[std::size_t(y) * ty.max_count];
            for (int x = 0; x < w; ++x) {
                float acc[4] = {0, 0, 0, 0};
                for (int k = 0; k < ty.count[y]; ++k) {
                    const float* p = &mid[(std::size_t(ty.first[y] + k) * w + x) * 4];
                    for (int c = 0; c < 4; ++c) acc[c] += p[c] * wt[k];
                }
                std::uint32_t px = 0;
                const float a = std::clamp(acc[3], 0.0f, 1.0f);
                // Below half an alpha step the pixel becomes 0, which also keeps c8 from dividing
                // by zero.
                if (a > 0.5f / 255.0f) {
                    auto c8 = [&](float v) { return std::uint32_t(std::clamp(v / a + 0.5f, 0.0f, 255.0f)); };
                    px = c8(acc[0]) | (c8(acc[1]) << 8) | (c8(acc[2]) << 16) | (std::uint32_t(a * 255.0f + 0.5f) << 24);
                }
                result.data()[std::size_t(y) * w + x] = px;
            }
        }
    });
    return result;
}

Image warp(const Image& src, Vec2 col_x, Vec2 col_y, Vec2 shift, int w, int h) {
    Image out(std::max(w, 0), std::max(h, 0));
    if (src.empty() || w <= 0 || h <= 0) return out;
    // Shrunk along a source axis: resampled first, so the bilinear taps below see about one
    // source pixel per output pixel and fine detail averages instead of sparkling.
    const int sw = src.width(), sh = src.height();
    const float lx = col_x.length(), ly = col_y.length();
    const int pw = lx < 1 ? std::clamp(int(std::lround(float(sw) * lx)), 1, sw) : sw;
    const int ph = ly < 1 ? std::clamp(int(std::lround(float(sh) * ly)), 1, sh) : sh;
    Image shrunk;
    const Image* pic = &src;
    if (pw != sw || ph != sh) {
        // A single band keeps this resize on the calling thread.
        shrunk = resample(src, pw, ph, 1);
        pic = &shrunk;
        // Stretches the column to make up for the fewer pixels, so the picture covers the same
        // output area: 100 wide at length 0.25 becomes 25 wide at length 1.
        col_x = col_x * (float(sw) / float(pw));
        col_y = col_y * (float(sh) / float(ph));
    }
    const float det = col_x.x * col_y.y - col_y.x * col_x.y;
    // A map that flattens the picture has no inverse. Written as a negated test so that a NaN
    // determinant also returns here.
    if (!(std::fabs(det) > 1e-9f)) return out;

    std::unique_ptr<float[]> pre(new float[std::size_t(pw) * ph * 4]);
    for (std::size_t i = 0, n = std::size_t(pw) * ph; i < n; ++i) {
        std::uint32_t p = pic->data()[i];
        float a = float(p >> 24) / 255.0f;
        pre[i * 4 + 0] = float(p & 0xff) * a;
        pre[i * 4 + 1] = float((p >> 8) & 0xff) * a;
        pre[i * 4 + 2] = float((p >> 16) & 0xff) * a;
        pre[i * 4 + 3] = a;
    }
    // Output to source: (u, v) = inverse * (p - shift); steps per output pixel along x.
    const float iux = col_y.y / det, iuy = -col_y.x / det, ivx = -col_x.y / det, ivy = col_x.x / det;
    for (int j = 0; j < h; ++j) {
        const float py = float(j) + 0.5f - shift.y;
        const float px0 = 0.5f - shift.x;
        // Pixel centres of the source sit at k + 0.5.
        float u = iux * px0 + iuy * py - 0.5f, v = ivx * px0 + ivy * py - 0.5f;
        std::uint32_t* row = out.data() + std::size_t(j) * w;
        for (int i = 0; i < w; ++i, u += iux, v += ivx) {
            // Up to one pixel outside the source still touches an edge pixel, so those positions
            // are sampled too. NaN coordinates fail the test and are skipped before the casts to
            // int.
            if (!(u > -1.0f && v > -1.0f && u < float(pw) && v < float(ph))) continue;
            const float fu = std::floor(u), fv = std::floor(v);
            const int x0 = int(fu), y0 = int(fv);
            const float ax = u - fu, ay = v - fv;
            float acc[4] = {0, 0, 0, 0};
            const float wts[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
            for (int k = 0; k < 4; ++k) {
                const int sx = x0 + (k & 1), sy = y0 + (k >> 1);
                // Neighbours outside the picture add nothing and the rest is not rescaled, unlike
                // in make_taps, which is what fades the edge: at u = -0.25 an opaque left edge
                // gets alpha 0.75.
                if (sx < 0 || sy < 0 || sx >= pw || sy >= ph || wts[k] == 0) continue;
                const float* p = &pre[(std::size_t(sy) * pw + sx) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += p[c] * wts[k];
            }
            const float a = std::clamp(acc[3], 0.0f, 1.0f);
            if (!(a > 0.5f / 255.0f)) continue;
            auto c8 = [&](float v8) { return std::uint32_t(std::clamp(v8 / a + 0.5f, 0.0f, 255.0f)); };
            row[i] = c8(acc[0]) | (c8(acc[1]) << 8) | (c8(acc[2]) << 16) | (std::uint32_t(a * 255.0f + 0.5f) << 24);
        }
    }
    return out;
}

}  // namespace eng

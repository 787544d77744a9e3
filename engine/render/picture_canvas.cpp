/*
 * Sets up a private renderer, fonts and painter over an in-memory picture, lets the caller draw
 * between begin and finish at a multiple of the wanted size, then turns the pixels into straight
 * alpha and shrinks them.
 */
#include "engine/render/picture_canvas.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/resample.h"
#include "engine/render/text.h"

namespace eng {

PictureCanvas::PictureCanvas(int width, int height, int supersample)
    : width_(std::max(1, width)), height_(std::max(1, height)), supersample_(std::clamp(supersample, 1, 4)) {
    renderer_ = std::make_unique<Renderer>();
    if (!renderer_->init_picture(width_ * supersample_, height_ * supersample_, &error_)) {
        log_error("PictureCanvas: " + error_);
        return;
    }
    fonts_ = std::make_unique<Fonts>();
    painter_ = std::make_unique<Painter>(*renderer_, *fonts_);
}

PictureCanvas::~PictureCanvas() {
    // The painter holds references to the other two, so it goes first.
    painter_.reset();
    fonts_.reset();
    renderer_.reset();
}

// Needs ok(): after a failed init painter_ is null.
Painter& PictureCanvas::begin() {
    // Black, not white, under the alpha: blending then builds premultiplied colours.
    renderer_->begin_frame(Color(0, 0, 0, 0));
    const float s = float(supersample_);
    // With supersample 2, local point (10, 5) lands on canvas pixel (20, 10).
    painter_->set_transform(Transform2D::make({}, 0, {s, s}));
    painter_->set_modulate(Color::white());
    return *painter_;
}

Image PictureCanvas::finish() {
    if (!ok()) return {};
    Image big = renderer_->read_pixels();
    if (big.empty()) return {};
    // Blending over a transparent start leaves premultiplied colours: make them straight.
    std::uint32_t* px = big.data();
    for (int i = 0, n = big.width() * big.height(); i < n; ++i) {
        std::uint32_t p = px[i];
        std::uint32_t a = p >> 24;
        if (a == 0) {
            px[i] = 0;
            continue;
        }
        if (a == 255) continue;
        // Divides by alpha with rounding: c = 64 at a = 128 gives (16320 + 64) / 128 = 128. The
        // cap holds a channel that exceeds its alpha at 255, so it cannot spill into the next
        // byte.
        auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        std::uint32_t r = un(p & 0xff), g = un((p >> 8) & 0xff), b = un((p >> 16) & 0xff);
        px[i] = r | (g << 8) | (b << 16) | (a << 24);
    }
    if (supersample_ == 1) return big;
    return resample(big, width_, height_);
}

}  // namespace eng

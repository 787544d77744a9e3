/*
 * Gives each render test its own headless renderer, fonts and painter, along with helpers that
 * compare pixels. SetUp calls start, which brings the three up in that order because the later
 * ones are handed the earlier ones, and TearDown takes them down in reverse. A test draws into the
 * frame SetUp has begun, reads it back as an Image and checks it with near_rgb.
 */
#pragma once
// Headless renderer + fonts + painter shared by the render tests.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"

namespace eng::test {

struct Rgba {
    int r, g, b, a;
};

// The first pixel where two 32-bit surfaces of one size differ, with both values, or "".
inline std::string surface_diff(SDL_Surface* a, SDL_Surface* b) {
    // Only a sets the bounds, so b must be at least as large.
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            // pitch counts bytes and may include row padding, so pitch / 4 is the row step in
            // pixels.
            const std::uint32_t pa = static_cast<std::uint32_t*>(a->pixels)[y * (a->pitch / 4) + x];
            const std::uint32_t pb = static_cast<std::uint32_t*>(b->pixels)[y * (b->pitch / 4) + x];
            if (pa != pb) {
                char buf[96];
                std::snprintf(buf, sizeof buf, "at %d,%d: %08x vs %08x", x, y, unsigned(pa), unsigned(pb));
                return buf;
            }
        }
    return "";
}

// Red sits in the low byte and alpha in the top one: 0xff3c1e0a gives {10, 30, 60, 255}. x and y
// must lie inside the image.
inline Rgba rgba_at(const Image& img, int x, int y) {
    std::uint32_t p = img.data()[std::size_t(y) * img.width() + x];
    return {int(p & 0xff), int((p >> 8) & 0xff), int((p >> 16) & 0xff), int(p >> 24)};
}

// Alpha is not compared. tol is inclusive per channel: want 100 with tol 3 takes 97 to 103.
inline ::testing::AssertionResult near_rgb(const Image& img, int x, int y, Rgba want, int tol = 3) {
    Rgba got = rgba_at(img, x, y);
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << got.r << "," << got.g << ","
                                         << got.b << " want " << want.r << "," << want.g << "," << want.b;
}

class RenderFixture : public ::testing::Test {
protected:
    static constexpr int W = 200, H = 120;

    void SetUp() override {
        start(W, H);
        // A failed ASSERT in start returns from start alone, so SetUp has to check before using
        // the renderer.
        if (!HasFatalFailure()) renderer.begin_frame(Color::black());
    }
    // A headless renderer of w x h with fonts and a painter (fixtures of other sizes call it).
    void start(int w, int h) {
        log_set_stdout(false);
        RendererOptions opt;
        opt.headless = true;
        opt.width = w;
        opt.height = h;
        std::string err;
        ASSERT_TRUE(renderer.init(opt, &err)) << err;
        ASSERT_TRUE(fonts.init(&renderer, &err)) << err;
        painter = std::make_unique<Painter>(renderer, fonts);
    }
    void TearDown() override {
        painter.reset();
        fonts.shutdown();
        renderer.shutdown();
        log_set_stdout(true);
    }

    TexturePtr solid(int w, int h, Color c) { return renderer.create_texture(Image(w, h, c)); }

    Renderer renderer;
    Fonts fonts;
    std::unique_ptr<Painter> painter;
};

}  // namespace eng::test

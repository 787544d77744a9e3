// Solid fills written straight into the window's pixels must give SDL's own software renderer's
// pixels (every byte), whatever the clip, and the same pixels moved when moved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/render/soft_raster.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

constexpr int SW = 64, SH = 48;

// A surface of `format` holding a pattern of every channel value (top byte too).
SDL_Surface* patterned(Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, SW, SH, 32, format);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x) {
            const std::uint32_t v = std::uint32_t(x * 37 + y * 11) * 2654435761u;
            static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = v;
        }
    return s;
}

// The first differing pixel's place and both values, or "".
std::string diff(SDL_Surface* a, SDL_Surface* b) {
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x) {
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

struct FillCase {
    const char* name;
    std::uint32_t rgba;  // red in the low byte
    std::vector<SDL_FRect> rects;
    SDL_Rect clip;
};

const SDL_Rect WHOLE{0, 0, SW, SH};

std::vector<FillCase> fill_cases() {
    return {
        {"opaque", 0xff3080c0u, {{3, 4, 20, 10}}, WHOLE},
        {"blended", 0x8040c0a0u, {{3, 4, 20, 10}, {10, 8, 30, 30}}, WHOLE},
        {"faint", 0x01ffffffu, {{0, 0, 64, 48}}, WHOLE},
        {"nearly opaque", 0xfe102030u, {{5, 5, 40, 30}}, WHOLE},
        {"clear", 0x00ff00ffu, {{0, 0, 64, 48}}, WHOLE},
        {"fractions", 0xa0ffc080u, {{2.7f, 3.2f, 10.9f, 4.5f}, {-3.5f, -0.6f, 8.2f, 9.9f}, {30, 30, 0.4f, 0.2f}},
         WHOLE},
        {"empty and backwards", 0xc000ff00u, {{10, 10, 0, 0}, {20, 20, -5, -3}}, WHOLE},
        {"off the surface", 0xc0ff0000u, {{-30, -30, 20, 20}, {60, 40, 20, 20}, {-100, 10, 1000, 3}}, WHOLE},
        {"under a clip", 0x90ff8000u, {{0, 0, 64, 48}, {5, 30, 50, 5}}, {7, 9, 30, 25}},
        {"clip past the edges", 0x90ff8000u, {{0, 0, 64, 48}}, {-10, 40, 100, 30}},
    };
}

TEST(SoftRaster, FillsGiveSdlsPixels) {
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888})
        for (const FillCase& f : fill_cases()) {
            SDL_Surface* want = patterned(format);
            SDL_Surface* got = patterned(format);
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(want);
            ASSERT_NE(r, nullptr) << SDL_GetError();
            SDL_RenderSetClipRect(r, &f.clip);
            SDL_SetRenderDrawColor(r, Uint8(f.rgba), Uint8(f.rgba >> 8), Uint8(f.rgba >> 16), Uint8(f.rgba >> 24));
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
            SDL_RenderFillRectsF(r, f.rects.data(), int(f.rects.size()));
            SDL_RenderFlush(r);
            const soft_raster::Target t = soft_raster::of_surface(got);
            ASSERT_TRUE(t);
            EXPECT_TRUE(soft_raster::fill_rects(t, f.clip, f.rgba, f.rects.data(), int(f.rects.size())));
            EXPECT_EQ(diff(want, got), "") << f.name << " on " << SDL_GetPixelFormatName(format);
            SDL_DestroyRenderer(r);
            SDL_FreeSurface(want);
            SDL_FreeSurface(got);
        }
}

// What a call draws under each of several clips, put together, is what it draws whole; moved
// by whole pixels, its pixels move as far.
TEST(SoftRaster, FillsDoNotDependOnTheClipAndMoveWithTheirRects) {
    const std::vector<SDL_Rect> clips = {{0, 0, 20, 48}, {20, 0, 44, 13}, {20, 13, 9, 35}, {29, 13, 35, 35}};
    for (const FillCase& f : fill_cases()) {
        SDL_Surface* whole = patterned(SDL_PIXELFORMAT_RGB888);
        SDL_Surface* pieces = patterned(SDL_PIXELFORMAT_RGB888);
        ASSERT_TRUE(soft_raster::fill_rects(soft_raster::of_surface(whole), f.clip, f.rgba, f.rects.data(),
                                            int(f.rects.size())));
        for (const SDL_Rect& c : clips) {
            SDL_Rect both;
            if (!SDL_IntersectRect(&c, &f.clip, &both)) continue;
            ASSERT_TRUE(soft_raster::fill_rects(soft_raster::of_surface(pieces), both, f.rgba, f.rects.data(),
                                                int(f.rects.size())));
        }
        EXPECT_EQ(diff(whole, pieces), "") << f.name;
        SDL_FreeSurface(whole);
        SDL_FreeSurface(pieces);
    }
    // Moved by (5, -3): compare with the unmoved fill read 5 right and 3 up, on a plain surface.
    for (const FillCase& f : fill_cases()) {
        if (f.clip.w != SW) continue;
        std::vector<SDL_FRect> moved = f.rects;
        for (SDL_FRect& m : moved) m.x += 5, m.y -= 3;
        SDL_Surface* a = patterned(SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* b = patterned(SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(a, nullptr, 0x80402010u);
        SDL_FillRect(b, nullptr, 0x80402010u);
        const SDL_Rect big{-100, -100, 300, 300};
        soft_raster::fill_rects(soft_raster::of_surface(a), big, f.rgba, f.rects.data(), int(f.rects.size()));
        soft_raster::fill_rects(soft_raster::of_surface(b), big, f.rgba, moved.data(), int(moved.size()));
        // Only whole-pixel rects move exactly (SDL cuts towards zero).
        bool whole_pixels = true;
        for (const SDL_FRect& r : f.rects)
            whole_pixels = whole_pixels && r.x == std::floor(r.x) && r.y == std::floor(r.y);
        if (!whole_pixels) continue;
        long bad = 0;
        for (int y = 3; y < SH; ++y)
            for (int x = 0; x + 5 < SW; ++x)
                bad += static_cast<std::uint32_t*>(a->pixels)[y * SW + x] !=
                       static_cast<std::uint32_t*>(b->pixels)[(y - 3) * SW + x + 5];
        EXPECT_EQ(bad, 0) << f.name;
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
}

TEST(SoftRaster, LeavesToSdlWhatItCannotDrawAsSdlDoes) {
    SDL_Surface* s = patterned(SDL_PIXELFORMAT_RGB888);
    SDL_Surface* before = patterned(SDL_PIXELFORMAT_RGB888);
    const soft_raster::Target t = soft_raster::of_surface(s);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<SDL_FRect> bad[] = {{{1, 1, 5, 5}, {nan, 0, 3, 3}}, {{0, 0, inf, 4}}, {{3e9f, 0, 1, 1}}};
    for (const auto& rects : bad) EXPECT_FALSE(soft_raster::fill_rects(t, WHOLE, 0xff0000ffu, rects.data(), int(rects.size())));
    EXPECT_EQ(diff(s, before), "");
    // Other pixel layouts are SDL's.
    SDL_Surface* bgr = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ABGR8888);
    EXPECT_FALSE(soft_raster::of_surface(bgr));
    SDL_FreeSurface(bgr);
    SDL_FreeSurface(s);
    SDL_FreeSurface(before);
}

class SoftRasterWindow : public RenderFixture {};

// The headless window is what the game draws on: the fast path must be taken there, and kept
// frames drawn through it end with the pixels SDL gives.
TEST_F(SoftRasterWindow, KeptFramesOnTheWindowGiveSdlsPixels) {
    ASSERT_TRUE(soft_raster::of_window(renderer.sdl()));
    auto frame = [&](bool soft) {
        DrawList list;
        list.set_soft_raster(soft);
        list.set_screen(W, H);
        const RoundBox box{10.5f, 12.25f, 90.5f, 60.75f, 9, 7};
        const RoundBox hole{20, 20, 70, 50, 5, 5};
        list.fill_box(0xc08040ffu, box, &hole);
        list.fill_box(0xff20a040u, RoundBox{100, 5, 180, 40, 40, 17.5f}, nullptr);
        const SDL_FRect rects[] = {{-5, 70, 250, 12}, {30.5f, 30.5f, 120.25f, 80}};
        list.fill_rects(0x6000ffffu, rects, 2);
        const SDL_Rect clip{40, 20, 100, 70};
        list.set_clip(&clip);
        list.fill_box(0x90ff00ffu, RoundBox{0, 0, 200, 120, 30, 30}, nullptr);
        list.set_clip(nullptr);
        list.replay(renderer.sdl(), nullptr, 0xff302010u, W, H);
        return renderer.read_pixels();
    };
    const Image sdl = frame(false), soft = frame(true);
    long differing = 0;
    for (int i = 0; i < W * H; ++i) differing += sdl.data()[i] != soft.data()[i];
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace eng::test

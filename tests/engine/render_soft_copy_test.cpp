// Unscaled texture copies written straight into the window's pixels must give SDL's own software
// renderer's pixels (every byte, the top one too) on both window formats, whatever the blend,
// the mod, the clip and the fractions of the destination; what cannot be drawn so stays SDL's.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/soft_raster.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// Draws one copy twice, by SDL's software renderer and by soft_raster::copy, on surfaces that
// start alike, and compares the results, so SDL itself supplies the expected pixels. Fixed seeds
// fill the surfaces and textures; both() runs one case down the two paths for the listed and the
// random cases. Other tests call copy() directly for the byte arithmetic, the refusals and updated
// textures, and the last records whole frames in a DrawList and replays them on the window. True
// from copy() means the job is done, even with nothing to draw; false must leave every pixel as it
// was.
constexpr int SW = 64, SH = 48, TW = 40, TH = 30;
const SDL_Rect WHOLE{0, 0, SW, SH};

// Steps the caller's seed and returns it with its high bits folded into the low ones, which on
// their own repeat quickly in a generator of this kind. The same seed gives the same sequence, so
// two surfaces can be filled alike.
std::uint32_t next(std::uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed ^ (seed >> 15);
}

// A surface of `format` holding a pattern of every channel value (top byte too).
SDL_Surface* patterned(Uint32 format, std::uint32_t seed = 7) {
    // The caller frees the surface. Two calls with one seed give equal surfaces, which the
    // comparisons rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, SW, SH, 32, format);
    for (int y = 0; y < SH; ++y)
        for (int x = 0; x < SW; ++x) static_cast<std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = next(seed);
    return s;
}

// A streaming texture on `r` with runs of clear and of opaque pixels (as sprites have) between
// pixels of any alpha; random colours, and a random top byte in an XRGB one.
SDL_Texture* picture(SDL_Renderer* r, Uint32 format, std::uint32_t seed) {
    SDL_Texture* t = SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STREAMING, TW, TH);
    void* pixels = nullptr;
    int pitch = 0;
    // On failure the result is null or a texture that was never filled; the callers' checks have
    // to notice.
    if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return t;
    for (int y = 0; y < TH; ++y)
        for (int x = 0; x < TW; ++x) {
            std::uint32_t v = next(seed);
            // Diagonal bands six pixels wide that shift by three with each row. In row 0, x 0 to 5
            // is clear, 6 to 11 opaque, 12 to 23 of any alpha, and 24 is clear again.
            const int band = (x + 3 * y) / 6 % 4;
            // Clear pixels keep their random colours, so a blend that let them through would show.
            if (band == 0) v &= 0x00ffffffu;
            if (band == 1) v |= 0xff000000u;
            static_cast<std::uint32_t*>(pixels)[y * (pitch / 4) + x] = v;
        }
    SDL_UnlockTexture(t);
    return t;
}

// One copy to try. Without has_src a null source is passed, meaning the whole texture, and src is
// ignored.
struct CopyCase {
    const char* name;
    bool has_src;
    SDL_Rect src;
    SDL_FRect dst;
    SDL_Rect clip;
};

// Each destination, cut to whole pixels, has the size of the source part that lies inside the
// texture, so none of these copies is scaled. "fractions" asks for 40.9 by 30.5 and gets 40 by 30;
// "asked before the texture" starts at -5,-6 with 20 by 20, of which 15 by 14 remain, the size of
// its destination. A new case must keep to this, or copy() will refuse it.
std::vector<CopyCase> copy_cases() {
    return {
        {"whole", false, {}, {5, 4, TW, TH}, WHOLE},
        {"part", true, {3, 2, 20, 15}, {10, 11, 20, 15}, WHOLE},
        {"fractions", false, {}, {5.7f, 4.2f, TW + 0.9f, TH + 0.5f}, WHOLE},
        {"negative fractions", false, {}, {-3.5f, -0.6f, TW + 0.2f, TH + 0.99f}, WHOLE},
        {"off the left and top", false, {}, {-20, -12, TW, TH}, WHOLE},
        {"off the right and bottom", true, {1, 1, 38, 28}, {40, 30, 38, 28}, WHOLE},
        {"asked past the texture", true, {30, 20, 20, 20}, {7, 8, 10, 10}, WHOLE},
        {"asked before the texture", true, {-5, -6, 20, 20}, {2, 3, 15, 14}, WHOLE},
        {"under a clip", false, {}, {5, 4, TW, TH}, {10, 9, 20, 15}},
        {"clip past the edges", false, {}, {30, 20, TW, TH}, {-10, 10, 100, 100}},
        {"nowhere on the surface", false, {}, {70, 50, TW, TH}, WHOLE},
        {"nothing asked", true, {0, 0, 0, 5}, {4, 4, 0, 5}, WHOLE},
        {"one pixel", true, {39, 29, 1, 1}, {63, 47, 1, 1}, WHOLE},
    };
}

// Colour and alpha mods, red in the low byte.
const std::uint32_t MODS[] = {0xffffffffu, 0x80ffffffu, 0xff4080c0u, 0x3f90ff20u, 0x00ffffffu, 0xfeffffffu, 0xfffffffeu};

// Draws `c` with SDL on `want` and with soft_raster::copy on `got` (both alike before), from one
// texture of `src_format`; whether the copy was taken.
bool both(SDL_Surface* want, SDL_Surface* got, Uint32 src_format, SDL_BlendMode blend, std::uint32_t mod,
          const CopyCase& c, std::uint32_t seed) {
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(want);
    SDL_Texture* t = picture(r, src_format, seed);
    SDL_SetTextureBlendMode(t, blend);
    // SDL takes the mod in separate bytes and copy() takes it packed: 0xff4080c0 is red 0xc0,
    // green 0x80, blue 0x40 and alpha 0xff.
    SDL_SetTextureColorMod(t, Uint8(mod), Uint8(mod >> 8), Uint8(mod >> 16));
    SDL_SetTextureAlphaMod(t, Uint8(mod >> 24));
    SDL_RenderSetClipRect(r, &c.clip);
    SDL_RenderCopyF(r, t, c.has_src ? &c.src : nullptr, &c.dst);
    // SDL queues its drawing; without the flush the surface could still hold the old pattern when
    // it is compared.
    SDL_RenderFlush(r);
    // Taken while the texture is alive, since the source refers to the texture's own pixels.
    const soft_raster::Source s = soft_raster::of_texture(t);
    const bool taken = s && soft_raster::copy(soft_raster::of_surface(got), c.clip, s, c.has_src ? &c.src : nullptr,
                                              c.dst, mod, blend);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    return taken;
}

const Uint32 FORMATS[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};

// Runs 2 surface formats, 2 texture formats, 2 blends, 7 mods and 13 cases, 728 copies in all, and
// checks for each whether copy() takes it as well as what it draws.
TEST(SoftCopy, CopiesGiveSdlsPixels) {
    for (Uint32 format : FORMATS)
        for (Uint32 src_format : FORMATS)
            for (SDL_BlendMode blend : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND})
                for (std::uint32_t mod : MODS)
                    for (const CopyCase& c : copy_cases()) {
                        SDL_Surface* want = patterned(format);
                        SDL_Surface* got = patterned(format);
                        const bool taken = both(want, got, src_format, blend, mod, c, 99);
                        // Blended XRGB pictures and modulated unblended copies are SDL's.
                        const bool expect = blend == SDL_BLENDMODE_NONE ? mod == 0xffffffffu
                                                                        : src_format == SDL_PIXELFORMAT_ARGB8888;
                        const std::string what = std::string(c.name) + " of " + SDL_GetPixelFormatName(src_format) +
                                                 " onto " + SDL_GetPixelFormatName(format) + " blend " +
                                                 std::to_string(int(blend)) + " mod " + std::to_string(mod);
                        EXPECT_EQ(taken, expect) << what;
                        // After a refusal only SDL has drawn, so the two surfaces are not
                        // comparable.
                        if (taken) {
                            EXPECT_EQ(surface_diff(want, got), "") << what;
                        }
                        SDL_FreeSurface(want);
                        SDL_FreeSurface(got);
                    }
}

// Random parts of random pictures at random places (fractions in both the place and the size)
// under random clips.
TEST(SoftCopy, RandomCopiesGiveSdlsPixels) {
    std::uint32_t seed = 2024;
    // Gives 0 to n - 1. All choices come from one seed, so adding or removing a pick changes every
    // later case.
    auto pick = [&](int n) { return int(next(seed) % std::uint32_t(n)); };
    int taken_count = 0;
    for (int k = 0; k < 400; ++k) {
        const Uint32 format = FORMATS[pick(2)];
        const bool argb_src = pick(4) != 0;
        // Only combinations that copy() takes are made: blending needs an ARGB picture, and an
        // unblended copy keeps the white mod set below.
        const SDL_BlendMode blend = argb_src && pick(4) != 0 ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
        std::uint32_t mod = 0xffffffffu;
        if (blend == SDL_BLENDMODE_BLEND && pick(3) != 0) mod = pick(2) ? next(seed) : (next(seed) | 0x00ffffffu);
        CopyCase c{"random", pick(3) != 0, {}, {}, {}};
        c.src = {pick(50) - 5, pick(40) - 5, 1 + pick(TW), 1 + pick(TH)};
        SDL_Rect real{0, 0, TW, TH};
        // Keeps in `real` the part of the source inside the texture, whose size the destination
        // must have. A source wholly outside, such as one at x 42 of a 40 wide texture, is skipped
        // before any surface is made, so nothing is left to free.
        if (c.has_src && !SDL_IntersectRect(&c.src, &real, &real)) continue;
        const float fx = float(pick(8)) / 8, fy = float(pick(8)) / 8;
        // Up to 0.9 is added to the size and cut off again, so the copy stays unscaled. The place
        // gets its fraction in either direction, which tests the cut on both sides of zero.
        c.dst = {float(pick(90) - 30) + (pick(2) ? fx : -fx), float(pick(70) - 25) + (pick(2) ? fy : -fy),
                 float(real.w) + float(pick(10)) / 10, float(real.h) + float(pick(10)) / 10};
        c.clip = pick(3) ? WHOLE : SDL_Rect{pick(70) - 5, pick(50) - 5, pick(60), pick(50)};
        SDL_Surface* want = patterned(format, std::uint32_t(k));
        SDL_Surface* got = patterned(format, std::uint32_t(k));
        const bool taken = both(want, got, argb_src ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888, blend, mod, c,
                                std::uint32_t(k) * 31u);
        EXPECT_TRUE(taken) << k;
        taken_count += taken;
        char what[200];
        // The case number alone cannot rebuild a case, because the picks depend on all those
        // before it, so the message carries every input.
        std::snprintf(what, sizeof what, "case %d: src %d,%d %dx%d (%d) dst %g,%g %gx%g clip %d,%d %dx%d mod %08x blend %d", k,
                      c.src.x, c.src.y, c.src.w, c.src.h, int(c.has_src), double(c.dst.x), double(c.dst.y),
                      double(c.dst.w), double(c.dst.h), c.clip.x, c.clip.y, c.clip.w, c.clip.h, unsigned(mod),
                      int(blend));
        EXPECT_EQ(surface_diff(want, got), "") << what;
        SDL_FreeSurface(want);
        SDL_FreeSurface(got);
    }
    // Skipped cases draw nothing; this keeps the test from passing with few pictures compared.
    EXPECT_GT(taken_count, 300);
}

// Every byte value through the arithmetic: each source alpha and colour against each
// destination value, for a few mods, on both formats.
TEST(SoftCopy, EveryValueBlendsAsSdlBlendsIt) {
    constexpr int N = 256;
    for (Uint32 format : FORMATS)
        for (std::uint32_t mod : {0xffffffffu, 0x7f30a0ffu, 0x01ffffffu}) {
            SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, N, N, 32, format);
            SDL_Surface* got = SDL_CreateRGBSurfaceWithFormat(0, N, N, 32, format);
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(want);
            SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, N, N);
            void* pixels = nullptr;
            int pitch = 0;
            ASSERT_EQ(SDL_LockTexture(t, nullptr, &pixels, &pitch), 0);
            // Alpha is the row and red the column, green runs against red, and blue takes all 256
            // values in an order of its own. At x 10, y 128 the pixel is alpha 128, red 10, green
            // 245, blue 70.
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x)
                    static_cast<std::uint32_t*>(pixels)[y * (pitch / 4) + x] =
                        std::uint32_t(y) << 24 | std::uint32_t(x) << 16 | std::uint32_t(255 - x) << 8 | std::uint32_t(x * 7 & 255);
            SDL_UnlockTexture(t);
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            SDL_SetTextureColorMod(t, Uint8(mod), Uint8(mod >> 8), Uint8(mod >> 16));
            SDL_SetTextureAlphaMod(t, Uint8(mod >> 24));
            const soft_raster::Source s = soft_raster::of_texture(t);
            ASSERT_TRUE(s);
            long bad = 0;
            // 52 grey levels from 0 to 255. Both surfaces are refilled each time because a copy
            // blends onto what is there. The top byte varies on its own: for v 5 and i 3 the pixel
            // is 0x36050505. Flat indexing needs rows without padding.
            for (int v = 0; v < N; v += 5) {
                for (SDL_Surface* surface : {want, got})
                    for (int i = 0; i < N * N; ++i)
                        static_cast<std::uint32_t*>(surface->pixels)[i] =
                            std::uint32_t(v) * 0x01010101u ^ std::uint32_t(i % 7) * 0x11000000u;
                SDL_RenderCopyF(r, t, nullptr, nullptr);
                SDL_RenderFlush(r);
                const SDL_FRect all{0, 0, N, N};
                ASSERT_TRUE(soft_raster::copy(soft_raster::of_surface(got), {0, 0, N, N}, s, nullptr, all, mod,
                                              SDL_BLENDMODE_BLEND));
                // Counts grey levels with at least one wrong byte, not wrong pixels.
                bad += std::memcmp(want->pixels, got->pixels, std::size_t(N) * N * 4) != 0;
            }
            EXPECT_EQ(bad, 0) << SDL_GetPixelFormatName(format) << " mod " << mod;
            SDL_DestroyTexture(t);
            SDL_DestroyRenderer(r);
            SDL_FreeSurface(want);
            SDL_FreeSurface(got);
        }
}

TEST(SoftCopy, LeavesToSdlWhatItCannotCopyAsSdlDoes) {
    SDL_Surface* s = patterned(SDL_PIXELFORMAT_RGB888);
    SDL_Surface* before = patterned(SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    SDL_Texture* t = picture(r, SDL_PIXELFORMAT_ARGB8888, 5);
    const soft_raster::Source src = soft_raster::of_texture(t);
    const soft_raster::Target target = soft_raster::of_surface(s);
    ASSERT_TRUE(src);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::uint32_t white = 0xffffffffu;
    // Scaled (also by a cut that leaves a pixel less), flipped by a negative size, odd numbers.
    for (const SDL_FRect& d : {SDL_FRect{0, 0, TW * 2, TH}, SDL_FRect{0, 0, TW - 0.5f, TH}, SDL_FRect{0, 0, TW, TH + 1},
                               SDL_FRect{40, 0, -TW, TH}, SDL_FRect{nan, 0, TW, TH}, SDL_FRect{0, 0, inf, TH},
                               SDL_FRect{3e9f, 0, TW, TH}})
        EXPECT_FALSE(soft_raster::copy(target, WHOLE, src, nullptr, d, white, SDL_BLENDMODE_BLEND));
    // A destination that would be accepted, so the blend mode or the mod must be what causes the
    // refusals below.
    const SDL_FRect d{0, 0, TW, TH};
    for (SDL_BlendMode other : {SDL_BLENDMODE_ADD, SDL_BLENDMODE_MOD, SDL_BLENDMODE_MUL})
        EXPECT_FALSE(soft_raster::copy(target, WHOLE, src, nullptr, d, white, other));
    EXPECT_FALSE(soft_raster::copy(target, WHOLE, src, nullptr, d, 0x80ffffffu, SDL_BLENDMODE_NONE));
    // The texture's content is read where SDL keeps it: not from static textures or render targets.
    SDL_Texture* fixed = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    SDL_Texture* target_tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    SDL_Texture* bgr = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, 8, 8);
    EXPECT_FALSE(soft_raster::of_texture(fixed));
    EXPECT_FALSE(soft_raster::of_texture(target_tex));
    EXPECT_FALSE(soft_raster::of_texture(bgr));
    EXPECT_FALSE(soft_raster::of_texture(nullptr));
    // A refused copy is drawn by SDL afterwards, so pixels already written here would be blended
    // twice.
    EXPECT_EQ(surface_diff(s, before), "");
    // This also frees the textures made on the renderer.
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    SDL_FreeSurface(before);
}

// The pixels are read where SDL keeps them, so a texture updated after it was made is copied
// as it is now.
TEST(SoftCopy, CopiesWhatTheTextureHoldsNow) {
    for (SDL_BlendMode blend : {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND}) {
        SDL_Surface* want = patterned(SDL_PIXELFORMAT_RGB888);
        SDL_Surface* got = patterned(SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(want);
        SDL_Texture* t = picture(r, SDL_PIXELFORMAT_ARGB8888, 3);
        SDL_SetTextureBlendMode(t, blend);
        // An unblended copy with a mod is refused, so that round stays white.
        const std::uint32_t mod = blend == SDL_BLENDMODE_NONE ? 0xffffffffu : 0xa0ffffffu;
        SDL_SetTextureAlphaMod(t, Uint8(mod >> 24));
        std::vector<std::uint32_t> fresh(std::size_t(TW) * TH);
        std::uint32_t seed = 77;
        for (std::uint32_t& p : fresh) p = next(seed);
        ASSERT_EQ(SDL_UpdateTexture(t, nullptr, fresh.data(), TW * 4), 0);
        const SDL_FRect d{3, 5, TW, TH};
        SDL_RenderCopyF(r, t, nullptr, &d);
        SDL_RenderFlush(r);
        // Taken after the update; the test says nothing about a source taken before it.
        const soft_raster::Source now = soft_raster::of_texture(t);
        ASSERT_TRUE(now);
        EXPECT_TRUE(soft_raster::copy(soft_raster::of_surface(got), WHOLE, now, nullptr, d, mod, blend));
        EXPECT_EQ(surface_diff(want, got), "") << int(blend);
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(want);
        SDL_FreeSurface(got);
    }
}

class SoftCopyWindow : public RenderFixture {};

// On the headless window, with the renderer's own textures: frames drawn through the fast path,
// whole and kept, end with the pixels SDL gives.
TEST_F(SoftCopyWindow, KeptFramesOnTheWindowGiveSdlsPixels) {
    // Without the fast path both frames would be SDL's and the comparison would prove nothing.
    ASSERT_TRUE(soft_raster::of_window(renderer.sdl()));
    // The ground is read from column 20 over the window's width, so it has to be wider than the
    // window by at least 20.
    Image sprite(TW, TH), ground(3 * W / 2, H);
    std::uint32_t seed = 11;
    for (int i = 0; i < TW * TH; ++i) sprite.data()[i] = (i / 7) % 3 == 0 ? next(seed) & 0x00ffffffu : next(seed);
    for (int i = 0; i < ground.width() * ground.height(); ++i) ground.data()[i] = next(seed) | 0xff000000u;
    const TexturePtr tex = renderer.create_texture(sprite);
    const TexturePtr solid = renderer.create_opaque_texture(ground, false);
    const TexturePtr target = renderer.create_target(8, 8);
    ASSERT_TRUE(tex && solid && target);
    ASSERT_TRUE(soft_raster::of_texture(tex->sdl()));
    ASSERT_TRUE(soft_raster::of_texture(solid->sdl()));
    EXPECT_FALSE(soft_raster::of_texture(target->sdl()));
    // Records one frame and replays it on the window. The caller owns the list because a later
    // frame passes it as `previous`, which must describe what the window shows at that moment.
    auto frame = [&](bool soft, float shift, const DrawList* previous, DrawList& list) {
        list.clear();
        list.set_soft_raster(soft);
        list.set_screen(W, H);
        const SDL_Rect part{20, 0, W, H};
        list.copy(*solid, 0xffffffffu, SDL_BLENDMODE_NONE, &part, SDL_FRect{-0.5f, 0, W, H}, 0, SDL_FLIP_NONE);
        int k = 0;
        for (std::uint32_t mod : MODS) {
            // Every second sprite moves with the shift: the one at x 35 goes to 36.5, drawn at 36,
            // while its neighbours stay and overlap it.
            const SDL_FRect d{float(10 + 25 * k) + shift * float(k % 2), float(5 + 9 * k) + 0.25f, TW, TH};
            list.copy(*tex, mod, SDL_BLENDMODE_BLEND, nullptr, d, 0, SDL_FLIP_NONE);
            ++k;
        }
        const SDL_Rect clip{30, 20, 100, 60};
        list.set_clip(&clip);
        list.copy(*tex, 0xc0ffffffu, SDL_BLENDMODE_BLEND, nullptr, SDL_FRect{100 + shift, 40, TW, TH}, 0, SDL_FLIP_NONE);
        list.copy(*tex, 0xffffffffu, SDL_BLENDMODE_NONE, nullptr, SDL_FRect{20, 70, TW, TH}, 0, SDL_FLIP_NONE);
        // Scaled and turned: SDL's.
        list.copy(*tex, 0xffffffffu, SDL_BLENDMODE_BLEND, nullptr, SDL_FRect{60, 30, TW * 1.5f, TH}, 0, SDL_FLIP_NONE);
        // These two overlap earlier copies, so the picture is right only if SDL's drawing and the
        // direct writes land in the order of the list.
        list.copy(*tex, 0xffffffffu, SDL_BLENDMODE_BLEND, nullptr, SDL_FRect{90, 60, TW, TH}, 30, SDL_FLIP_NONE);
        list.set_clip(nullptr);
        list.replay(renderer.sdl(), previous, 0xff302010u, W, H);
        return renderer.read_pixels();
    };
    auto same = [&](const Image& a, const Image& b) {
        long differing = 0;
        for (int i = 0; i < W * H; ++i) differing += a.data()[i] != b.data()[i];
        return differing;
    };
    DrawList sdl_a, sdl_b, soft_a, soft_b;
    // The soft frame is drawn last and is what the window shows when the next SDL frame is kept
    // from sdl_a; that holds because the two are equal.
    const Image sdl = frame(false, 0, nullptr, sdl_a), soft = frame(true, 0, nullptr, soft_a);
    EXPECT_EQ(same(sdl, soft), 0);
    // A frame kept from the last one where some copies moved by a pixel and a half.
    const Image sdl_kept = frame(false, 1.5f, &sdl_a, sdl_b);
    // Redraws the first frame whole, since the window now shows the shifted one and soft_a must
    // match it before a frame is kept from it.
    frame(true, 0, nullptr, soft_a);
    const Image soft_kept = frame(true, 1.5f, &soft_a, soft_b);
    EXPECT_EQ(same(sdl_kept, soft_kept), 0);
}

}  // namespace
}  // namespace eng::test

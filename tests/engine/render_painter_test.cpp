/*
 * Checks what the painter puts on screen by drawing a scene, reading the frame back and looking at
 * its pixels. Simple draws are probed at a few points against colours worked out by hand; where
 * two routes must agree, such as an opaque texture and its blended twin, or a panned frame and one
 * drawn whole, the images are compared pixel for pixel. Use of the caches is judged from
 * painter->stats(), read before and after a draw. Transform, modulate and clip stay set from one
 * draw to the next, so loops over cases have to set them again or put them back.
 */
#include <functional>

#include "render_fixture.h"

namespace eng::test {
namespace {

class PainterTest : public RenderFixture {};

// One rectangle in local coordinates and the pixels it must cover. For "mirror x", local x 5 to 15
// maps to 100 - 15 = 85 up to 95, and y moves by 10 to 15. For "quarter turn", local (x, y) goes
// to (100 - y, 50 + x), so 20 x 10 becomes 10 wide and 20 high at (90, 50).
struct RectCase {
    const char* name;
    Transform2D transform;
    Rect2 local;
    SDL_Rect expected;  // screen pixels
};

TEST_F(PainterTest, FilledRectLandsWhereTheTransformSays) {
    const RectCase cases[] = {
        {"translation", Transform2D::translation({30, 20}), {5, 5, 10, 8}, {35, 25, 10, 8}},
        {"scale", Transform2D::make({10, 10}, 0, {2, 3}), {5, 5, 10, 8}, {20, 25, 20, 24}},
        {"mirror x", Transform2D::make({100, 10}, 0, {-1, 1}), {5, 5, 10, 8}, {85, 15, 10, 8}},
        {"mirror y, scaled", Transform2D::make({50, 100}, 0, {2, -2}), {0, 0, 10, 10}, {50, 80, 20, 20}},
        {"quarter turn", Transform2D::make({100, 50}, PI / 2, {1, 1}), {0, 0, 20, 10}, {90, 50, 10, 20}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.begin_frame(Color::black());
        painter->set_transform(c.transform);
        painter->rect(c.local, Color::rgb8(255, 0, 0));
        Image img = renderer.read_pixels();
        const SDL_Rect& e = c.expected;
        // Inside at every corner, outside one pixel past each edge.
        EXPECT_TRUE(near_rgb(img, e.x + 1, e.y + 1, {255, 0, 0, 255}));
        EXPECT_TRUE(near_rgb(img, e.x + e.w - 2, e.y + e.h - 2, {255, 0, 0, 255}));
        // The outside probes skip the pixel that touches the edge: the last painted column is e.x
        // + e.w - 1 and the probe on that side is e.x + e.w + 1. An edge that rounds one pixel
        // outwards still passes.
        EXPECT_TRUE(near_rgb(img, e.x - 2, e.y + e.h / 2, {0, 0, 0, 255}));
        EXPECT_TRUE(near_rgb(img, e.x + e.w + 1, e.y + e.h / 2, {0, 0, 0, 255}));
        EXPECT_TRUE(near_rgb(img, e.x + e.w / 2, e.y - 2, {0, 0, 0, 255}));
        EXPECT_TRUE(near_rgb(img, e.x + e.w / 2, e.y + e.h + 1, {0, 0, 0, 255}));
    }
}

TEST_F(PainterTest, TintMultipliesColourAndReusesTheCachedCopy) {
    // Modulate and the draw's own tint multiply channel by channel: (0.5, 1, 1) by (1, 0.5, 0.25)
    // gives (0.5, 0.5, 0.25), which turns (200, 100, 240) into (100, 50, 60).
    TexturePtr tex = solid(16, 16, Color::rgb8(200, 100, 240));
    painter->set_modulate(Color(0.5f, 1, 1, 1));
    painter->texture(*tex, {10, 10}, Color(1, 0.5f, 0.25f, 1));
    Image img = renderer.read_pixels();
    EXPECT_TRUE(near_rgb(img, 18, 18, {100, 50, 60, 255}));
    // Half alpha over black halves it again.
    painter->set_modulate(Color::white());
    painter->texture(*tex, {40, 10}, Color(1, 1, 1, 0.5f));
    EXPECT_TRUE(near_rgb(renderer.read_pixels(), 48, 18, {100, 50, 120, 255}));

    const PainterStats before = painter->stats();
    // The tint is the one used just above, but the place is new. Five hits and no new copy show
    // that position plays no part in finding a cached copy.
    for (int i = 0; i < 5; ++i) painter->texture(*tex, {70, 10}, Color(1, 1, 1, 0.5f));
    const PainterStats after = painter->stats();
    EXPECT_EQ(after.tint_copies_made, before.tint_copies_made);
    EXPECT_EQ(after.tint_cache_hits, before.tint_cache_hits + 5);

    // Copies of a freed texture go when the next copy is made.
    const std::size_t held = after.tint_cache_size;
    // The size has to be noted before this reset. The freed texture had at least two tinted
    // copies; once the other texture's copy is made, that one must be the only entry left.
    tex.reset();
    TexturePtr other = solid(8, 8, Color::white());
    painter->texture(*other, {0, 0}, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(painter->stats().tint_cache_size, 1u);
    EXPECT_GE(held, 2u);
}

TEST_F(PainterTest, TintCacheStaysWithinItsLimit) {
    painter->set_tint_cache_limits(4, 1u << 20);
    TexturePtr tex = solid(8, 8, Color::white());
    // Each pass has a different red factor, from 0 to 0.95, so twenty different copies are asked
    // for and none of the tints is plain white. Exactly four left at the end means that older
    // copies were dropped and that the count was the limit that applied.
    for (int i = 0; i < 20; ++i) painter->texture(*tex, {0, 0}, Color(float(i) / 20.0f, 1, 1, 1));
    EXPECT_EQ(painter->stats().tint_cache_size, 4u);
}

TEST_F(PainterTest, ModulateAboveOneBrightensPastThePicture) {
    TexturePtr tex = solid(16, 16, Color::rgb8(100, 100, 100));
    painter->texture(*tex, {10, 10});
    painter->set_modulate(Color(1.5f, 1.5f, 1.5f, 1));
    painter->texture(*tex, {40, 10});
    painter->set_modulate(Color::white());
    // Each channel has its own factor, one above, one at and one below 1, so 100 becomes 160, 100
    // and 50. Neither the modulate nor the tint may be cut to 1 before the multiplication.
    painter->texture(*tex, {70, 10}, Color(1.6f, 1, 0.5f, 1));
    Image img = renderer.read_pixels();
    EXPECT_TRUE(near_rgb(img, 18, 18, {100, 100, 100, 255}));
    EXPECT_TRUE(near_rgb(img, 48, 18, {150, 150, 150, 255}));
    EXPECT_TRUE(near_rgb(img, 78, 18, {160, 100, 50, 255}));
}

// Right half blue, left half red with a green top: shows which way the picture faces.
Image two_tone() {
    // The picture starts all red and the loop repaints everything but the lower left quarter. So
    // pixel (2, 5) is red, (2, 4) is green and anything from column 10 on is blue, which tells a
    // horizontal flip from a vertical one.
    Image img(20, 10, Color::rgb8(255, 0, 0));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            if (x >= 10) img.set_pixel(x, y, Color::rgb8(0, 0, 255));
            else if (y < 5) img.set_pixel(x, y, Color::rgb8(0, 255, 0));
    return img;
}

TEST_F(PainterTest, MirroringAndSourceRegionsPickTheRightPixels) {
    TexturePtr tex = renderer.create_texture(two_tone());
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct Case {
        const char* name;
        Transform2D transform;
        bool flip_h;
        Color tint;
        SDL_Point probe;  // where the picture's left half should show...
        Rgba expected;    // ...and in which colour
    };
    // Under the plain translation, screen (52, 55) is picture pixel (2, 5), red. Mirrored from x =
    // 70, the same point falls in column 17, blue, and flip_h on top brings it back to column 2.
    // In the quarter turns local x is 80 - screen y and local y is 70 - screen x: (62, 77) lands
    // in pixel (2, 7), red, and (67, 77) in (2, 2), green.
    const Case cases[] = {
        {"plain", Transform2D::translation({50, 50}), false, Color::white(), {52, 55}, red},
        {"flip flag", Transform2D::translation({50, 50}), true, Color::white(), {52, 55}, blue},
        {"mirrored transform", Transform2D::make({70, 50}, 0, {-1, 1}), false, Color::white(), {52, 55}, blue},
        {"mirror twice", Transform2D::make({70, 50}, 0, {-1, 1}), true, Color::white(), {52, 55}, red},
        {"flip with tint", Transform2D::translation({50, 50}), true, Color(1, 1, 1, 0.5f), {52, 55}, {0, 0, 128, 255}},
        {"half turn", Transform2D::make({70, 60}, PI, {1, 1}), false, Color::white(), {52, 55}, blue},
        // Local x runs up the screen from (70, 80) and local y to the left: the red and
        // green half is at the bottom, green on the right.
        {"mirrored quarter turn", Transform2D::make({70, 80}, PI / 2, {-1, 1}), false, Color::white(), {62, 77}, red},
        {"mirrored quarter turn, green", Transform2D::make({70, 80}, PI / 2, {-1, 1}), false, Color::white(), {67, 77}, {0, 255, 0, 255}},
        {"mirrored quarter turn, top", Transform2D::make({70, 80}, PI / 2, {-1, 1}), false, Color::white(), {65, 63}, blue},
        {"tinted quarter turn", Transform2D::make({70, 80}, PI / 2, {-1, 1}), true, Color(0.5f, 1, 1, 1), {62, 63}, {128, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        renderer.begin_frame(Color::black());
        painter->set_transform(c.transform);
        painter->texture_rect(*tex, {0, 0, 20, 10}, nullptr, c.flip_h, false, c.tint);
        Image img = renderer.read_pixels();
        EXPECT_TRUE(near_rgb(img, c.probe.x, c.probe.y, c.expected, 4));
    }

    // Only the blue half, stretched over the whole rect, then the same mirrored.
    painter->set_transform(Transform2D());
    renderer.begin_frame(Color::black());
    Rect2 right_half(10, 0, 10, 10);
    // The region is stretched four times across, so screen column 2 shows source column 10 and
    // column 37 shows column 19, the first and last of the region. Any red or green at the probes
    // would mean that the left half got in. The second draw swaps the two ends, and its 0.99 alpha
    // darkens blue only to about 252, within the tolerance of 4.
    painter->texture_rect(*tex, {0, 0, 40, 20}, &right_half);
    painter->texture_rect(*tex, {0, 30, 40, 20}, &right_half, true, false, Color(1, 1, 1, 0.99f));
    Image img = renderer.read_pixels();
    EXPECT_TRUE(near_rgb(img, 2, 10, blue, 4));
    EXPECT_TRUE(near_rgb(img, 37, 10, blue, 4));
    EXPECT_TRUE(near_rgb(img, 2, 40, blue, 4));
    EXPECT_TRUE(near_rgb(img, 37, 40, blue, 4));
}

TEST_F(PainterTest, OpaquePicturesDrawAsTheirBlendedTwinsDo) {
    // Every pixel different, so a wrong row, shift or channel order shows.
    Image pic(64, 40);
    // x * 4 ends at 252 and y * 6 at 234, so neither spills into the next byte, and together they
    // give each pixel a value of its own. The third channel can reach 63 * 7 + 39 * 3 = 558 and is
    // masked to one byte for that reason.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            pic.data()[std::size_t(y) * 64 + std::size_t(x)] =
                0xff000000u | std::uint32_t(x * 4) | (std::uint32_t(y * 6) << 8) | (std::uint32_t((x * 7 + y * 3) & 0xff) << 16);
    TexturePtr twin = renderer.create_texture(pic);
    TexturePtr opaque = renderer.create_opaque_texture(pic, true);
    // ASSERT rather than EXPECT, because the lines below dereference both textures and the test
    // has to stop here if either is null.
    ASSERT_TRUE(twin && opaque);
    EXPECT_FALSE(twin->opaque());
    EXPECT_TRUE(opaque->opaque());
    // Made without alpha in the window's own format, so SDL copies it as plain rows.
    Uint32 format = 0;
    SDL_QueryTexture(opaque->sdl(), &format, nullptr, nullptr, nullptr);
    EXPECT_EQ(format, SDL_GetWindowSurface(renderer.window())->format->format);
    EXPECT_FALSE(SDL_ISPIXELFORMAT_ALPHA(format));
    TexturePtr under = renderer.create_texture(two_tone());

    struct Case {
        const char* name;
        Transform2D transform;
        Rect2 dest;
        bool flip_h;
        Color tint;
        bool clip;
    };
    // Each case changes one thing about the draw, or two together, such as scaling with a clip. At
    // (-20, -15) the first visible pixel is (20, 15) of the picture, so copying has to start part
    // way into both the rows and the columns.
    const Case cases[] = {
        {"plain", Transform2D::translation({30, 20}), {0, 0, 64, 40}, false, Color::white(), false},
        {"past the top left", Transform2D::translation({-20, -15}), {0, 0, 64, 40}, false, Color::white(), false},
        {"past the bottom right", Transform2D::translation({170, 100}), {0, 0, 64, 40}, false, Color::white(), false},
        {"clipped", Transform2D::translation({30, 20}), {0, 0, 64, 40}, false, Color::white(), true},
        {"scaled", Transform2D::translation({10, 10}), {0, 0, 150, 90}, false, Color::white(), false},
        {"scaled, clipped", Transform2D::translation({10, 10}), {0, 0, 150, 90}, false, Color::white(), true},
        {"mirrored", Transform2D::translation({30, 20}), {0, 0, 64, 40}, true, Color::white(), false},
        {"tinted", Transform2D::translation({30, 20}), {0, 0, 64, 40}, false, Color(0.5f, 1, 0.8f, 1), false},
        {"brightened", Transform2D::translation({30, 20}), {0, 0, 64, 40}, false, Color(1.5f, 1.5f, 1.5f, 1), false},
        {"see-through", Transform2D::translation({30, 20}), {0, 0, 64, 40}, false, Color(1, 1, 1, 0.5f), false},
        {"turned", Transform2D::make({90, 60}, 0.3f, {1, 1}), {-32, -20, 64, 40}, false, Color::white(), false},
        {"quarter turn", Transform2D::make({90, 60}, PI / 2, {1, 1}), {-32, -20, 64, 40}, false, Color::white(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Draws the same scene three times and returns the last shot, so the comparison sees the
        // picture after any scaled copy has been made, not the first draw of a new size.
        auto draw = [&](const Texture& tex) {
            Image shot;
            for (int i = 0; i < 3; ++i) {  // scaled copies are made once a size is asked for again
                renderer.begin_frame(Color::black());
                painter->clear_clip();
                // The case before may have left its transform set, so the clip and the transform
                // are both cleared before the backdrop is drawn over the whole window. The
                // backdrop has several colours, so a picture that blends with it differently shows
                // up in the comparison.
                painter->set_transform(Transform2D());
                painter->texture_rect(*under, {0, 0, float(W), float(H)});
                if (c.clip) painter->set_clip({25, 15, 90, 50});
                painter->set_transform(c.transform);
                painter->texture_rect(tex, c.dest, nullptr, c.flip_h, false, c.tint);
                painter->clear_clip();
                shot = renderer.read_pixels();
            }
            return shot;
        };
        // Both textures come from the same pixels, so the shots must match exactly. There is no
        // tolerance: one channel off by one in one pixel fails the case.
        const Image want = draw(*twin), got = draw(*opaque);
        int differ = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) differ += want.data()[std::size_t(y) * W + x] != got.data()[std::size_t(y) * W + x];
        EXPECT_EQ(differ, 0);
    }
}

// A cloud-sized picture whose visible pixels sit off centre in a wide clear margin: one blob,
// or two with a clear gap between. Soft at the edges, inside each row is one colour (as a
// cloud's); `streaked` gives every column a colour of its own.
Image margined_picture(bool two = false, bool streaked = false) {
    Image img(120, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
            // d is the squared distance to the nearest blob's centre, measured in radii: 0 at the
            // centre and 1 on the rim. The starting value of 2 counts as outside.
            float d = 2;
            // A single blob spans columns 12 to 68 of the 120. Two blobs span about 6 to 50 and 66
            // to 110, which leaves a clear gap in the middle. Both kinds lie between rows 18 and
            // 50 of the 60.
            for (float cx : two ? std::vector<float>{28, 88} : std::vector<float>{40}) {
                const float dx = (x - cx) / (two ? 22.0f : 28.0f), dy = (y - 34.0f) / 16.0f;
                d = std::min(d, dx * dx + dy * dy);
            }
            // Alpha is (1 - d) * 1024 capped at 255, so it is full up to d of about 0.75 and fades
            // over the rest: d = 0.9 gives 102. Pixels at d = 1 or beyond are not written and keep
            // the value the new image started with.
            if (d < 1)
                img.data()[std::size_t(y) * 120 + std::size_t(x)] =
                    std::uint32_t(40 + y) | (std::uint32_t(streaked ? 90 + x : 90 + (y * 3) % 50) << 8) | (200u << 16) |
                    (std::uint32_t(std::min(255.0f, (1 - d) * 1024)) << 24);
        }
    return img;
}

// Starts a window of 640 x 320, in which the 523 x 262 cloud copy fits whole when centred at (300,
// 150), and adds a helper that draws a kept frame and one that counts differing pixels.
class WidePainterTest : public RenderFixture {
protected:
    static constexpr int WW = 640, WH = 320;
    void SetUp() override { start(WW, WH); }

    // A kept frame of a backdrop and one picture, drawn as a particle (`quads`) or as a picture
    // at the same whole pixels, in a world moved by `origin` (`dx` further than the last frame).
    DrawList::Outcome frame(const Texture& under, const Texture& tex, Vec2 centre, Vec2 half, bool flip_h, bool flip_v,
                            Color tint, bool quads, Vec2 origin = {}, int dx = 0) {
        renderer.begin_frame(Color::black(), false);
        painter->begin_kept_frame();
        painter->set_transform(Transform2D::translation(origin));
        painter->set_modulate(Color::white());
        // The backdrop reaches 40 pixels past the window on every side, so it still covers the
        // window when origin moves the world, by up to 9 pixels in these tests.
        painter->texture_rect(under, {-40, -40, float(WW + 80), float(WH + 80)});
        if (quads) {
            // Flips are passed as negative half extents here and as flags in the texture_rect
            // branch. A half of (-150, 75) stands for the same picture mirrored left to right.
            const TexturedQuad q{centre, {flip_h ? -half.x : half.x, flip_v ? -half.y : half.y}, 0, tint};
            painter->texture_quads(tex, &q, 1);
        } else {
            painter->texture_rect(tex, Rect2(centre - half, half * 2.0f), nullptr, flip_h, flip_v, tint);
        }
        // dx is the shift since the last kept frame, while origin is the world's whole offset, so
        // a caller that pans has to change both by the same amount. The vertical shift is fixed at
        // 0: this helper covers sideways pans only.
        return painter->end_kept_frame(Color::black(), false, dx, 0);
    }
    // Counts pixels that differ at all, in any channel. The loop runs over the size of a and uses
    // the same index in b, so b must hold at least as many pixels.
    static long differing(const Image& a, const Image& b) {
        long n = 0;
        for (std::size_t i = 0; i < std::size_t(a.width()) * a.height(); ++i) n += a.data()[i] != b.data()[i];
        return n;
    }
};

TEST_F(WidePainterTest, ParticlesCopiesCutToTheirVisiblePixelsDrawWhatTheWholeCopiesDraw) {
    TexturePtr under = renderer.create_texture(two_tone());
    TexturePtr margined = renderer.create_texture(margined_picture());
    TexturePtr two = renderer.create_texture(margined_picture(true));
    TexturePtr streaked = renderer.create_texture(margined_picture(false, true));
    struct Case {
        const char* name;
        const Texture* tex;
        Vec2 centre, half;  // whole pixels
        bool flip_h, flip_v;
        int alpha;  // a fade level: a multiple of 16, or 255
    };
    // Only a raw pointer is kept, so the texture has to stay owned elsewhere for as long as the
    // cases are in use.
    const Texture* cloud = painter->builtin(BuiltinTexture::CLOUD).get();
    const Case cases[] = {
        {"the cloud", cloud, {300, 150}, {261.5f, 131}, false, false, 255},
        {"the cloud, fading", cloud, {300, 150}, {261.5f, 131}, false, false, 128},
        {"the cloud, faint", cloud, {300, 150}, {261.5f, 131}, false, false, 16},
        {"the cloud, mirrored", cloud, {300, 150}, {192, 96}, true, false, 224},
        {"the cloud upside down, past the edge", cloud, {80, 290}, {192, 96}, false, true, 255},
        {"off centre", margined.get(), {320, 160}, {150, 75}, false, false, 255},
        {"off centre, mirrored both ways", margined.get(), {320, 160}, {150, 75}, true, true, 96},
        {"two blobs and a gap", two.get(), {320, 160}, {150, 75}, false, false, 255},
        {"a colour to each column", streaked.get(), {320, 160}, {150, 75}, false, false, 255},
    };
    for (const Case& c : cases) {
        // Nine cases, six offsets and two origins make 108 comparisons of six frames each, 648
        // frames in all. Another case adds 72 frames to the run.
        for (const Vec2 at : {Vec2{0, 0}, Vec2{1, 0}, Vec2{7, 3}, Vec2{15, 0}, Vec2{16, 0}, Vec2{-23, 0}}) {
            for (const Vec2 origin : {Vec2{0, 0}, Vec2{5, 0}}) {
                SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(at.x)) + " from " + std::to_string(int(origin.x)));
                const Color tint(1, 1, 1, float(c.alpha) / 255.0f);
                auto draw = [&](bool quads) {
                    for (int i = 0; i < 3; ++i) {  // scaled copies are made once a size is asked for again
                        // Dropping the kept frame forces a real draw on each pass. An unchanged
                        // kept frame redraws no rectangles, as the next test expects, and the
                        // repeats would then not ask for the size again.
                        painter->drop_kept_frame();
                        frame(*under, *c.tex, c.centre + at, c.half, c.flip_h, c.flip_v, tint, quads, origin);
                    }
                    return renderer.read_pixels();
                };
                // C++ leaves open which of the two arguments is evaluated first, so draw must not
                // depend on what the other call left behind. It drops the kept frame before each
                // of its frames.
                EXPECT_EQ(differing(draw(false), draw(true)), 0);
            }
        }
    }
}

TEST_F(WidePainterTest, AParticleMovingAPixelRedrawsOnlyTheBoxItShowsIn) {
    TexturePtr under = renderer.create_texture(two_tone());
    TexturePtr margined = renderer.create_texture(margined_picture());
    // Drawn at 2.5 times: its visible pixels are about 140 x 80 of the 300 x 150.
    auto move_to = [&](float x) { return frame(*under, *margined, {x, 160}, {150, 75}, false, false, Color::white(), true); };
    // The repeats let the scaled copy come into use. After them an unchanged frame must redraw
    // nothing, which makes the next move the only cause of the work measured.
    for (int i = 0; i < 3; ++i) move_to(320);
    EXPECT_EQ(move_to(320).rects, 0);
    const DrawList::Outcome moved = move_to(321);
    EXPECT_FALSE(moved.full);
    EXPECT_GT(moved.pixels, 0);
    // The visible part, 56 x 32 at 2.5 times, is 140 x 80, and a move of one pixel adds one
    // column. The bound of 13,500 leaves some room above that and is still far below the 45,000
    // pixels of the whole picture.
    EXPECT_LE(moved.pixels, 150LL * 90);
}

TEST_F(WidePainterTest, ADriftingCloudRedrawsItsVisibleBoxAndAPanMovesIt) {
    TexturePtr under = renderer.create_texture(two_tone());
    const Texture& cloud = *painter->builtin(BuiltinTexture::CLOUD);
    const Vec2 half{261.5f, 131};  // its copy is 523 x 262 (the island's nearer cloud)
    const Color tint(1, 1, 1, 224 / 255.0f);
    auto drift = [&](float x, Vec2 origin = {}, int dx = 0) {
        return frame(*under, cloud, {x, 160}, half, false, false, tint, true, origin, dx);
    };
    for (int i = 0; i < 3; ++i) drift(300);
    EXPECT_EQ(drift(300).rects, 0);
    for (int x = 301; x <= 320; ++x) {
        SCOPED_TRACE(x);
        const DrawList::Outcome out = drift(float(x) + 0.3f);
        EXPECT_FALSE(out.full);
        // Its visible pixels' box is about 430 x 220 of the 523 x 262.
        EXPECT_LE(out.pixels, 440LL * 230);
        // The kept result has to be read before the frame is dropped and drawn whole for
        // comparison. That whole draw is itself a kept frame, so the next step starts from the
        // right picture at this x.
        const Image kept = renderer.read_pixels();
        painter->drop_kept_frame();
        drift(float(x) + 0.3f);
        EXPECT_EQ(differing(kept, renderer.read_pixels()), 0);
    }

    // The world moved 9 pixels left, the cloud with it: only the uncovered strip is drawn.
    drift(320.3f);
    // The cloud's x is the same as before; only the world offset changes, and dx reports that same
    // change. The allowed work is 9 x 320 = 2,880 pixels, where redrawing the cloud's box would
    // take tens of thousands.
    const DrawList::Outcome panned = drift(320.3f, {-9, 0}, -9);
    EXPECT_TRUE(panned.moved);
    EXPECT_LE(panned.pixels, 9LL * WH);
    const Image kept = renderer.read_pixels();
    painter->drop_kept_frame();
    // The offset stays at -9 but dx is left at 0, since there is no earlier frame to shift after
    // the drop.
    drift(320.3f, {-9, 0});
    EXPECT_EQ(differing(kept, renderer.read_pixels()), 0);
}

TEST_F(PainterTest, SteadyScaledDrawsUseOneCachedCopyAndTweensMakeNone) {
    TexturePtr tex = renderer.create_texture(two_tone());
    const Rect2 dest(10, 10, 40, 20);  // twice the picture
    auto draw = [&] {
        renderer.begin_frame(Color::black());
        painter->texture_rect(*tex, dest);
        return renderer.read_pixels();
    };
    const auto made0 = painter->stats().tint_copies_made;
    Image first = draw();
    EXPECT_EQ(painter->stats().tint_copies_made, made0);  // one-off sizes stay uncached
    Image second = draw();
    Image third = draw();
    EXPECT_EQ(painter->stats().tint_copies_made, made0 + 1);
    // All three frames must show the same picture, though the first is drawn before a copy exists.
    // At twice the size, (14, 26) is source pixel (2, 8), red, (14, 13) is (2, 1), green, and (45,
    // 20) is (17, 5), blue. Column 52 lies past the right edge at 50.
    for (const Image* img : {&first, &second, &third}) {
        EXPECT_TRUE(near_rgb(*img, 14, 26, {255, 0, 0, 255}, 4));
        EXPECT_TRUE(near_rgb(*img, 14, 13, {0, 255, 0, 255}, 4));
        EXPECT_TRUE(near_rgb(*img, 45, 20, {0, 0, 255, 255}, 4));
        EXPECT_TRUE(near_rgb(*img, 52, 20, {0, 0, 0, 255}));
    }

    const auto made1 = painter->stats().tint_copies_made;
    // Widths 21 to 59 are drawn once each, as in an animated resize. Width 40 is the size cached
    // above and the rest are new, so no size is asked for often enough to earn a copy.
    for (int w = 21; w < 60; ++w) painter->texture_rect(*tex, {10, 10, float(w), 20});
    EXPECT_EQ(painter->stats().tint_copies_made, made1);
}

TEST_F(PainterTest, ScaledPicturesFadeInStepsOfTheirPlainCopy) {
    // Soft alpha across the picture, as a cloud's edge.
    Image img(20, 10);
    // Alpha rises from 0 in the first column to 255 in the last, 13 in column 1. The mask replaces
    // only the top byte, so each pixel keeps the same colour.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            img.data()[std::size_t(y) * 20 + std::size_t(x)] = 0xff3264c8u & ((std::uint32_t(x * 255 / 19) << 24) | 0xffffffu);
    TexturePtr tex = renderer.create_texture(img);
    const Rect2 dest(10, 10, 60, 30);
    auto draw = [&](float alpha) {
        Image shot;
        for (int i = 0; i < 4; ++i) {  // copies are made once a size is asked for again
            renderer.begin_frame(Color::black());
            painter->texture_rect(*tex, dest, nullptr, false, false, Color(1, 1, 1, alpha));
            shot = renderer.read_pixels();
        }
        return shot;
    };
    const Image plain = draw(1.0f);
    for (float alpha : {0.75f, 0.5f, 0.25f}) {
        const Image faded = draw(alpha);
        for (int y = 10; y < 40; y += 3)
            for (int x = 10; x < 70; x += 3) {
                // Over black, fading the tint just scales what the plain picture showed: a channel
                // at 200 should read 150, 100 and 50 at the three alphas. The 2.5 leaves room for
                // rounding, and ASSERT ends the test at the first bad pixel instead of reporting
                // hundreds.
                const Rgba p = rgba_at(plain, x, y), f = rgba_at(faded, x, y);
                ASSERT_NEAR(f.r, p.r * alpha, 2.5) << x << "," << y << " at " << alpha;
                ASSERT_NEAR(f.g, p.g * alpha, 2.5) << x << "," << y << " at " << alpha;
                ASSERT_NEAR(f.b, p.b * alpha, 2.5) << x << "," << y << " at " << alpha;
            }
    }
}

TEST_F(PainterTest, ATurnedCircleIsTheSameCircleBlendedOnce) {
    auto draw = [&](float angle) {
        renderer.begin_frame(Color::black());
        // Radius 20 at scale 2 gives a circle of radius 40 around (100, 60), which lies wholly
        // inside the 100 x 100 area compared below.
        painter->set_transform(Transform2D::make({100, 60}, angle, {2, 2}));
        painter->circle({0, 0}, 20, Color(1, 1, 1, 0.5f));
        painter->set_transform(Transform2D());
        return renderer.read_pixels();
    };
    const Image upright = draw(0);
    for (float angle : {0.3f, 1.1f, -2.0f}) {
        const Image turned = draw(angle);
        long differ = 0;
        for (int y = 10; y < 110; ++y)
            for (int x = 50; x < 150; ++x) {
                // The shape is white on black, so red stands for all three channels. One blend of
                // half white gives 128 and a second would give about 192. The inner check stops at
                // radius 36, 4 pixels short of the soft rim.
                const Rgba a = rgba_at(upright, x, y), b = rgba_at(turned, x, y);
                differ += a.r != b.r;
                // Inside, every pixel is the half-white of one blend, never two.
                if ((x - 100) * (x - 100) + (y - 60) * (y - 60) < 36 * 36) ASSERT_NEAR(b.r, 128, 2) << x << "," << y;
            }
        EXPECT_EQ(differ, 0) << angle;
    }
}

TEST_F(PainterTest, AShapePastTheLeftEdgeMovesWithAPanAndIsNotDrawnAgain) {
    // A long slanted band (a beach), its corners at fractions of a pixel, most of it left of
    // the window; each pan brings corners across x = 0.
    const std::vector<Vec2> band = {{-60.3f, 5.2f}, {-20.7f, 5.2f}, {30.6f, 110.4f},
                                    {-60.3f, 5.2f}, {30.6f, 110.4f}, {-9.9f, 110.4f}};
    // One colour for each of the six corners. The corners form two triangles that share the long
    // diagonal, and both use the same colour.
    const std::vector<Color> colors(band.size(), Color::rgb8(230, 200, 140));
    const Color clear = Color::rgb8(40, 90, 160);
    auto scene = [&](float x) {
        painter->set_transform(Transform2D::translation({x, 0}));
        painter->triangles(band, colors);
        painter->set_transform(Transform2D());
    };
    // x is the whole offset of the scene and dx only the shift since the last kept frame, so the
    // two differ from the second step on.
    auto kept = [&](float x, int dx) {
        renderer.begin_frame(clear, false);
        painter->begin_kept_frame();
        scene(x);
        return painter->end_kept_frame(clear, false, dx, 0);
    };
    kept(0, 0);
    // Corners cross x = 0 at different steps: the one at -9.9 at step 2, the one at -20.7 at step
    // 3 and those at -60.3 at step 9, where the offset is 63.
    for (int step = 1; step <= 12; ++step) {
        const DrawList::Outcome out = kept(float(7 * step), 7);
        const Image frame = renderer.read_pixels();
        // Only the strip the pan uncovered, however many corners crossed the edge.
        EXPECT_LE(out.pixels, 7 * H) << step;
        // The panned frame has already been read, so the window can be reused for the reference,
        // which is the same scene drawn whole with no kept frame behind it.
        painter->drop_kept_frame();
        renderer.begin_frame(clear);
        scene(float(7 * step));
        const Image whole = renderer.read_pixels();
        long differ = 0;
        for (std::size_t i = 0; i < std::size_t(W) * H; ++i) differ += frame.data()[i] != whole.data()[i];
        ASSERT_EQ(differ, 0) << step;
        kept(float(7 * step), 0);  // the window holds this step again, kept
    }
}

TEST_F(PainterTest, SkewedTextureCoversItsParallelogram) {
    TexturePtr tex = solid(20, 20, Color::rgb8(0, 255, 0));
    // Local (x, y) lands at (50 + x + y, 50 + y). Screen (52, 68) would need x = -16, outside the
    // picture, while (78, 68) is local (10, 18), inside it.
    Transform2D skew;
    skew.x = {1, 0};
    skew.y = {1, 1};  // each row shifts right by its height
    skew.origin = {50, 50};
    painter->set_transform(skew);
    painter->texture(*tex, {0, 0});
    Image img = renderer.read_pixels();
    EXPECT_TRUE(near_rgb(img, 52, 51, {0, 255, 0, 255}, 8));   // top-left of the top row
    EXPECT_TRUE(near_rgb(img, 52, 68, {0, 0, 0, 255}));        // bottom-left is sheared away
    EXPECT_TRUE(near_rgb(img, 78, 68, {0, 255, 0, 255}, 8));   // bottom row, shifted right
}

TEST_F(PainterTest, OutlineHugsTheSilhouette) {
    // Opaque 10x10 square in the middle of a transparent 20x20 picture.
    Image pic(20, 20);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x) pic.set_pixel(x, y, Color::rgb8(0, 0, 255));
    TexturePtr tex = renderer.create_texture(pic);
    const Rect2 dest(50, 50, 20, 20);
    // The outline goes first and the picture over it, so the square's own pixels stay blue. With a
    // width of 3 the ring takes columns 52 to 54 and 65 to 67 beside the square.
    painter->texture_outline(*tex, dest, Color::rgb8(255, 255, 0), 3);
    painter->texture_rect(*tex, dest);
    Image img = renderer.read_pixels();
    // Square covers screen 55..64.
    EXPECT_TRUE(near_rgb(img, 60, 60, {0, 0, 255, 255}));
    EXPECT_TRUE(near_rgb(img, 53, 60, {255, 255, 0, 255}, 8));  // 2 px left of the edge
    EXPECT_TRUE(near_rgb(img, 66, 60, {255, 255, 0, 255}, 8));  // 2 px right
    EXPECT_TRUE(near_rgb(img, 60, 53, {255, 255, 0, 255}, 8));  // above
    EXPECT_TRUE(near_rgb(img, 48, 60, {0, 0, 0, 255}));         // 7 px away: nothing
    EXPECT_TRUE(near_rgb(img, 60, 72, {0, 0, 0, 255}));
    EXPECT_TRUE(near_rgb(img, 51, 51, {0, 0, 0, 255}));         // round brush leaves the far corner

    // Same outline again comes from the cache.
    const auto made = painter->stats().outlines_made;
    painter->texture_outline(*tex, dest, Color::rgb8(255, 255, 0), 3);
    EXPECT_EQ(painter->stats().outlines_made, made);
}

struct ShapeCase {
    const char* name;
    std::function<void(Painter&)> draw;
    std::vector<std::pair<SDL_Point, bool>> probes;  // point, expected to be painted
};

TEST_F(PainterTest, ShapesCoverTheirPixelsAndNothingElse) {
    const Color c = Color::rgb8(255, 255, 255);
    // The lambdas hold c by reference, so c has to outlive this list. Some probes are traced best
    // by distance: the turned square's rounded tip reaches 14 * 1.414 + 6, about 25.8 pixels, from
    // its centre, so 24 above is painted and 28 below is bare. The scaled ellipse has radii 40 and
    // 10, so 38 to the left is inside and 12 above is outside.
    const std::vector<ShapeCase> cases = {
        {"rounded rect", [&](Painter& p) { p.rounded_rect({20, 20, 60, 40}, 12, c); },
         {{{50, 40}, true}, {{21, 21}, false}, {{78, 58}, false}, {{50, 21}, true}, {{21, 40}, true}}},
        {"rounded outline", [&](Painter& p) { p.rounded_rect_outline({20, 20, 60, 40}, 12, c, 3); },
         {{{50, 40}, false}, {{50, 21}, true}, {{78, 40}, true}, {{21, 21}, false}, {{50, 25}, false}}},
        {"circle", [&](Painter& p) { p.circle({50, 50}, 20, c); },
         {{{50, 50}, true}, {{50, 32}, true}, {{33, 33}, false}, {{71, 50}, false}}},
        {"rotated rounded rect", [&](Painter& p) {
             p.set_transform(Transform2D::make({100, 60}, PI / 4, {1, 1}));
             p.rounded_rect({-20, -20, 40, 40}, 6, c);
         },
         {{{100, 60}, true}, {{100, 36}, true}, {{80, 40}, false}, {{100, 88}, false}}},
        {"thick diagonal line", [&](Painter& p) { p.line({10, 10}, {60, 60}, c, 6); },
         {{{35, 35}, true}, {{36, 34}, true}, {{45, 25}, false}}},
        {"rect outline", [&](Painter& p) { p.rect_outline({10, 10, 50, 30}, c, 2); },
         {{{11, 20}, true}, {{58, 20}, true}, {{30, 11}, true}, {{30, 25}, false}, {{8, 20}, false}}},
        {"polygon", [&](Painter& p) { p.polygon({{100, 10}, {140, 50}, {100, 90}, {60, 50}}, c); },
         {{{100, 50}, true}, {{65, 15}, false}, {{100, 15}, true}}},
        {"ellipse under scale", [&](Painter& p) {
             p.set_transform(Transform2D::make({0, 0}, 0, {2, 1}));
             p.ellipse({50, 50}, {20, 10}, c);
         },
         {{{100, 50}, true}, {{62, 50}, true}, {{100, 38}, false}, {{140, 58}, false}}},
    };
    for (const ShapeCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        renderer.begin_frame(Color::black());
        // The rotated and the scaled cases leave their transform set, and without this reset the
        // next shape would be drawn through it.
        painter->set_transform(Transform2D());
        sc.draw(*painter);
        Image img = renderer.read_pixels();
        for (const auto& [pt, painted] : sc.probes)
            EXPECT_TRUE(near_rgb(img, pt.x, pt.y, painted ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255}, 40));
    }
}

TEST_F(PainterTest, TranslucentShapesBlendOnceAndTrianglesTakeVertexColours) {
    // Rounded outline bands must not overlap, or translucent ones show darker seams.
    painter->rounded_rect_outline({10, 10, 80, 60}, 15, Color(1, 1, 1, 0.5f), 4);
    painter->triangles({{120, 10}, {190, 10}, {120, 80}}, {Color::rgb8(255, 0, 0), Color::rgb8(255, 0, 0),
                                                          Color::rgb8(255, 0, 0)});
    Image img = renderer.read_pixels();
    // The corners take 15 pixels at each end, so the top band is straight from x = 25 to 75 and
    // the left one from y = 25 to 55. The probes keep to those stretches, where a single blend
    // gives 128.
    for (int x = 30; x < 70; x += 5) EXPECT_TRUE(near_rgb(img, x, 11, {128, 128, 128, 255}, 3));
    for (int y = 30; y < 50; y += 5) EXPECT_TRUE(near_rgb(img, 11, y, {128, 128, 128, 255}, 3));
    EXPECT_TRUE(near_rgb(img, 130, 20, {255, 0, 0, 255}, 3));
}

TEST_F(PainterTest, ClipKeepsDrawingInsideTheScreenRect) {
    painter->set_clip({20, 20, 30, 30});
    painter->rect({0, 0, 200, 120}, Color::white());
    painter->clear_clip();
    // This rectangle lies wholly outside the clip, so it can show only once clear_clip has taken
    // effect. The first rectangle covers the same spot, and the black probes next to the clip show
    // that it was really cut.
    painter->rect({150, 100, 10, 10}, Color::white());
    Image img = renderer.read_pixels();
    EXPECT_TRUE(near_rgb(img, 25, 25, {255, 255, 255, 255}));
    EXPECT_TRUE(near_rgb(img, 15, 25, {0, 0, 0, 255}));
    EXPECT_TRUE(near_rgb(img, 55, 45, {0, 0, 0, 255}));
    EXPECT_TRUE(near_rgb(img, 155, 105, {255, 255, 255, 255}));
}

}  // namespace
}  // namespace eng::test

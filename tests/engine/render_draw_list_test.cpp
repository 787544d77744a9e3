// Kept frames: a scene of every kind of draw (plain, tinted, scaled and turned pictures, rects,
// round shapes, gradient triangles, lines, clips) redrawn only where it changed must end up
// with the pixels a whole redraw gives, frame after frame; an unchanged frame draws nothing and
// a small change redraws a small part. Each case runs with the frames kept on the window and
// kept in a texture (as on GPU renderers, here on the software renderer's target textures).
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/platform/rng.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

struct Shape {
    int kind;  // 0 picture, 1 rect, 2 ellipse, 3 triangles, 4 line, 5 rounded rect, 6 clipped picture,
               // 7 skewed picture (as a swaying plant), 8 long bar, 9 tall bar, 10 pill
    Vec2 at;
    float scale = 1, turn = 0;
    Color color;
    int texture = 0;
};

class DrawListTest : public RenderFixture {
protected:
    static constexpr int SW = 320, SH = 200;
    void SetUp() override {
        start(SW, SH);
        if (HasFatalFailure()) return;
        for (int i = 0; i < 3; ++i) {
            Image img(24 + 8 * i, 20 + 6 * i, Color(0, 0, 0, 0));
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const float dx = x - img.width() * 0.5f, dy = y - img.height() * 0.5f;
                    if (dx * dx + dy * dy < img.width() * img.height() * 0.22f)
                        img.set_pixel(x, y, Color(0.2f + 0.3f * i, float(x) / img.width(), float(y) / img.height(),
                                                  0.6f + 0.2f * i));
                }
            textures.push_back(renderer.create_texture(img));
        }
        Rng rng(11);
        for (int i = 0; i < 60; ++i) shapes.push_back(random_shape(rng));
    }

    Shape random_shape(Rng& rng) {
        Shape s;
        s.kind = int(rng.randi_range(0, 6));
        s.at = {float(rng.randf_range(-20, SW + 20)), float(rng.randf_range(-20, SH + 20))};
        s.scale = rng.randi_range(0, 2) == 0 ? float(rng.randf_range(0.5, 2.0)) : 1.0f;
        s.turn = rng.randi_range(0, 3) == 0 ? float(rng.randf_range(0, 6.28)) : 0.0f;
        s.color = Color(float(rng.randf()), float(rng.randf()), float(rng.randf()), float(rng.randf_range(0.3, 1.0)));
        s.texture = int(rng.randi_range(0, 2));
        return s;
    }

    void draw_scene() {
        draw_shapes(shapes);
        if (!marked) return;
        painter->mark_overlay();
        draw_shapes(hud);
    }
    void draw_shapes(const std::vector<Shape>& list) {
        for (const Shape& s : list) {
            painter->set_transform(Transform2D::make(s.at, s.turn, {s.scale, s.scale}));
            painter->set_modulate(Color::white());
            const Texture& tex = *textures[size_t(s.texture)];
            switch (s.kind) {
                case 0:
                    if (s.scale < 0) {
                        painter->set_transform(Transform2D::make(s.at, s.turn, {1, 1}));
                        painter->texture_rect(tex, Rect2(0, 0, float(tex.width()), float(tex.height())), nullptr, true);
                    } else {
                        painter->texture(tex, {0, 0}, s.color.a > 0.6f ? Color::white() : s.color);
                    }
                    break;
                case 1:
                    painter->rect(Rect2(0, 0, 30, 18), s.color);
                    break;
                case 2:
                    painter->ellipse({0, 0}, {14, 9}, s.color);
                    break;
                case 3:
                    painter->triangles({{0, 0}, {40, 5}, {10, 30}}, {s.color, Color(1, 1, 1, 0.5f), Color::black()});
                    break;
                case 4:
                    painter->line({0, 0}, {35, 22}, s.color, s.scale > 1 ? 3.0f : 1.0f);
                    break;
                case 5:
                    painter->rounded_rect(Rect2(0, 0, 34, 20), 6, s.color);
                    break;
                case 8:
                    painter->rect(Rect2(0, 0, 150, 8), s.color);
                    break;
                case 9:
                    painter->rect(Rect2(0, 0, 8, 110), s.color);
                    break;
                case 10:
                    painter->rounded_rect(Rect2(0, 0, 70, 24), 12, s.color);
                    break;
                case 7: {
                    Transform2D skew = Transform2D::make(s.at, 0, {s.scale, s.scale});
                    skew.y.x = 0.35f * s.scale;
                    painter->set_transform(skew);
                    painter->texture_rect(tex, Rect2(0, 0, float(tex.width()), float(tex.height())));
                    break;
                }
                case 6:
                    painter->set_clip(Rect2(s.at.x, s.at.y, 15, 12));
                    painter->texture_rect(tex, Rect2(-4, -4, 30, 26), nullptr, true, false, s.color);
                    painter->clear_clip();
                    break;
            }
        }
    }

    // One kept frame, drawn (dx, dy) further than the last; returns what it drew.
    DrawList::Outcome kept_frame(int dx = 0, int dy = 0) {
        renderer.begin_frame(CLEAR, false);
        painter->begin_kept_frame();
        draw_scene();
        return painter->end_kept_frame(CLEAR, false, dx, dy);
    }
    Image whole_frame() {
        painter->drop_kept_frame();
        renderer.begin_frame(CLEAR);
        draw_scene();
        return renderer.read_pixels();
    }
    static long differing(const Image& a, const Image& b) {
        long n = 0;
        for (std::size_t i = 0; i < std::size_t(a.width()) * a.height(); ++i) n += a.data()[i] != b.data()[i];
        return n;
    }

    bool in_texture() const { return painter->kept_frames_in_texture(); }

    const Color CLEAR = Color::rgb8(90, 150, 200);
    std::vector<TexturePtr> textures;
    std::vector<Shape> shapes;
    // Drawn after the mark, as a HUD over the world.
    bool marked = false;
    std::vector<Shape> hud;
};

// Where the kept frames are drawn.
enum class Kept { ON_WINDOW, IN_TEXTURE };

class KeptFrameTest : public DrawListTest, public ::testing::WithParamInterface<Kept> {
protected:
    void SetUp() override {
        DrawListTest::SetUp();
        if (HasFatalFailure()) return;
        painter->set_kept_frames_in_texture(GetParam() == Kept::IN_TEXTURE);
        ASSERT_TRUE(painter->can_keep_frames());
    }
};

INSTANTIATE_TEST_SUITE_P(Kept, KeptFrameTest, ::testing::Values(Kept::ON_WINDOW, Kept::IN_TEXTURE),
                         [](const ::testing::TestParamInfo<Kept>& info) {
                             return info.param == Kept::ON_WINDOW ? "OnWindow" : "InTexture";
                         });

TEST_P(KeptFrameTest, PartialFramesEndWithTheWholeFramesPixels) {
    Rng rng(5);
    // The painter makes its scaled and tinted copies over a few frames; once they are all made,
    // the kept and the whole frame draw from the same ones.
    for (int i = 0; i < 60; ++i) kept_frame();
    // Then a few shapes change a frame: moved, recoloured, gone, back again, reordered.
    std::vector<Shape> gone;
    int partial = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const int changes = int(rng.randi_range(1, 3));
        for (int c = 0; c < changes; ++c) {
            const std::size_t i = std::size_t(rng.randi_range(0, std::int64_t(shapes.size()) - 1));
            switch (rng.randi_range(0, 4)) {
                case 0: shapes[i].at += Vec2{float(rng.randf_range(-6, 6)), float(rng.randf_range(-6, 6))}; break;
                case 1:
                    // Pictures keep their colour: a new one may need a scaled copy the painter
                    // makes only when it is asked for again, and the whole frame would ask.
                    if (shapes[i].kind != 0 && shapes[i].kind != 6) shapes[i].color = Color(float(rng.randf()), 0.5f, float(rng.randf()), 0.8f);
                    break;
                case 2:
                    gone.push_back(shapes[i]);
                    shapes.erase(shapes.begin() + std::ptrdiff_t(i));
                    break;
                case 3:
                    if (!gone.empty()) {
                        shapes.insert(shapes.begin() + std::ptrdiff_t(i), gone.back());
                        gone.pop_back();
                    }
                    break;
                case 4: std::swap(shapes[i], shapes[(i + 1) % shapes.size()]); break;
            }
        }
        const DrawList::Outcome o = kept_frame();
        partial += !o.full;
        const Image kept = renderer.read_pixels();
        // Kept frames stay on the window; the whole frame is drawn over it, then kept again.
        const Image whole = whole_frame();
        ASSERT_EQ(differing(kept, whole), 0) << "frame " << frame;
        ASSERT_TRUE(kept_frame().full);
    }
    EXPECT_GT(partial, 20);
}

// Calls wholly under opaque ones drawn after them (a sky of gradient triangles, a sea of one
// rect over its lower edge, together over the whole window) are left out, whole frames and
// changed rectangles alike, and the pixels stay the same.
TEST_F(DrawListTest, CallsUnderOpaqueOnesAreLeftOutAndThePixelsStayTheSame) {
    SDL_Renderer* r = renderer.sdl();
    const float horizon = 130.4f;
    auto build = [&](DrawList& l, float x, bool skip) {
        l.clear();
        l.set_screen(SW, SH);
        l.set_skip_hidden(skip);
        const SDL_FRect under{10, 10, 60, 40};
        l.copy(*textures[0], 0xffffffffu, SDL_BLENDMODE_BLEND, nullptr, SDL_FRect{x, 20, 30, 26}, 0, SDL_FLIP_NONE);
        l.fill_rects(0x800000ffu, &under, 1);
        const SDL_Color top{140, 200, 240, 255}, mid{255, 222, 210, 255};
        const float x0 = -2, x1 = float(SW) + 2;
        const SDL_Vertex sky[6] = {{{x0, -2}, top, {}},     {{x1, -2}, top, {}},     {{x0, horizon}, mid, {}},
                                   {{x1, -2}, top, {}},     {{x1, horizon}, mid, {}}, {{x0, horizon}, mid, {}}};
        l.geometry(nullptr, SDL_BLENDMODE_NONE, sky, 6, nullptr, 0);
        const SDL_FRect sea{x0, horizon - 20, x1 - x0, float(SH) + 22 - horizon};
        l.fill_rects(0xffdcc478u, &sea, 1);
        const SDL_FRect over{x + 100, 60, 20, 20};
        l.fill_rects(0xc0ffffffu, &over, 1);
    };
    const std::uint32_t clear = 0xff000000u;
    auto pixels_of = [&](DrawList& l, const DrawList* previous) {
        const DrawList::Outcome o = l.replay(r, previous, clear, SW, SH);
        return std::make_pair(o, renderer.read_pixels());
    };
    DrawList a, all;
    build(a, 40, true);
    build(all, 40, false);
    auto [skipped, skipped_px] = pixels_of(a, nullptr);
    auto [drawn, drawn_px] = pixels_of(all, nullptr);
    EXPECT_EQ(differing(skipped_px, drawn_px), 0);
    EXPECT_EQ(skipped.calls, 3);  // the sky, the sea and what is over them
    EXPECT_EQ(drawn.calls, 5);

    // The picture under the sky moves, so does the rect over it: only the latter is drawn again.
    pixels_of(a, nullptr);
    DrawList b;
    build(b, 44, true);
    auto [changed, changed_px] = pixels_of(b, &a);
    EXPECT_FALSE(changed.full);
    DrawList b_all;
    build(b_all, 44, false);
    auto [whole, whole_px] = pixels_of(b_all, nullptr);
    EXPECT_EQ(differing(changed_px, whole_px), 0);
    // Drawn again without leaving anything out, the same change draws the picture and the
    // blended rect under the sky too.
    pixels_of(all, nullptr);
    DrawList b_all_kept;
    build(b_all_kept, 44, false);
    auto [unskipped, unskipped_px] = pixels_of(b_all_kept, &all);
    EXPECT_EQ(differing(unskipped_px, whole_px), 0);
    EXPECT_EQ(unskipped.rects, changed.rects);
    EXPECT_LT(changed.calls, unskipped.calls);
}

TEST_P(KeptFrameTest, PannedFramesMoveTheWindowAndEndWithTheWholeFramesPixels) {
    // The scene pans by whole pixels under two shapes that stay put (a HUD), while one of its
    // shapes also moves on its own, and now and then the pan is not the one announced. The
    // world stands at whole and half pixels, as the island's objects do, less crowded than
    // the other tests' (a crowded small window is drawn whole).
    std::vector<Shape> world(shapes.begin(), shapes.begin() + 30);
    for (Shape& s : world) s.at = {std::round(s.at.x * 2) / 2, std::round(s.at.y * 2) / 2};
    const std::vector<Shape> overlay = {Shape{1, {8, 8}, 1, 0, Color(0.1f, 0.1f, 0.1f, 0.8f), 0},
                                        Shape{5, {260, 170}, 1, 0, Color(1, 1, 1, 0.9f), 0}};
    shapes = world;
    shapes.insert(shapes.end(), overlay.begin(), overlay.end());
    for (int i = 0; i < 60; ++i) kept_frame();
    Rng rng(9);
    Vec2 pan, wander;
    int moved = 0;
    for (int frame = 0; frame < 40; ++frame) {
        const int dx = int(rng.randi_range(-7, 7)), dy = int(rng.randi_range(-5, 5));
        pan += Vec2{float(dx), float(dy)};
        wander += Vec2{float(rng.randf_range(-3, 3)), float(rng.randf_range(-3, 3))};
        shapes = world;
        for (Shape& s : shapes) s.at += pan;
        shapes[7].at += wander;
        shapes.insert(shapes.end(), overlay.begin(), overlay.end());
        const bool wrong = frame % 9 == 8;
        const DrawList::Outcome o = wrong ? kept_frame(dx + 1, dy) : kept_frame(dx, dy);
        moved += o.moved;
        // Against the same calls drawn whole (a whole frame of its own may find other copies
        // made by then); the window then holds that whole frame for the next.
        const Image kept = renderer.read_pixels();
        ASSERT_TRUE(painter->redraw_last_kept_frame());
        ASSERT_EQ(differing(kept, renderer.read_pixels()), 0) << "frame " << frame << " pan " << dx << "," << dy;
    }
    EXPECT_GT(moved, 20);
}

// A HUD over a panning world: see-through panels, crossing bars, a picture and a scaled one
// (drawn whole, not cut) stay put on the window while the world moves under them, and the
// world's pixels kept under the HUD are what a pan puts back. Each case changes, on frames
// with and without a pan, what a kept copy of them could miss.
TEST_P(KeptFrameTest, PansUnderAnOverlayEndWithTheWholeFramesPixels) {
    enum Case { PANS_ONLY, HUD_CHANGES, HUD_CALL_COMES_AND_GOES, WORLD_CHANGES_UNDER_HUD_BETWEEN_PANS };
    const std::vector<Shape> world_at_start = [&] {
        std::vector<Shape> w(shapes.begin(), shapes.begin() + 30);
        for (Shape& s : w) s.at = {std::round(s.at.x * 2) / 2, std::round(s.at.y * 2) / 2};
        // Shapes under the HUD's panels.
        w.push_back(Shape{5, {20, 150}, 1, 0, Color(0.9f, 0.3f, 0.3f, 0.9f), 0});
        w.push_back(Shape{0, {40.5f, 160}, 1, 0, Color::white(), 2});
        w.push_back(Shape{2, {292, 30}, 1, 0, Color(0.2f, 0.9f, 0.3f, 1), 0});
        w.push_back(Shape{5, {222, 30}, 1, 0, Color(0.2f, 0.7f, 0.7f, 1), 0});
        // Shaded triangles under the opaque panels: any pixel of them held through a pan shows.
        w.push_back(Shape{3, {8, 48}, 3, 0, Color(0.1f, 0.9f, 0.4f, 1), 0});
        w.push_back(Shape{3, {100, 10}, 3, 0, Color(0.9f, 0.5f, 0.1f, 1), 0});
        return w;
    }();
    const std::vector<Shape> hud_at_start = {
        Shape{5, {6, 132}, 3, 0, Color(0.1f, 0.1f, 0.15f, 0.55f), 0},   // a panel, bottom left
        Shape{2, {290, 26}, 2, 0, Color(1, 1, 1, 0.5f), 0},             // a round one, top right
        Shape{0, {16, 140}, 1, 0, Color::white(), 1},                   // an icon on the panel
        Shape{0, {200, 150}, 1.5f, 0, Color::white(), 0},               // a scaled one
        Shape{1, {120, 176}, 1, 0, Color(0.9f, 0.8f, 0.2f, 0.7f), 0},   // a bar
        // Crossing bars: rectangles of their own that overlap.
        Shape{8, {150, 100}, 1, 0, Color(0.2f, 0.2f, 0.9f, 0.5f), 0}, Shape{9, {240, 60}, 1, 0, Color(0.9f, 0.2f, 0.9f, 0.5f), 0},
        // An opaque panel with an icon on it: what moves under it does not show.
        Shape{5, {110, 20}, 2, 0, Color(0.8f, 0.7f, 0.5f, 1), 0}, Shape{0, {118.5f, 24}, 1, 0, Color::white(), 0},
        Shape{10, {20.5f, 60}, 1, 0, Color(0.6f, 0.8f, 0.9f, 1), 0}, Shape{0, {40, 62}, 1, 0, Color::white(), 0}};
    // Beside the round one: their rectangles become one, holding pixels neither call draws.
    const Shape comes_and_goes{1, {226, 10}, 1, 0, Color(0.3f, 0.2f, 0.6f, 0.6f), 0};
    struct Step {
        Case c;
        const char* name;
    };
    for (const Step& step : {Step{PANS_ONLY, "pans only"}, Step{HUD_CHANGES, "hud changes"},
                             Step{HUD_CALL_COMES_AND_GOES, "hud call comes and goes"},
                             Step{WORLD_CHANGES_UNDER_HUD_BETWEEN_PANS, "world changes under the hud between pans"}}) {
        SCOPED_TRACE(step.name);
        painter->drop_kept_frame();
        marked = true;
        shapes = world_at_start;
        hud = hud_at_start;
        for (int i = 0; i < 60; ++i) kept_frame();
        Rng rng(13);
        Vec2 pan, wander, under_hud;
        Color under_tint = Color(0.9f, 0.3f, 0.3f, 0.9f);
        int moved = 0;
        for (int frame = 0; frame < 40; ++frame) {
            const bool still = step.c == WORLD_CHANGES_UNDER_HUD_BETWEEN_PANS ? frame % 2 == 0
                               : step.c == PANS_ONLY                      ? false
                                                                          : frame % 3 == 1;
            int dx = still ? 0 : int(rng.randi_range(-6, 6)), dy = still ? 0 : int(rng.randi_range(-4, 4));
            // Back towards the start, so the shapes under the HUD stay about under it.
            if (std::fabs(pan.x + float(dx)) > 24) dx = -dx;
            if (std::fabs(pan.y + float(dy)) > 16) dy = -dy;
            pan += Vec2{float(dx), float(dy)};
            wander += Vec2{float(rng.randf_range(-2, 2)), float(rng.randf_range(-2, 2))};
            shapes = world_at_start;
            for (Shape& s : shapes) s.at += pan;
            shapes[7].at += wander;
            hud = hud_at_start;
            if (step.c == HUD_CHANGES && frame % 3 != 0) {
                hud[1].at += Vec2{float(frame % 5), float(frame % 3)};
                hud[4].color = Color(0.2f + 0.02f * float(frame), 0.8f, 0.2f, 0.7f);
                if (frame % 4 == 1) hud[8].at.x += 1;  // the icon on the opaque panel
            }
            if (step.c == HUD_CALL_COMES_AND_GOES && (frame / 2) % 2 == 0) hud.insert(hud.begin() + 1, comes_and_goes);
            // What changes under the HUD on a frame without a pan stays so on the pans after it.
            if (still && step.c == WORLD_CHANGES_UNDER_HUD_BETWEEN_PANS) {
                under_tint = Color(0.9f, 0.02f * float(frame), 0.3f, 0.9f);
                under_hud += Vec2{float(frame % 4), frame % 3 == 0 ? 0.5f : -0.5f};
            }
            shapes[30].color = under_tint;
            shapes[31].at += under_hud;
            shapes[32].at.y += under_hud.x * 0.5f;
            const bool wrong = !still && frame % 9 == 8;
            const DrawList::Outcome o = wrong ? kept_frame(dx + 1, dy) : kept_frame(dx, dy);
            moved += o.moved;
            const Image kept = renderer.read_pixels();
            ASSERT_TRUE(painter->redraw_last_kept_frame());
            ASSERT_EQ(differing(kept, renderer.read_pixels()), 0) << "frame " << frame << " pan " << dx << "," << dy;
        }
        // In a texture the HUD's area is drawn again with each pan, so more frames are drawn whole.
        EXPECT_GT(moved, in_texture() ? 8 : 12);
    }
}

// The world kept under the HUD is read from the window's own pixels: on the window only.
TEST_F(DrawListTest, APanDrawsTheOverlayOnceAndNotTheWorldUnderIt) {
    // The world inside the window, the HUD of panels at whole pixels: a pan draws the strip it
    // uncovers and the HUD's own rectangles, once each, whatever is under them.
    Rng rng(23);
    std::vector<Shape> world;
    for (int i = 0; i < 20; ++i)
        world.push_back(Shape{i % 3 == 0 ? 5 : i % 3 == 1 ? 0 : 2,
                              {float(rng.randi_range(60, 230)), float(rng.randi_range(40, 130))}, 1, 0,
                              Color(0.4f, 0.6f, 0.8f, 0.8f), i % 3});
    marked = true;
    hud = {Shape{5, {70, 120}, 3, 0, Color(0.1f, 0.1f, 0.1f, 0.5f), 0}, Shape{1, {200, 30}, 1, 0, Color(1, 1, 1, 0.6f), 0}};
    shapes = world;
    for (int i = 0; i < 60; ++i) kept_frame();
    Vec2 pan;
    for (int frame = 0; frame < 12; ++frame) {
        const int dx = frame % 4 < 2 ? 3 : -3;
        pan.x += float(dx);
        shapes = world;
        for (Shape& s : shapes) s.at += pan;
        const DrawList::Outcome o = kept_frame(dx, 0);
        ASSERT_TRUE(o.moved) << "frame " << frame;
        long long hud_pixels = 0;
        for (const SDL_Rect& a : painter->kept_under_overlay().area()) hud_pixels += (long long)a.w * a.h;
        EXPECT_GT(hud_pixels, 102 * 60);
        EXPECT_EQ(o.pixels, 3 * SH + hud_pixels) << "frame " << frame;
        const Image kept = renderer.read_pixels();
        ASSERT_TRUE(painter->redraw_last_kept_frame());
        ASSERT_EQ(differing(kept, renderer.read_pixels()), 0) << "frame " << frame;
    }
    // An opaque panel over the world keeps its pixels through a pan: what is drawn is less.
    hud.push_back(Shape{5, {150, 60}, 2, 0, Color(0.9f, 0.9f, 0.8f, 1), 0});
    hud.push_back(Shape{10, {240, 10}, 1, 0, Color(0.9f, 0.9f, 0.8f, 1), 0});
    kept_frame();
    for (int frame = 0; frame < 4; ++frame) {
        const int dx = frame % 2 ? 2 : -2;
        pan.x += float(dx);
        shapes = world;
        for (Shape& s : shapes) s.at += pan;
        const DrawList::Outcome o = kept_frame(dx, 0);
        ASSERT_TRUE(o.moved) << "frame " << frame;
        long long hud_pixels = 0;
        for (const SDL_Rect& a : painter->kept_under_overlay().area()) hud_pixels += (long long)a.w * a.h;
        EXPECT_LT(o.pixels, 2 * SH + hud_pixels - 40 * 20 - 40 * 20) << "frame " << frame;
        const Image kept = renderer.read_pixels();
        ASSERT_TRUE(painter->redraw_last_kept_frame());
        ASSERT_EQ(differing(kept, renderer.read_pixels()), 0) << "frame " << frame;
    }
    // Without a pan, a change of the HUD alone draws the HUD's calls there over the world kept
    // under it, none of the world's.
    for (int frame = 0; frame < 4; ++frame) {
        hud[1].color = Color(1, 0.2f * float(frame), 1, 0.6f);
        hud[0].at.x += 1;
        const DrawList::Outcome o = kept_frame();
        ASSERT_FALSE(o.full);
        EXPECT_GT(o.rects, 0);
        EXPECT_LE(o.calls, 2 * o.rects) << "frame " << frame;
        const Image kept = renderer.read_pixels();
        ASSERT_TRUE(painter->redraw_last_kept_frame());
        ASSERT_EQ(differing(kept, renderer.read_pixels()), 0) << "frame " << frame;
    }
}

TEST_P(KeptFrameTest, PansRedrawOnlyTheUncoveredStripHoweverTheFloatsRound) {
    // Pictures (plain at fractions of a pixel, scaled, turned, mirrored) and triangles inside
    // the window, across the float steps at 64 and 128 pixels where a whole-pixel shift rounds
    // their positions otherwise: each pan, up to 9 pixels along one axis, draws its strip only.
    Rng rng(21);
    shapes.clear();
    for (int i = 0; i < 24; ++i) {
        Shape s;
        s.kind = i % 4 == 3 ? 3 : i % 5 == 4 ? 6 : 0;
        s.at = {float(rng.randf_range(85, 195)), float(rng.randf_range(45, 115))};
        s.scale = i % 3 == 1 ? 1.5f : 1.0f;
        s.turn = i % 4 == 2 ? 0.6f : 0.0f;
        s.color = Color(0.8f, 0.6f, 0.4f, 0.9f);
        s.texture = i % 3;
        shapes.push_back(s);
    }
    for (Shape& s : shapes)
        if (s.kind == 6) s.kind = 0, s.scale = -1;  // mirrored: drawn below with a flip
    const std::vector<Shape> world = shapes;
    auto place = [&](Vec2 pan) {
        shapes = world;
        for (Shape& s : shapes) s.at += pan;
    };
    for (int i = 0; i < 60; ++i) kept_frame();
    Vec2 pan;
    for (int frame = 0; frame < 40; ++frame) {
        int d = int(rng.randi_range(1, 9)) * (rng.randi_range(0, 1) ? 1 : -1);
        const bool across = frame % 2 == 0;
        // Back towards the start when the next step would take the shapes near an edge.
        if (std::fabs((across ? pan.x : pan.y) + float(d)) > (across ? 40.0f : 20.0f)) d = -d;
        const int dx = across ? d : 0, dy = across ? 0 : d;
        pan += Vec2{float(dx), float(dy)};
        place(pan);
        const DrawList::Outcome o = kept_frame(dx, dy);
        ASSERT_TRUE(o.moved) << "frame " << frame;
        EXPECT_EQ(o.pixels, across ? std::abs(dx) * SH : std::abs(dy) * SW) << "frame " << frame << " pan " << dx << "," << dy;
        const Image kept = renderer.read_pixels();
        ASSERT_TRUE(painter->redraw_last_kept_frame());
        ASSERT_EQ(differing(kept, renderer.read_pixels()), 0) << "frame " << frame;
    }
}

TEST_P(KeptFrameTest, APanThatTakesOneCallOutAndBringsOneInRedrawsLittle) {
    // A row of pictures wider than the window, one every 20 pixels, panned 20 pixels a frame:
    // one leaves on one side as one comes in on the other, so the list keeps its length while
    // every call's place in it moves by one.
    std::vector<Shape> row;
    for (int i = 0; i < 40; ++i) row.push_back(Shape{i % 2 ? 0 : 1, {-300.0f + 20.0f * float(i), 60.0f + float(i % 4) * 25.0f}, 1, 0, Color(0.3f, 0.7f, 0.2f, 1), i % 3});
    auto visible = [&](float pan) {
        shapes.clear();
        for (Shape s : row) {
            s.at.x += pan;
            if (s.at.x > -40 && s.at.x < SW + 10) shapes.push_back(s);
        }
        return shapes.size();
    };
    visible(0);
    for (int i = 0; i < 60; ++i) kept_frame();
    for (int frame = 1; frame <= 10; ++frame) {
        const std::size_t before = shapes.size();
        ASSERT_EQ(visible(20.0f * float(frame)), before);
        const DrawList::Outcome o = kept_frame(20, 0);
        ASSERT_TRUE(o.moved) << "frame " << frame;
        // The strip, and the calls cut by the window's edges.
        EXPECT_LT(o.pixels, SW * SH / 5) << "frame " << frame;
        const Image kept = renderer.read_pixels();
        ASSERT_TRUE(painter->redraw_last_kept_frame());
        ASSERT_EQ(differing(kept, renderer.read_pixels()), 0) << "frame " << frame;
    }
}

TEST_P(KeptFrameTest, AChangeAcrossTurnedOrSkewedPicturesRedrawsOnlyItsOwnBox) {
    // SDL turns, mirrors and skews these on a picture of their own (or pixel by pixel), so a
    // clip only leaves pixels out: a small rect moving over them redraws its own box, not theirs.
    const Shape rect{1, {60, 70}, 1, 0, Color(0.9f, 0.2f, 0.2f, 0.8f), 0};
    shapes = {Shape{0, {40, 30}, 3, 0.5f, Color::white(), 2}, Shape{0, {200, 30}, -1, 0, Color::white(), 2},
              Shape{7, {150, 90}, 2.5f, 0, Color::white(), 1}, rect};
    shapes[1].scale = -1;  // mirrored, at its own size
    for (int i = 0; i < 60; ++i) kept_frame();
    for (Vec2 at : {Vec2{64, 72}, Vec2{206, 40}, Vec2{175, 110}}) {
        shapes.back().at = at;
        const DrawList::Outcome o = kept_frame();
        ASSERT_FALSE(o.full);
        // The rect's old and new boxes (34 x 22 with the margins), far less than any picture's.
        EXPECT_LT(o.pixels, 2 * 40 * 30) << at.x << "," << at.y;
        const Image kept = renderer.read_pixels();
        ASSERT_TRUE(painter->redraw_last_kept_frame());
        ASSERT_EQ(differing(kept, renderer.read_pixels()), 0);
    }
}

TEST_P(KeptFrameTest, UnchangedFramesDrawNothingAndSmallChangesLittle) {
    shapes = {Shape{0, {40, 40}, 1, 0, Color::white(), 0}, Shape{1, {200, 120}, 1, 0, Color(1, 0, 0, 1), 0}};
    ASSERT_TRUE(kept_frame().full);
    DrawList::Outcome same = kept_frame();
    EXPECT_FALSE(same.full);
    EXPECT_EQ(same.rects, 0);
    EXPECT_EQ(same.pixels, 0);
    shapes[0].at.x += 3;
    DrawList::Outcome moved = kept_frame();
    EXPECT_FALSE(moved.full);
    EXPECT_EQ(moved.rects, 1);
    EXPECT_LT(moved.pixels, SW * SH / 20);
    EXPECT_EQ(differing(renderer.read_pixels(), whole_frame()), 0);
    // A new clear colour redraws everything.
    kept_frame();
    renderer.begin_frame(Color::black(), false);
    painter->begin_kept_frame();
    draw_scene();
    EXPECT_TRUE(painter->end_kept_frame(Color::black()).full);
}

// Kept in a texture, a changed frame leaves the whole of it on the window too (whose pixels a
// GPU renderer forgets at each present), a frame that changed nothing draws nothing, and frames
// after the textures were lost or the window changed size are drawn whole and come out right.
TEST_F(DrawListTest, FramesKeptInATextureReachTheWindowAndSurviveLosingIt) {
    painter->set_kept_frames_in_texture(true);
    ASSERT_TRUE(painter->can_keep_frames());
    auto window_pixels = [&] {
        const Texture* kept = renderer.frame_texture();
        renderer.set_frame_texture(nullptr);
        Image img = renderer.read_pixels();
        renderer.set_frame_texture(kept);
        return img;
    };
    for (int i = 0; i < 60; ++i) kept_frame();
    ASSERT_NE(renderer.frame_texture(), nullptr);
    // A change: the window shows the texture's frame.
    shapes[3].at.x += 5;
    ASSERT_GT(kept_frame().rects, 0);
    EXPECT_EQ(differing(renderer.read_pixels(), window_pixels()), 0);
    // Nothing changed: nothing drawn, and the texture still holds the frame.
    const Image before = renderer.read_pixels();
    const DrawList::Outcome same = kept_frame();
    EXPECT_FALSE(same.full);
    EXPECT_EQ(same.rects, 0);
    EXPECT_EQ(differing(before, renderer.read_pixels()), 0);
    // The textures are lost (a device reset): the next frame is drawn whole into new ones.
    painter->drop_kept_textures();
    EXPECT_EQ(renderer.frame_texture(), nullptr);
    shapes[5].color = Color(0.1f, 0.9f, 0.2f, 1);
    EXPECT_TRUE(kept_frame().full);
    Image kept = renderer.read_pixels();
    EXPECT_EQ(differing(kept, window_pixels()), 0);
    EXPECT_EQ(differing(kept, whole_frame()), 0);
    // A larger window: textures of its size, drawn whole, and the pan after it moves them.
    SDL_SetWindowSize(renderer.window(), SW + 40, SH + 30);
    ASSERT_EQ(renderer.output_size(), Vec2(float(SW + 40), float(SH + 30)));
    EXPECT_TRUE(kept_frame().full);
    for (Shape& sh : shapes) sh.at += Vec2{4, -3};
    EXPECT_TRUE(kept_frame(4, -3).moved);
    kept = renderer.read_pixels();
    ASSERT_EQ(kept.width(), SW + 40);
    EXPECT_EQ(differing(kept, window_pixels()), 0);
    EXPECT_EQ(differing(kept, whole_frame()), 0);
}

// The software renderer cuts positions to whole pixels, so a call moved within its pixel is
// the same call there; a GPU places it by its floats (and only masks pixels under a clip), so
// there it changed.
TEST_F(DrawListTest, OffWholePixelsAMoveWithinAPixelIsAChange) {
    struct Case {
        bool whole_pixels;
        float to_x;
        bool changed;
    };
    for (const Case& c : {Case{true, 40.7f, false}, Case{false, 40.7f, true}, Case{true, 41.2f, true},
                          Case{false, 40.2f, false}}) {
        SCOPED_TRACE(std::string(c.whole_pixels ? "whole pixels" : "floats") + " to " + std::to_string(c.to_x));
        DrawList a, b;
        for (DrawList* l : {&a, &b}) {
            l->set_screen(SW, SH);
            l->set_whole_pixels(c.whole_pixels);
            const SDL_FRect dst{l == &a ? 40.2f : c.to_x, 30, 30, 26};
            l->copy(*textures[0], 0xffffffffu, SDL_BLENDMODE_BLEND, nullptr, dst, 0, SDL_FLIP_NONE);
        }
        EXPECT_EQ(!b.damage(a, SW, SH).empty(), c.changed);
    }
}

}  // namespace
}  // namespace eng::test

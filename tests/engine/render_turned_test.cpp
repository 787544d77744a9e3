// Turned and skewed pictures on kept software frames: baked once into a copy of their own and
// blitted plainly. The copy must look like SDL's own turned draw, never shifted or mirrored.
#include <cmath>
#include <functional>

#include "engine/render/resample.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

constexpr int PW = 40, PH = 28;  // the test picture: four coloured quarters
const Rgba QUARTERS[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};

Image quarters() {
    Image img(PW, PH);
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x) {
            const Rgba& q = QUARTERS[(y >= PH / 2 ? 2 : 0) + (x >= PW / 2 ? 1 : 0)];
            img.set_pixel(x, y, Color::rgb8(q.r, q.g, q.b));
        }
    return img;
}

// Which quarter's colour a pixel shows (-1: none, such as the background or a blended edge).
int quarter_of(const Image& img, int x, int y, int tol) {
    const Rgba p = rgba_at(img, x, y);
    for (int q = 0; q < 4; ++q)
        if (std::abs(p.r - QUARTERS[q].r) <= tol && std::abs(p.g - QUARTERS[q].g) <= tol &&
            std::abs(p.b - QUARTERS[q].b) <= tol)
            return q;
    return -1;
}

class TurnedTest : public RenderFixture {
protected:
    static constexpr int SW = 240, SH = 200;
    void SetUp() override {
        start(SW, SH);
        if (HasFatalFailure()) return;
        tex = renderer.create_texture(quarters());
    }
    void TearDown() override {
        tex.reset();
        RenderFixture::TearDown();
    }

    DrawList::Outcome kept_frame(const std::function<void()>& draw, bool all = false) {
        renderer.begin_frame(Color::black(), false);
        painter->begin_kept_frame();
        draw();
        return painter->end_kept_frame(Color::black(), all);
    }

    TexturePtr tex;
};

struct TurnCase {
    const char* name;
    float degrees;
    Vec2 scale;
    float skew;  // sideways shift per unit of height, as a swaying plant's
    bool flip_h, flip_v;
    Vec2 size;   // drawn size in local units
};

Transform2D case_transform(const TurnCase& c) {
    Transform2D t = Transform2D::make({118.3f, 101.6f}, c.degrees * PI / 180.0f, c.scale);
    t.y.x += c.skew * t.y.y;
    return t;
}

TEST_F(TurnedTest, BakedCopiesLookLikeTheDirectDrawNeverShiftedOrMirrored) {
    const TurnCase cases[] = {
        {"turned 30", 30, {1.5f, 1.5f}, 0, false, false, {PW, PH}},
        {"quarter turn", 90, {1, 1}, 0, false, false, {PW, PH}},
        {"turned back, grown", -135, {2, 2}, 0, false, false, {PW, PH}},
        {"plant leaning", 0, {1.5f, 1.5f}, 0.12f, false, false, {PW, PH}},
        {"leaning back, shrunk", 0, {0.8f, 0.8f}, -0.2f, false, false, {PW, PH}},
        {"mirrored by scale", 20, {-1.5f, 1.5f}, 0, false, false, {PW, PH}},
        {"upside down by scale, leaning", 0, {1.5f, -1.5f}, 0.1f, false, false, {PW, PH}},
        {"mirrored picture, turned", 45, {1.5f, 1.5f}, 0, true, false, {PW, PH}},
        {"flipped picture, leaning", 0, {1.5f, 1.5f}, 0.15f, false, true, {PW, PH}},
        {"both flips and a scale mirror", -70, {-1.2f, 1.2f}, 0.05f, true, true, {PW, PH}},
        {"shrunk and turned", 60, {0.7f, 0.7f}, 0, false, false, {PW, PH}},
        {"stretched and turned", 15, {2, 1}, 0, false, false, {PW, PH}},
        {"drawn smaller than its picture", 25, {1, 1}, 0.1f, false, false, {30, 21}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Transform2D t = case_transform(c);
        const Rect2 dest(-c.size * 0.5f, c.size);
        auto draw = [&] {
            painter->set_transform(t);
            painter->texture_rect(*tex, dest, nullptr, c.flip_h, c.flip_v);
        };
        // SDL's own draw, with no baked copy to use.
        painter->clear_caches();
        painter->drop_kept_frame();
        renderer.begin_frame(Color::black());
        draw();
        const Image direct = renderer.read_pixels();

        const PainterStats before = painter->stats();
        kept_frame(draw, true);
        kept_frame(draw);
        const Image kept = renderer.read_pixels();
        const PainterStats after = painter->stats();
        EXPECT_EQ(after.turned_copies_made, before.turned_copies_made + 1);
        EXPECT_GE(after.turned_cache_hits, before.turned_cache_hits + 1);

        // Each quarter's middle is where the transform puts it, in its own colour.
        for (int q = 0; q < 4; ++q) {
            const float u = (q & 1 ? 0.75f : 0.25f), v = (q & 2 ? 0.75f : 0.25f);
            const Vec2 local{dest.position.x + (c.flip_h ? 1 - u : u) * dest.size.x,
                             dest.position.y + (c.flip_v ? 1 - v : v) * dest.size.y};
            const Vec2 at = t.xform(local);
            EXPECT_EQ(quarter_of(kept, int(at.x), int(at.y), 24), q) << "quarter " << q;
        }

        // Away from every edge (a 5 x 5 block of one colour in the direct draw, and 3 x 3 in the
        // copy), the two agree; each quarter covers about as many pixels, around its middle.
        long inner = 0, inner_bad = 0;
        double sum[2][4][3] = {};
        for (int y = 2; y < SH - 2; ++y)
            for (int x = 2; x < SW - 2; ++x) {
                for (int k = 0; k < 2; ++k) {
                    const int q = quarter_of(k ? kept : direct, x, y, 60);
                    if (q < 0) continue;
                    sum[k][q][0] += 1, sum[k][q][1] += x, sum[k][q][2] += y;
                }
                const std::uint32_t p = direct.data()[std::size_t(y) * SW + x];
                bool flat = true;
                for (int dy = -2; dy <= 2 && flat; ++dy)
                    for (int dx = -2; dx <= 2 && flat; ++dx) flat = direct.data()[std::size_t(y + dy) * SW + x + dx] == p;
                const std::uint32_t k = kept.data()[std::size_t(y) * SW + x];
                for (int dy = -1; dy <= 1 && flat; ++dy)
                    for (int dx = -1; dx <= 1 && flat; ++dx) flat = kept.data()[std::size_t(y + dy) * SW + x + dx] == k;
                if (!flat) continue;
                ++inner;
                inner_bad += !near_rgb(kept, x, y, rgba_at(direct, x, y), 24);
            }
        EXPECT_GT(inner, 400);
        EXPECT_EQ(inner_bad, 0);
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            const double n0 = sum[0][q][0], n1 = sum[1][q][0];
            ASSERT_GT(n0, 20);
            ASSERT_GT(n1, 20);
            EXPECT_NEAR(n1 / n0, 1.0, 0.2);
            // Where the transform puts the quarter's middle (SDL's own draw is off by up to a
            // pixel and a half: it cuts its corners to whole pixels first).
            const float u = (q & 1 ? 0.75f : 0.25f), v = (q & 2 ? 0.75f : 0.25f);
            const Vec2 at = t.xform({dest.position.x + (c.flip_h ? 1 - u : u) * dest.size.x,
                                     dest.position.y + (c.flip_v ? 1 - v : v) * dest.size.y});
            EXPECT_NEAR(sum[1][q][1] / n1 + 0.5, at.x, 0.5);
            EXPECT_NEAR(sum[1][q][2] / n1 + 0.5, at.y, 0.5);
            EXPECT_NEAR(sum[1][q][1] / n1, sum[0][q][1] / n0, 2.0);
            EXPECT_NEAR(sum[1][q][2] / n1, sum[0][q][2] / n0, 2.0);
        }
    }
}

TEST_F(TurnedTest, ASteadyTurnedPictureIsBakedOnceAndAChangeOverItRedrawsLittle) {
    const TurnCase lean{"lean", 0, {2, 2}, 0.15f, false, false, {PW, PH}};
    Vec2 dot{60, 60};
    auto draw = [&] {
        painter->set_transform(case_transform(lean));
        painter->texture_rect(*tex, Rect2(-lean.size * 0.5f, lean.size));
        painter->set_transform(Transform2D());
        painter->rect(Rect2(dot, {6, 6}), Color(1, 1, 1, 0.7f));
    };
    const PainterStats before = painter->stats();
    for (int i = 0; i < 5; ++i) kept_frame(draw);
    EXPECT_EQ(painter->stats().turned_copies_made, before.turned_copies_made + 1);
    EXPECT_EQ(painter->stats().turned_cache_hits, before.turned_cache_hits + 4);
    // The copy is a plain blit, drawn the same when cut: a small change over it redraws its own
    // boxes (merged, at most 30 x 30 here), not the picture's (over 90 x 60).
    for (Vec2 at : {Vec2{100, 90}, Vec2{120, 110}, Vec2{140, 100}}) {
        dot = at;
        const DrawList::Outcome o = kept_frame(draw);
        ASSERT_FALSE(o.full);
        EXPECT_LE(o.pixels, 30 * 30) << at.x << "," << at.y;
        const Image partial = renderer.read_pixels();
        ASSERT_TRUE(painter->redraw_last_kept_frame());
        EXPECT_EQ(partial, renderer.read_pixels());
    }
}

TEST_F(TurnedTest, APoseChangeRedrawsWhereThePictureShowsNotItsClearMargins) {
    // The quarters in the middle of a wide clear frame, as an emoji sits in its line's picture.
    Image framed(PW * 2, PH * 2 + 12);
    const Image q = quarters();
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x) framed.data()[std::size_t(y + PH / 2 + 6) * framed.width() + x + PW / 2] = q.data()[std::size_t(y) * PW + x];
    TexturePtr wide = renderer.create_texture(framed);
    float lean = 0.1f;
    auto draw = [&] {
        Transform2D t = Transform2D::make({120, 100}, 0, {2, 2});
        t.y.x += lean * t.y.y;
        painter->set_transform(t);
        painter->texture_rect(*wide, Rect2(-float(framed.width()) * 0.5f, -float(framed.height()) * 0.5f,
                                           float(framed.width()), float(framed.height())));
    };
    kept_frame(draw, true);
    lean = 0.12f;
    const DrawList::Outcome o = kept_frame(draw);
    ASSERT_FALSE(o.full);
    // The shown parallelogram's boxes, about 90 x 60 each, not the framed picture's 170 x 140.
    EXPECT_LT(o.pixels, 2 * 100 * 66);
    EXPECT_GT(o.pixels, 80 * 56);
    const Image partial = renderer.read_pixels();
    ASSERT_TRUE(painter->redraw_last_kept_frame());
    EXPECT_EQ(partial, renderer.read_pixels());
    // And the quarters are where the transform puts them.
    Transform2D t = Transform2D::make({120, 100}, 0, {2, 2});
    t.y.x += lean * t.y.y;
    for (int k = 0; k < 4; ++k) {
        const Vec2 at = t.xform({(k & 1 ? 0.25f : -0.25f) * PW, (k & 2 ? 0.25f : -0.25f) * PH});
        EXPECT_EQ(quarter_of(partial, int(at.x), int(at.y), 24), k) << k;
    }
}

TEST_F(TurnedTest, ASpinningPictureFallsBackToTheDirectDrawAndTheCacheStaysInBounds) {
    constexpr std::size_t MAX_ENTRIES = 6, MAX_BYTES = 64u << 10;
    painter->set_turned_cache_limits(MAX_ENTRIES, MAX_BYTES);
    float turn = 0;
    auto draw = [&] {
        painter->set_transform(Transform2D::make({120, 100}, turn, {1.5f, 1.5f}));
        painter->texture_rect(*tex, Rect2(-PW * 0.5f, -PH * 0.5f, PW, PH));
    };
    // A new angle every frame: a few copies at first, then none.
    for (int i = 0; i < 200; ++i, turn += 0.013f) {
        kept_frame(draw);
        const PainterStats s = painter->stats();
        ASSERT_LE(s.turned_cache_size, MAX_ENTRIES);
        ASSERT_LE(s.turned_cache_bytes, MAX_BYTES);
    }
    const std::uint64_t made = painter->stats().turned_copies_made;
    EXPECT_LE(made, 4u);
    EXPECT_GE(made, 1u);
    // Once it rests, its pose is baked after all, and used.
    kept_frame(draw);
    kept_frame(draw);
    kept_frame(draw);
    EXPECT_EQ(painter->stats().turned_copies_made, made + 1);
    // Many steady poses, each held a few frames (a slow sway): the cache keeps its bounds.
    for (int pose = 0; pose < 40; ++pose) {
        turn = 0.05f * float(pose);
        for (int i = 0; i < 3; ++i) kept_frame(draw);
        const PainterStats s = painter->stats();
        ASSERT_LE(s.turned_cache_size, MAX_ENTRIES);
        ASSERT_LE(s.turned_cache_bytes, MAX_BYTES);
    }
    EXPECT_GE(painter->stats().turned_copies_made, made + 30);
}

TEST(Warp, KeepsThePictureUnderAWholePixelShiftAndFadesEdgesWithoutADarkRim) {
    Image img(12, 9, Color(0, 1, 0, 0));  // transparent green around: must not bleed in
    for (int y = 2; y < 7; ++y)
        for (int x = 3; x < 9; ++x) img.set_pixel(x, y, Color::rgb8(200, 30, 60));
    const Image same = warp(img, {1, 0}, {0, 1}, {2, 3}, 16, 14);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t want = x >= 2 && y >= 3 && x < 14 && y < 12 ? img.data()[(y - 3) * 12 + x - 2] : 0;
            ASSERT_EQ(same.data()[std::size_t(y) * 16 + x] >> 24, want >> 24) << x << "," << y;
        }
    const float a = 0.6f, ca = std::cos(a), sa = std::sin(a);
    const Image turned = warp(img, Vec2{ca, sa} * 2.3f, Vec2{-sa, ca} * 2.3f, {20, 2}, 40, 40);
    int soft = 0, solid = 0;
    for (int i = 0; i < 40 * 40; ++i) {
        const std::uint32_t p = turned.data()[i];
        const int al = int(p >> 24);
        if (al == 0) continue;
        (al == 255 ? solid : soft) += 1;
        ASSERT_NEAR(int(p & 0xff), 200, 2) << i;
        ASSERT_NEAR(int((p >> 8) & 0xff), 30, 2) << i;
        ASSERT_NEAR(int((p >> 16) & 0xff), 60, 2) << i;
    }
    EXPECT_GT(solid, 60);
    EXPECT_GT(soft, 20);
}

}  // namespace
}  // namespace eng::test

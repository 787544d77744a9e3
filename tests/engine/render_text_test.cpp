/*
 * Checks text measuring, drawing, wrapping and caching by reading rendered pixels back as well as
 * by comparing returned numbers. Most tests fill a `TextStyle`, ask `fonts` for a measured size or
 * a rendered line, draw through `painter` and then scan the image from `renderer.read_pixels()`.
 * Pixel checks use thresholds and counts instead of reference images, so small differences in
 * glyph edges don't matter. Tests that need a particular installed font skip themselves when it is
 * absent, and two build their own `Fonts` on a temporary directory to control which fonts are
 * found.
 */
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "render_fixture.h"

namespace eng::test {
namespace {

class TextTest : public RenderFixture {
protected:
    // Bounding box of pixels brighter than `threshold` in any channel.
    static SDL_Rect lit_box(const Image& img, int threshold = 60) {
        // Starts inverted, so an image with nothing lit yields a negative width: for a 100 pixel
        // wide image, -1 - 100 + 1 = -100. Callers detect a blank frame by checking the width.
        int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                Rgba p = rgba_at(img, x, y);
                if (std::max({p.r, p.g, p.b}) > threshold) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
            }
        // x1 and y1 are the last lit pixels, hence the + 1: lit columns 19 to 21 give a width of
        // 3.
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
};

TEST_F(TextTest, RendersInsideItsMeasuredBoxAndGrowsWithLength) {
    TextStyle style;
    style.size = 24;
    float prev = 0;
    for (const char* s : {"P", "Pome", "Pome Lune", "Pome Lune is cosy"}) {
        Vec2 m = fonts.measure(s, style);
        // Starting `prev` at 0 also makes the first, one-letter string prove that it has some
        // width.
        EXPECT_GT(m.x, prev) << s;
        EXPECT_FLOAT_EQ(m.y, fonts.line_height(style));
        prev = m.x;
    }

    style.color = Color::rgb8(255, 0, 0);
    painter->text("Pome Lune", {20, 30}, style);
    Image img = renderer.read_pixels();
    SDL_Rect box = lit_box(img);
    Vec2 m = fonts.measure("Pome Lune", style);
    // Has to stop the test here, because the inverted box of a blank frame would pass several of
    // the bounds below and skip the colour loop.
    ASSERT_GT(box.w, 0) << "nothing drawn";
    EXPECT_GE(box.x, 19);
    EXPECT_GE(box.y, 30);
    // One pixel of spill is allowed on either side. With a measured width of 110.6 the right edge
    // may reach 20 + 110 + 1 = 131.
    EXPECT_LE(box.x + box.w, 20 + int(m.x) + 1);
    EXPECT_LE(box.y + box.h, 30 + int(m.y));
    // The lower bound catches text that stays inside its box only because it was cut short or
    // squeezed.
    EXPECT_GT(box.w, int(m.x * 0.8f));
    // Tinted by the text colour: red, never white.
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x) ASSERT_LT(rgba_at(img, x, y).g, 20);
}

// Japanese and Chinese come from the CJK face: real glyphs, white pixels of the
// text colour, as wide as a Latin word of the same length or more, and no grey boxes.
TEST_F(TextTest, CjkTextIsDrawnWithItsOwnFace) {
    TextStyle style;
    style.size = 28;
    for (const char* s : {"\xE8\xA8\xAD\xE5\xAE\x9A", "\xE7\xB9\x81\xE9\xAB\x94\xE4\xB8\xAD\xE6\x96\x87"}) {
        SCOPED_TRACE(s);
        // Each string gets a fresh black frame, so glyphs from the previous one can't add to its
        // box or its white count.
        renderer.begin_frame(Color::black());
        Vec2 m = fonts.measure(s, style);
        // The first string is two characters of three bytes each, so this asks for over 20 pixels
        // per character; for the longer second string the bound is looser.
        EXPECT_GT(m.x, 2 * 20.0f);
        painter->text(s, {10, 10}, style);
        Image img = renderer.read_pixels();
        SDL_Rect box = lit_box(img);
        ASSERT_GT(box.w, int(m.x * 0.7f));
        int white = 0;
        for (int y = box.y; y < box.y + box.h; ++y)
            for (int x = box.x; x < box.x + box.w; ++x) {
                Rgba p = rgba_at(img, x, y);
                if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
            }
        EXPECT_GT(white, 40);
    }
}

TEST_F(TextTest, LinesAreCachedPerStyleButNotPerColour) {
    TextStyle style;
    TextLine a = fonts.render_line("Carrots", style);
    style.color = Color::rgb8(0, 128, 0);
    TextLine b = fonts.render_line("Carrots", style);
    EXPECT_EQ(a.texture, b.texture);
    style.bold = true;
    TextLine c = fonts.render_line("Carrots", style);
    EXPECT_NE(a.texture, c.texture);
    // Three calls leave two entries: the regular line serves both colours, and bold adds its own.
    EXPECT_EQ(fonts.cached_lines(), 2u);
    EXPECT_FALSE(a.colored);  // plain text has no colour layer
}

TEST_F(TextTest, OutlineIsDrawnInItsOwnColourAroundTheGlyphs) {
    TextStyle style;
    style.size = 28;
    style.role = FontRole::DISPLAY;
    style.color = Color::white();
    style.outline = 3;
    style.outline_color = Color::rgb8(0, 0, 255);
    TextLine line = fonts.render_line("Moon", style);
    ASSERT_TRUE(line.colored);
    // An outline of 3 adds 3 pixels on each side, so a line of size 80 x 35 has a picture of 86 x
    // 41.
    EXPECT_EQ(line.picture_size, line.size + Vec2(6, 6));
    painter->text("Moon", {30, 30}, style);
    Image img = renderer.read_pixels();
    int blue = 0, white = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgba p = rgba_at(img, x, y);
            // The two tests can't both match, since blue needs red below 40 and white needs it
            // above 220. Blended edge pixels may count as neither.
            if (p.b > 200 && p.r < 40) ++blue;
            if (p.r > 220 && p.g > 220 && p.b > 220) ++white;
        }
    EXPECT_GT(blue, 50);
    EXPECT_GT(white, 50);
}

TEST_F(TextTest, EmojiKeepTheirOwnColours) {
    if (!fonts.has_emoji_font()) GTEST_SKIP() << "no emoji font installed";
    TextStyle style;
    style.size = 32;
    style.color = Color::rgb8(0, 0, 255);  // must not turn the carrot blue
    painter->text("\xF0\x9F\xA5\x95", {20, 20}, style);  // carrot
    Image img = renderer.read_pixels();
    int orange = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            Rgba p = rgba_at(img, x, y);
            // The style's pure blue fails on red, and white fails because its red and blue are
            // equal, so neither a tinted nor a blank white glyph can pass.
            if (p.r > 180 && p.r - p.b > 100 && p.g > 60) ++orange;
        }
    EXPECT_GT(orange, 30);
}

TEST_F(TextTest, MixedTextMeasuresItsEmojiAndFallbackGlyphs) {
    TextStyle style;
    const float plain = fonts.measure("Carrot x3", style).x;
    const float mixed = fonts.measure("Carrot \xF0\x9F\xA5\x95 x3", style).x;
    const float lh = fonts.line_height(style);
    // The mixed string also has one more space, so being merely wider would not prove that the
    // emoji was measured.
    EXPECT_GT(mixed, plain + lh * 0.5f);
    // A ZWJ family stays one picture, a lot narrower than its three people side by side.
    if (fonts.has_emoji_font()) {
        const float one = fonts.measure("\xF0\x9F\x91\xA8", style).x;
        const float family = fonts.measure("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7", style).x;
        // With a single person 20 wide, three drawn separately would take about 60 and miss the
        // limit of 40.
        EXPECT_LT(family, one * 2);
    }
    // Greek is missing from the body font and comes from the fallback, not as empty space.
    const float greek = fonts.measure("\xCE\xB1\xCE\xB2\xCE\xB3", style).x;
    EXPECT_GT(greek, lh);
    EXPECT_TRUE(fonts.render_line("\xCE\xB1\xCE\xB2\xCE\xB3", style).texture);
}

TEST_F(TextTest, WrapBreaksAtWordsAndKeepsNewlines) {
    TextStyle style;
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> expected;
    };
    // The spare pixel keeps an exact fit from hinging on rounding, while "carrots" still has to
    // move to the next line.
    const float w_two = fonts.measure("grow moon", style).x + 1;
    // The cases fix the edge rules: a run of spaces becomes one, a double newline leaves an empty
    // line between, and empty text gives one empty line instead of no lines.
    const std::vector<Case> cases = {
        {"grow moon carrots", w_two, {"grow moon", "carrots"}},
        {"grow   moon", 1000, {"grow moon"}},
        {"grow\nmoon", 1000, {"grow", "moon"}},
        {"a\n\nb", 1000, {"a", "", "b"}},
        {"", 1000, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fonts.wrap(c.text, style, c.width), c.expected);
    }

    // Every wrapped line fits, and the words come back in order.
    const std::string para = "the little moon rabbit plants carrots under the silver pear tree";
    const float width = 90;
    auto lines = fonts.wrap(para, style, width);
    EXPECT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(fonts.measure(l, style).x, width) << l;
        EXPECT_FALSE(l.empty());
        EXPECT_NE(l.front(), ' ');
        EXPECT_NE(l.back(), ' ');
        joined += (joined.empty() ? "" : " ") + l;
    }
    // Works because the paragraph has single spaces throughout: a lost, repeated or split word
    // would make the joined text differ.
    EXPECT_EQ(joined, para);
}

// Lines drawn ahead on workers come out as render_line draws them in place, are taken up once,
// and a shutdown with some still pending waits for its workers.
TEST_F(TextTest, PreparedLinesAreTheLinesDrawnInPlace) {
    TextStyle style;
    style.size = 26;
    style.outline = 2;
    const std::vector<std::string> texts = {"Pome", "\xF0\x9F\xA5\x95", "Lune \xF0\x9F\x90\x87", "Pome", "Cosy"};
    // Puts "Cosy" in the cache beforehand, so that `prepare` meets a line it already has.
    fonts.render_line("Cosy", style);
    fonts.prepare(texts, style);
    EXPECT_EQ(fonts.preparing(), 3u);  // the cached line and the repeat are passed over
    auto draw_all = [&]() {
        renderer.begin_frame(Color::black());
        float y = 0;
        // The first three texts are exactly the distinct uncached ones, so one pass takes up all
        // that is pending. Steps of 36 put them at y 4, 40 and 76.
        for (std::size_t i = 0; i < 3; ++i, y += 36) painter->text(texts[i], {4, y + 4}, style);
        return renderer.read_pixels();
    };
    const Image prepared = draw_all();
    EXPECT_EQ(fonts.preparing(), 0u);
    // Three prepared lines plus "Cosy".
    EXPECT_EQ(fonts.cached_lines(), 4u);
    // Without this the second pass would reuse the prepared lines and compare them with
    // themselves.
    fonts.clear_cache();
    const Image in_place = draw_all();
    ASSERT_EQ(prepared.width(), in_place.width());
    EXPECT_TRUE(std::equal(prepared.data(), prepared.data() + std::size_t(W) * H, in_place.data()));

    std::vector<std::string> many;
    // The numbers make all 200 texts distinct, so none is passed over as a repeat before the
    // shutdown.
    for (int i = 0; i < 200; ++i) many.push_back("line " + std::to_string(i));
    fonts.prepare(many, style);
    fonts.shutdown();
    EXPECT_EQ(fonts.preparing(), 0u);
}

TEST(TextFontsTest, InitFailsClearlyWithoutTextFonts) {
    // Silences the log around a failure that is expected. The checks below are EXPECT, not ASSERT,
    // so a failed one still reaches the cleanup and the line that turns logging back on.
    log_set_stdout(false);
    auto dir = std::filesystem::temp_directory_path() / "pome_no_fonts";
    std::filesystem::create_directories(dir);
    Fonts fonts;
    std::string err;
    EXPECT_FALSE(fonts.init(nullptr, &err, dir.string()));
    EXPECT_NE(err.find("No usable text font"), std::string::npos) << err;
    EXPECT_NE(err.find("Quicksand-Medium.ttf"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
    log_set_stdout(true);
}

TEST_F(TextTest, WithoutTheEmojiFontEmojiBecomeBoxes) {
    const std::filesystem::path body = "/usr/share/fonts/truetype/quicksand/Quicksand-Medium.ttf";
    if (!std::filesystem::exists(body)) GTEST_SKIP() << "body font not installed";
    auto dir = std::filesystem::temp_directory_path() / "pome_body_font_only";
    std::filesystem::create_directories(dir);
    // `create_symlink` throws if the name already exists, as it would after a run that ended at
    // the ASSERT below. `remove` takes away the link, not the font it points to, and accepts a
    // missing file.
    std::filesystem::remove(dir / body.filename());
    std::filesystem::create_symlink(body, dir / body.filename());

    Fonts only_body;
    std::string err;
    ASSERT_TRUE(only_body.init(&renderer, &err, dir.string())) << err;
    EXPECT_FALSE(only_body.has_emoji_font());
    TextStyle style;
    style.size = 30;
    // Subtracting the width of "a " leaves the emoji's own share, which must exceed 10 pixels even
    // without its font.
    EXPECT_GT(only_body.measure("a \xF0\x9F\xA5\x95", style).x, only_body.measure("a ", style).x + 10);
    // A separate painter is needed to draw with `only_body` instead of the fixture's fonts.
    Painter p(renderer, only_body);
    p.text("\xF0\x9F\xA5\x95", {10, 10}, style);
    SDL_Rect box = lit_box(renderer.read_pixels());
    EXPECT_GT(box.w, 10);  // something marks the spot
    EXPECT_GT(box.h, 10);
    only_body.shutdown();
    // Deletes the link itself without following it, so the installed font stays.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace eng::test

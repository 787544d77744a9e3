/*
 * Checks PNG round trips, bad image input, texture read-back, resampling in bands and the error
 * for a missing display. pattern and busy compute their pixels from the coordinates, so results
 * can be compared exactly instead of within a tolerance. RenderTest cases start with the fixture's
 * black frame already begun, while the image and resample cases need no renderer and the last test
 * builds its own.
 */
#include <filesystem>

#include "engine/render/resample.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// Alpha falls from 255 to 39 at (6, 4), where x * y is 24, so the round trips cover partly
// transparent pixels. Only blue can pass 255 (24 * 13 = 312), hence its modulo.
Image pattern() {
    Image img(7, 5);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.set_pixel(x, y, Color::rgb8(x * 36, y * 60, (x * y * 13) % 256, 255 - x * y * 9));
    // Adds the fully transparent pixel that the alpha formula never reaches.
    img.set_pixel(0, 0, Color(0, 0, 0, 0));
    return img;
}

TEST(ImageTest, PngEncodeDecodeAndFileRoundTripExactly) {
    const Image img = pattern();
    std::vector<std::uint8_t> png = img.encode_png();
    // A PNG signature takes 8 bytes, so a longer result holds more than that, and reading png[1]
    // is in range.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    std::string err;
    Image back = Image::load_png_bytes(png, &err);
    EXPECT_TRUE(back == img) << err;

    auto path = std::filesystem::temp_directory_path() / "pome_image_roundtrip.png";
    ASSERT_TRUE(img.save_png(path.string(), &err)) << err;
    EXPECT_TRUE(Image::load_png(path.string(), &err) == img) << err;
    std::filesystem::remove(path);
}

TEST(ImageTest, BadInputGivesEmptyImageAndAReason) {
    std::string err;
    EXPECT_TRUE(Image::load_png_bytes({1, 2, 3, 4, 5}, &err).empty());
    EXPECT_FALSE(err.empty());
    // Without this the next check could pass on the message left by the first failure.
    err.clear();
    EXPECT_TRUE(Image::load_png("/nonexistent/pome.png", &err).empty());
    EXPECT_FALSE(err.empty());
    EXPECT_TRUE(Image().encode_png().empty());
    // Out-of-range access is harmless.
    Image img(2, 2, Color::white());
    img.set_pixel(5, 5, Color::black());
    // The image is all white, so alpha 0 cannot have come from one of its pixels.
    EXPECT_EQ(img.get_pixel(-1, 0).a, 0.0f);
}

class RenderTest : public RenderFixture {};

TEST_F(RenderTest, HeadlessUsesSoftwareAndReadsBackTheFrame) {
    EXPECT_TRUE(renderer.is_software());
    EXPECT_EQ(renderer.driver_name(), "software");
    EXPECT_EQ(renderer.output_size(), Vec2(W, H));
    renderer.begin_frame(Color::rgb8(10, 20, 30));
    Image frame = renderer.read_pixels();
    ASSERT_EQ(frame.width(), W);
    ASSERT_EQ(frame.height(), H);
    // The far corner with tolerance 0 shows that the clear reaches the last pixel unchanged.
    EXPECT_TRUE(near_rgb(frame, W - 1, H - 1, {10, 20, 30, 255}, 0));

    auto path = std::filesystem::temp_directory_path() / "pome_screenshot.png";
    std::string err;
    ASSERT_TRUE(renderer.save_screenshot(path.string(), &err)) << err;
    EXPECT_TRUE(Image::load_png(path.string()) == frame);
    std::filesystem::remove(path);
}

TEST_F(RenderTest, TexturesKeepTheirPixelsAndSurviveTheRenderer) {
    Image img = pattern();
    TexturePtr tex = renderer.create_texture(img);
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->size(), Vec2(7, 5));
    EXPECT_TRUE(tex->image() == img);
    // Equal pixels still get a separate texture; tex stays alive here, so the two ids must differ.
    EXPECT_NE(renderer.create_texture(img)->id(), tex->id());
    // Freed after its renderer: must not touch the dead SDL texture.
    painter.reset();
    // TearDown makes these same calls again, so both shutdowns have to accept a second call.
    fonts.shutdown();
    renderer.shutdown();
    tex.reset();
}

TEST_F(RenderTest, AnOpaquePictureBlitsBackItsOwnPixels) {
    // Converted into the texture's own pixels on the software renderer: nothing lost on the way.
    Image img(W, H);
    // The picture is exactly the frame's size and is drawn at the origin, so no cleared pixel is
    // left to differ from img.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) img.set_pixel(x, y, Color::rgb8(x % 256, (y * 7) % 256, (x * y) % 256));
    TexturePtr tex = renderer.create_texture(img, false);
    ASSERT_TRUE(tex);
    renderer.begin_frame(Color::black());
    painter->texture(*tex, {0, 0});
    EXPECT_TRUE(renderer.read_pixels() == img);
}

// A picture with every alpha, colours that wrap, and a transparent corner.
Image busy(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set_pixel(x, y, Color::rgb8((x * 37 + y) % 256, (y * 11) % 256, (x ^ y) % 256, (x * 5 + y * 3) % 256));
    // For a 700 x 500 picture this clears a 175 x 125 block, giving the resampler a hard edge
    // between clear and coloured pixels.
    for (int y = 0; y < h / 4; ++y)
        for (int x = 0; x < w / 4; ++x) img.set_pixel(x, y, Color(0, 0, 0, 0));
    return img;
}

TEST(ResampleTest, ALargePictureComesOutTheSameInOneBandOrInSeveral) {
    struct Case {
        const char* what;
        int sw, sh, w, h;
    };
    // "wide" shrinks across (3000 to 2000) while it grows down (200 to 900), mixing both
    // directions in one call.
    const Case cases[] = {{"grown", 700, 500, 1700, 1300}, {"shrunk", 2300, 1900, 900, 700}, {"wide", 3000, 200, 2000, 900}};
    for (const Case& c : cases) {
        const Image src = busy(c.sw, c.sh);
        const Image one = resample(src, c.w, c.h, 1);
        ASSERT_EQ(one.width(), c.w) << c.what;
        ASSERT_EQ(one.height(), c.h) << c.what;
        // The single-band result is the reference, and equality is exact, so even a one-step
        // difference where bands meet would fail.
        for (int bands : {2, 3, 4}) EXPECT_TRUE(resample(src, c.w, c.h, bands) == one) << c.what << " in " << bands;
    }
}

}  // namespace
}  // namespace eng::test

namespace eng::test {
namespace {

TEST(RendererInitTest, NoDisplayGivesAClearMessage) {
    log_set_stdout(false);
    // Override priority beats a driver set in the environment, so init fails on machines with a
    // display too.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "pome_no_such_display", SDL_HINT_OVERRIDE);
    Renderer r;
    RendererOptions opt;  // desktop, as if started without a display
    std::string err;
    EXPECT_FALSE(r.init(opt, &err));
    // Hints are global to the process, so this is put back before any later test starts a
    // renderer.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    EXPECT_NE(err.find("No display available"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    EXPECT_EQ(r.sdl(), nullptr);
    log_set_stdout(true);
}

}  // namespace
}  // namespace eng::test

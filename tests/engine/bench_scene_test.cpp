// The island benchmark scene drawn headless, checked against pixels of its reference picture,
// so a drawing fault in sprites, y-sorting, layer tint or labels fails here, not in a timing.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>

#include "bench/island_scene.h"
#include "bench/island_textures.h"
#include "engine/core/log.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/controls.h"
#include "render_fixture.h"

namespace {

using eng::test::near_rgb;
using eng::test::Rgba;

class BenchSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_stdout(false);
        eng::RendererOptions opt;
        opt.headless = true;
        opt.width = bench::SCENE_WIDTH;
        opt.height = bench::SCENE_HEIGHT;
        opt.resizable = false;
        std::string err;
        ASSERT_TRUE(renderer.init(opt, &err)) << err;
        ASSERT_TRUE(fonts.init(&renderer, &err)) << err;
        eng::set_ui_fonts(&fonts);
        painter = std::make_unique<eng::Painter>(renderer, fonts);
        for (int t = 0; t < bench::TEX_COUNT; ++t)
            textures[size_t(t)] = renderer.create_texture(bench::make_island_texture(t));
        tree = std::make_unique<eng::SceneTree>();
        tree->set_base_size({float(bench::SCENE_WIDTH), float(bench::SCENE_HEIGHT)});
        tree->set_window_size({float(bench::SCENE_WIDTH), float(bench::SCENE_HEIGHT)});
        bench::build_island_scene(*tree, textures);
    }
    void TearDown() override {
        tree.reset();
        painter.reset();
        eng::set_ui_fonts(nullptr);
        fonts.shutdown();
        renderer.shutdown();
        eng::log_set_stdout(true);
    }

    // Draws `frames` frames of 1/60 s and returns the last one as presented.
    eng::Image run_frames(int frames) {
        eng::Image shot;
        tree->set_before_present([&]() { shot = renderer.read_pixels(); });
        for (int i = 0; i < frames; ++i) tree->iterate(1.0 / 60.0, painter.get());
        tree->set_before_present(nullptr);
        return shot;
    }

    eng::Renderer renderer;
    eng::Fonts fonts;
    std::unique_ptr<eng::Painter> painter;
    std::array<eng::TexturePtr, bench::TEX_COUNT> textures;
    std::unique_ptr<eng::SceneTree> tree;
};

TEST_F(BenchSceneTest, FramesMatchTheReferencePicture) {
    // Four frames: the later ones draw from the painter's cached tinted and scaled copies.
    eng::Image img = run_frames(4);
    ASSERT_EQ(img.width(), bench::SCENE_WIDTH);
    ASSERT_EQ(img.height(), bench::SCENE_HEIGHT);

    // Read off the reference picture; buns move, so their point has more slack.
    struct Probe {
        const char* what;
        int x, y;
        Rgba want;
        int tol;
    };
    const Probe probes[] = {
        {"background right of the grid (not tinted)", 1272, 360, {107, 181, 219, 255}, 1},
        {"background left of the grid", 5, 360, {107, 181, 219, 255}, 1},
        {"tree middle", 64, 72, {104, 156, 85, 255}, 4},
        {"rock middle", 146, 72, {161, 145, 127, 255}, 4},
        {"house middle", 228, 72, {226, 140, 87, 255}, 4},
        {"flower middle", 310, 72, {238, 133, 150, 255}, 4},
        {"bun between two rows", 105, 100, {251, 216, 173, 255}, 6},
        {"flower of the next row in front of the bun", 90, 130, {236, 121, 142, 255}, 4},
    };
    for (const Probe& p : probes) EXPECT_TRUE(near_rgb(img, p.x, p.y, p.want, p.tol)) << p.what;

    // Labels: white text under the tint, so their brightest pixel is the tint itself.
    for (int i = 0; i < bench::LABEL_COUNT; ++i) {
        const int x0 = 24 + 250 * (i % 5), y0 = i < 5 ? 4 : 698;
        Rgba best{0, 0, 0, 0};
        for (int y = y0; y < std::min(y0 + 18, bench::SCENE_HEIGHT); ++y)
            for (int x = x0; x < x0 + 200; ++x) {
                Rgba c = eng::test::rgba_at(img, x, y);
                if (c.r + c.g + c.b > best.r + best.g + best.b) best = c;
            }
        EXPECT_TRUE(std::abs(best.r - 255) <= 2 && std::abs(best.g - 235) <= 2 && std::abs(best.b - 214) <= 2)
            << "label " << i << " brightest pixel " << best.r << "," << best.g << "," << best.b;
    }
}

TEST(BenchTextures, CommittedPicturesMatchTheGenerator) {
    // The benchmark loads these files; they must be what the generator draws.
    const auto dir = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "bench" / "textures";
    for (int t = 0; t < bench::TEX_COUNT; ++t) {
        std::string err;
        const auto path = dir / (std::string(bench::island_texture_name(t)) + ".png");
        eng::Image file = eng::Image::load_png(path.string(), &err);
        ASSERT_FALSE(file.empty()) << path << ": " << err;
        EXPECT_TRUE(file == bench::make_island_texture(t)) << path;
    }
}

}  // namespace

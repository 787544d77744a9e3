// The world's tint and lights on a tiny headless frame: a lit pixel is the picture times
// (tint + light), unshaded items keep their own colour, lights that are off change nothing
// and cost no light pass, and the clear colour is tinted like the world. Every case runs
// with both ways of lighting (a render target, and the software renderer's own pixels).
#include <gtest/gtest.h>

#include "engine/render/builtin_textures.h"
#include "engine/render/light_buffer.h"
#include "engine/scene/canvas_modulate.h"
#include "engine/scene/light2d.h"
#include "engine/scene/scene_tree.h"
#include "tests/engine/render_fixture.h"

using namespace eng;
using eng::test::near_rgb;

namespace {

struct Box : Node2D {
    Box(std::string n, Rect2 r, Color c) : Node2D(std::move(n)), rect(r), color(c) {}
    void _draw(Painter& p) override { p.rect(rect, color); }
    Rect2 rect;
    Color color;
};

class LightTest : public eng::test::RenderFixture, public ::testing::WithParamInterface<LightBuffer::Method> {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        tree = std::make_unique<SceneTree>();
        tree->light_buffer().set_method(GetParam());
        tree->set_base_size({float(W), float(H)});
        tree->set_window_size({float(W), float(H)});
        tree->set_clear_color(Color::rgb8(100, 200, 60));
        // A grey floor over the left 160 px; the right 40 px show the clear colour.
        floor = tree->root()->add<Box>("floor", Rect2(0, 0, 160, float(H)), Color::rgb8(200, 200, 200));
    }
    void TearDown() override {
        tree.reset();
        RenderFixture::TearDown();
    }
    Image frame() {
        renderer.begin_frame(tree->frame_clear_color(renderer));
        tree->draw(*painter);
        return renderer.read_pixels();
    }
    Light2D* add_light(Vec2 at, float radius, Color c, float energy) {
        auto* l = tree->root()->add<Light2D>("light");
        l->set_position(at);
        l->set_radius(radius);
        l->set_color(c);
        l->set_energy(energy);
        return l;
    }

    std::unique_ptr<SceneTree> tree;
    Box* floor = nullptr;
};

TEST_P(LightTest, LitPixelIsPictureTimesTintPlusLight) {
    tree->root()->add<CanvasModulate>("tint", Color(0.5f, 0.5f, 0.5f));
    add_light({50, 60}, 40, Color::white(), 0.25f);
    Image img = frame();
    ASSERT_TRUE(tree->light_pass_ran());
    EXPECT_EQ(tree->lights_drawn(), 1);
    // Centre: 200 x (0.5 + 0.25).
    EXPECT_TRUE(near_rgb(img, 50, 60, {150, 150, 150, 255}, 3));
    // Half way out the falloff adds 0.25 x (1 - 0.5^2)^2.
    const int mid = int(std::lround(200 * (0.5f + 0.25f * soft_light_falloff(0.5f))));
    EXPECT_TRUE(near_rgb(img, 70, 60, {mid, mid, mid, 255}, 5));
    // Out of its reach only the tint acts, on the floor and on the clear colour alike.
    EXPECT_TRUE(near_rgb(img, 130, 10, {100, 100, 100, 255}, 2));
    EXPECT_TRUE(near_rgb(img, 190, 10, {50, 100, 30, 255}, 2));
}

TEST_P(LightTest, ColouredEnergyAboveOneSaturatesPerChannel) {
    tree->root()->add<CanvasModulate>("tint", Color(0.5f, 0.5f, 0.5f));
    // Adds (1, 0.5, 0) at the centre: red past full, green to full, blue only the tint.
    add_light({50, 60}, 40, Color(0.5f, 0.25f, 0.0f), 2.0f);
    Image img = frame();
    EXPECT_TRUE(near_rgb(img, 50, 60, {200, 200, 100, 255}, 3));
}

TEST_P(LightTest, UnshadedItemsTakeNeitherTintNorLightAndDrawAfterTheLitWorld) {
    tree->root()->add<CanvasModulate>("tint", Color(0.5f, 0.5f, 0.5f));
    add_light({50, 60}, 40, Color::white(), 0.25f);
    auto* selected = tree->root()->add<Box>("selected", Rect2(40, 50, 20, 20), Color::rgb8(200, 40, 40));
    selected->set_unshaded(true);
    // A shaded child of an unshaded item is unshaded too.
    selected->add<Box>("hat", Rect2(44, 54, 4, 4), Color::rgb8(40, 40, 200));
    // Drawn later in tree order, yet covered: unshaded parts come after the light pass.
    tree->root()->add<Box>("in_front", Rect2(55, 50, 20, 20), Color::rgb8(0, 200, 0));
    Image img = frame();
    EXPECT_TRUE(near_rgb(img, 45, 65, {200, 40, 40, 255}, 1));
    EXPECT_TRUE(near_rgb(img, 45, 55, {40, 40, 200, 255}, 1));
    EXPECT_TRUE(near_rgb(img, 58, 60, {200, 40, 40, 255}, 1));
    // The shaded box where the selection does not cover it: green x (0.5 + light).
    EXPECT_GT(eng::test::rgba_at(img, 68, 60).g, 105);
    EXPECT_LT(eng::test::rgba_at(img, 68, 60).g, 160);
}

TEST_P(LightTest, UnshadedItemsUnderATintAloneKeepTheirPlace) {
    tree->root()->add<CanvasModulate>("tint", Color(0.5f, 0.5f, 0.5f));
    auto* selected = tree->root()->add<Box>("selected", Rect2(40, 50, 20, 20), Color::rgb8(200, 40, 40));
    selected->set_unshaded(true);
    tree->root()->add<Box>("in_front", Rect2(55, 50, 20, 20), Color::rgb8(0, 200, 0));
    Image img = frame();
    EXPECT_FALSE(tree->light_pass_ran());
    EXPECT_TRUE(near_rgb(img, 45, 60, {200, 40, 40, 255}, 1));
    EXPECT_TRUE(near_rgb(img, 58, 60, {0, 100, 0, 255}, 1));
    EXPECT_EQ(selected->inherited_modulate(), Color::white());
    EXPECT_EQ(floor->inherited_modulate(), Color(0.5f, 0.5f, 0.5f));
}

TEST_P(LightTest, LightsThatAreOffChangeNothingAndSkipThePass) {
    tree->root()->add<CanvasModulate>("tint", Color(0.5f, 0.5f, 0.5f));
    struct Case {
        const char* name;
        void (*off)(Light2D*);
    };
    const Case cases[] = {
        {"disabled", [](Light2D* l) { l->set_enabled(false); }},
        {"hidden", [](Light2D* l) { l->hide(); }},
        {"no energy", [](Light2D* l) { l->set_energy(0); }},
        {"black", [](Light2D* l) { l->set_color(Color::black()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Light2D* light = add_light({50, 60}, 40, Color::white(), 0.25f);
        c.off(light);
        Image img = frame();
        EXPECT_FALSE(tree->light_pass_ran());
        EXPECT_TRUE(near_rgb(img, 50, 60, {100, 100, 100, 255}, 2));
        Node::free_now(light);
    }
    // A light under a CanvasLayer is not a world light.
    auto* layer = tree->root()->add<CanvasLayer>("hud", 1);
    layer->add<Light2D>("lamp")->set_radius(40);
    Image img = frame();
    EXPECT_FALSE(tree->light_pass_ran());
    EXPECT_TRUE(near_rgb(img, 50, 60, {100, 100, 100, 255}, 2));
}

TEST_P(LightTest, HiddenTintAndNoLightDrawTheWorldAsIs) {
    auto* tint = tree->root()->add<CanvasModulate>("tint", Color(0.5f, 0.5f, 0.5f));
    tint->hide();
    Image img = frame();
    EXPECT_FALSE(tree->light_pass_ran());
    EXPECT_EQ(tree->frame_clear_color(renderer), Color::rgb8(100, 200, 60));
    EXPECT_TRUE(near_rgb(img, 50, 60, {200, 200, 200, 255}, 1));
    EXPECT_TRUE(near_rgb(img, 190, 10, {100, 200, 60, 255}, 1));
    // A tint in a layer tints that layer only.
    auto* layer = tree->root()->add<CanvasLayer>("hud", 1);
    layer->add<CanvasModulate>("hud_tint", Color(0.5f, 1, 1));
    layer->add<Box>("panel", Rect2(0, 0, 20, 20), Color::rgb8(200, 200, 200));
    img = frame();
    EXPECT_TRUE(near_rgb(img, 10, 10, {100, 200, 200, 255}, 1));
    EXPECT_TRUE(near_rgb(img, 50, 60, {200, 200, 200, 255}, 1));
}

TEST_P(LightTest, LightFollowsTheCameraAndItsScale) {
    tree->root()->add<CanvasModulate>("tint", Color(0.5f, 0.5f, 0.5f));
    add_light({0, 0}, 20, Color::white(), 0.25f);
    // The camera shows world (0, 0) at screen (100, 60) at twice the size.
    Transform2D cam = Transform2D::make({100, 60}, 0, {2, 2});
    tree->set_canvas_transform(cam);
    floor->rect = Rect2(-100, -100, 200, 200);
    Image img = frame();
    EXPECT_TRUE(near_rgb(img, 100, 60, {150, 150, 150, 255}, 3));
    // Radius 20 world units is 40 px on screen: 30 px out is still lit, 45 px out is not.
    EXPECT_GT(eng::test::rgba_at(img, 130, 60).r, 103);
    EXPECT_TRUE(near_rgb(img, 100, 106, {100, 100, 100, 255}, 2));
}

INSTANTIATE_TEST_SUITE_P(Methods, LightTest,
                         ::testing::Values(LightBuffer::Method::RENDER_TARGET, LightBuffer::Method::FRAMEBUFFER),
                         [](const ::testing::TestParamInfo<LightBuffer::Method>& info) {
                             return info.param == LightBuffer::Method::RENDER_TARGET ? std::string("RenderTarget")
                                                                                     : std::string("Framebuffer");
                         });

}  // namespace

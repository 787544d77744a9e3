// A control's picture rendered offscreen: children in its own coordinates, transparent
// elsewhere, and the frame being drawn left as it was.
#include <gtest/gtest.h>

#include "engine/ui/controls.h"
#include "engine/ui/picture.h"
#include "render_fixture.h"

using namespace eng;
using namespace eng::test;

namespace {

class PictureTest : public RenderFixture {};

TEST_F(PictureTest, ChildrenDrawInTheControlsOwnSpaceAndTheFrameIsKept) {
    // The frame in progress: a green rectangle and a clip that must survive the detour.
    painter->rect(Rect2(0, 0, W, H), Color::rgb8(0, 200, 0));
    painter->set_clip(Rect2(0, 0, 100, 100));

    Control holder("Holder");
    holder.set_position({500, 500});  // its own place on screen does not matter
    holder.set_scale({3, 3});
    holder.set_modulate(Color(1, 1, 1, 0.2f));  // nor its own fading
    holder.set_size({40, 30});
    auto* face = new Panel("Face", PanelStyle{Color::rgb8(255, 0, 0)});
    face->set_position({10, 5});
    face->set_size({20, 10});
    holder.add_child(face);
    auto* hidden = new Panel("Hidden", PanelStyle{Color::rgb8(0, 0, 255)});
    hidden->set_size({40, 30});
    hidden->hide();
    holder.add_child(hidden);

    Image pic = render_control_picture(*painter, holder, 2.0f);
    ASSERT_EQ(pic.width(), 80);
    ASSERT_EQ(pic.height(), 60);
    EXPECT_EQ(rgba_at(pic, 40, 20).a, 255);  // inside the face (20..60, 10..30 at scale 2)
    EXPECT_TRUE(near_rgb(pic, 40, 20, {255, 0, 0, 255}));
    EXPECT_EQ(rgba_at(pic, 5, 5).a, 0);      // outside: transparent, the hidden panel left out
    EXPECT_EQ(rgba_at(pic, 70, 50).a, 0);

    // Back on the window: drawing goes on where it was, with the clip still on.
    painter->set_transform({});
    painter->set_modulate(Color::white());
    painter->rect(Rect2(0, 0, W, H), Color::rgb8(0, 0, 250));
    Image frame = renderer.read_pixels();
    EXPECT_TRUE(near_rgb(frame, 50, 50, {0, 0, 250, 255}));
    EXPECT_TRUE(near_rgb(frame, 150, 50, {0, 200, 0, 255}));  // outside the clip: untouched
}

TEST_F(PictureTest, AnEmptyControlGivesNoPicture) {
    Control c("Empty");
    EXPECT_TRUE(render_control_picture(*painter, c).empty());
}

TEST_F(PictureTest, OutlineOfAPictureSurroundsItsShape) {
    Control holder("Holder");
    holder.set_size({30, 30});
    auto* dot = new Panel("Dot", PanelStyle{Color::rgb8(200, 100, 0), 15});
    dot->set_size({30, 30});
    holder.add_child(dot);
    Image pic = render_control_picture(*painter, holder);
    ASSERT_FALSE(pic.empty());
    TexturePtr tex = renderer.create_texture(std::move(pic));
    renderer.begin_frame(Color::black());
    painter->set_transform({});
    painter->set_modulate(Color::white());
    painter->texture_outline(*tex, Rect2(50, 50, 30, 30), Color::white(), 4);
    Image frame = renderer.read_pixels();
    EXPECT_TRUE(near_rgb(frame, 65, 48, {255, 255, 255, 255}, 40));  // just above the dot
    EXPECT_TRUE(near_rgb(frame, 50, 50, {0, 0, 0, 255}, 40));        // the round corner's gap stays dark
}

}  // namespace

// Scaled copies on the software renderer are spread over frames, so a frame that shows many
// new sizes at once does not pay for all of them.

#include "render_fixture.h"

namespace eng::test {
namespace {

class ScaledBudgetTest : public RenderFixture {};

TEST_F(ScaledBudgetTest, NewSizesGetTheirCopiesOverLaterFramesAndLookTheSame) {
    TexturePtr tex = solid(10, 10, Color::rgb8(200, 40, 40));
    // Six sizes, each asked for twice a frame: steady enough to deserve a copy.
    auto draw = [&] {
        renderer.begin_frame(Color::black());
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 2; ++k) painter->texture_rect(*tex, {float(10 + 30 * i), 10, float(20 + i), 20});
        return renderer.read_pixels();
    };
    const auto made0 = painter->stats().tint_copies_made;
    std::vector<Image> frames;
    std::vector<std::uint64_t> made;
    for (int f = 0; f < 4; ++f) {
        frames.push_back(draw());
        made.push_back(painter->stats().tint_copies_made - made0);
    }
    EXPECT_EQ(made, (std::vector<std::uint64_t>{2, 4, 6, 6}));
    // Copies and SDL's own scaling give the same picture.
    for (const Image& img : frames)
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(near_rgb(img, 10 + 30 * i + 10, 20, {200, 40, 40, 255}, 2));
            EXPECT_TRUE(near_rgb(img, 10 + 30 * i + 20 + i + 1, 20, {0, 0, 0, 255}, 0));
        }
}

}  // namespace
}  // namespace eng::test

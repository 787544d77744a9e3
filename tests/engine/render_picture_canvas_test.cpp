// Pictures drawn on a canvas of their own: shapes land where drawn with straight alpha and
// soft edges, a half-transparent shape keeps its colour, and canvases work on worker threads.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/render/painter.h"
#include "engine/render/picture_canvas.h"

namespace {

TEST(PictureCanvas, ShapesWithStraightAlphaAndSoftEdges) {
    eng::PictureCanvas canvas(40, 40, 2);
    ASSERT_TRUE(canvas.ok()) << canvas.error();
    eng::Painter& p = canvas.begin();
    p.rect({{0, 0}, {20, 40}}, eng::Color::rgb8(200, 40, 40));
    p.rect({{20, 0}, {20, 40}}, eng::Color(0.2f, 0.4f, 1.0f, 0.5f));
    p.circle({30, 30}, 6, eng::Color::rgb8(250, 250, 250));
    eng::Image img = canvas.finish();
    ASSERT_EQ(img.width(), 40);
    ASSERT_EQ(img.height(), 40);
    eng::Color red = img.get_pixel(10, 10);
    EXPECT_NEAR(red.r, 200 / 255.0f, 0.01f);
    EXPECT_NEAR(red.a, 1.0f, 0.01f);
    eng::Color half = img.get_pixel(30, 10);
    EXPECT_NEAR(half.a, 0.5f, 0.02f);
    EXPECT_NEAR(half.b, 1.0f, 0.03f) << "the colour of a half-transparent fill is not darkened";
    EXPECT_NEAR(half.r, 0.2f, 0.03f);
    // The circle's rim is partly covered.
    eng::Color rim = img.get_pixel(36, 30);
    EXPECT_GT(rim.a, 0.5f);
    EXPECT_GT(rim.r, 0.3f);
}

TEST(PictureCanvas, WorkerThreadsDrawTheSamePicture) {
    auto draw = []() {
        eng::PictureCanvas canvas(32, 32, 2);
        eng::Painter& p = canvas.begin();
        p.ellipse({16, 16}, {12, 8}, eng::Color::rgb8(90, 160, 90));
        p.polygon({{4, 4}, {12, 4}, {8, 12}}, eng::Color::rgb8(20, 20, 120));
        return canvas.finish();
    };
    eng::Image expected = draw();
    std::vector<eng::Image> got(4);
    std::vector<std::thread> threads;
    for (auto& g : got) threads.emplace_back([&g, &draw]() { g = draw(); });
    for (auto& t : threads) t.join();
    for (auto& g : got) EXPECT_TRUE(g == expected);
    EXPECT_FALSE(expected.empty());
}

}  // namespace

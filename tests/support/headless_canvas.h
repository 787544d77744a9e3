#pragma once
// A headless window with its fonts and painter, for tests that draw the game for real and
// keep what they drew. Pictures go to $POME_SCREENSHOT_DIR (default: pome_ui_screenshots/ in
// the system's temporary folder).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/image.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/controls.h"

namespace test_support {

inline std::string screenshot_dir() {
    const char* env = std::getenv("POME_SCREENSHOT_DIR");
    std::string dir = env && *env ? std::string(env)
                                  : (std::filesystem::temp_directory_path() / "pome_ui_screenshots").string();
    std::filesystem::create_directories(dir);
    return dir + "/";
}

class HeadlessCanvas {
public:
    HeadlessCanvas(int w, int h) {
        eng::RendererOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        std::string err;
        ok = renderer.init(o, &err) && fonts.init(&renderer, &err);
        EXPECT_TRUE(ok) << err;
        if (!ok) return;
        painter = std::make_unique<eng::Painter>(renderer, fonts);
        eng::set_ui_fonts(&fonts);
    }
    // The tree drawn on this canvas must be gone first.
    ~HeadlessCanvas() {
        eng::set_ui_fonts(nullptr);
        painter.reset();
        fonts.shutdown();
        renderer.shutdown();
    }
    HeadlessCanvas(const HeadlessCanvas&) = delete;
    HeadlessCanvas& operator=(const HeadlessCanvas&) = delete;

    // The tree keeps each frame's pixels here while a capture is asked for.
    void capture_from(eng::SceneTree& tree) {
        tree.set_window_size(renderer.output_size());
        tree.set_before_present([this]() {
            if (capture) last = renderer.read_pixels();
        });
    }
    // Draws one more frame with `frame` and saves it to the screenshot folder as `name`.
    template <class Frame>
    eng::Image shot(const std::string& name, Frame&& frame) {
        capture = true;
        frame();
        capture = false;
        std::string err;
        EXPECT_TRUE(last.save_png(screenshot_dir() + name, &err)) << err;
        return last;
    }

    bool ok = false;
    eng::Renderer renderer;
    eng::Fonts fonts;
    std::unique_ptr<eng::Painter> painter;
    bool capture = false;
    eng::Image last;
};

}  // namespace test_support

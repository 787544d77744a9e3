#pragma once
// The screen service, made at start before any scene: on full-screen touch devices it picks
// the canvas base size once from the screen's shape; everywhere it tells landscape from
// portrait, announces every flip, and answers questions about the screen's shape.

#include <functional>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/scene/node.h"

class Screen : public eng::Node {
public:
    enum : int { ORIENTATION_LANDSCAPE = 0, ORIENTATION_PORTRAIT = 1 };
    // The desktop's canvas: this size, extended along the window's longer side. A portrait
    // window turns it upright, so a large tall window grows text and buttons as a wide one
    // does; a smaller one keeps them at their 1280 x 720 size (one pixel a unit) while its
    // canvas is at least PORTRAIT_MIN_CANVAS, the phone-sized area the tall layouts fit in,
    // and shrinks them only as far as that area needs.
    static constexpr eng::Vec2 DESKTOP_BASE_SIZE{1280, 720};
    static constexpr eng::Vec2 PORTRAIT_MIN_CANVAS{504, 896};
    static eng::Vec2 desktop_base_size(eng::Vec2 window_size);
    // Pixels per canvas unit on the desktop for a window.
    static float desktop_scale(eng::Vec2 window_size);

    // What the service asks of the window; tests give their own.
    struct Window {
        std::function<bool()> is_fullscreen;
        std::function<eng::Vec2()> size;             // as the operating system reports it
        std::function<void(eng::Vec2)> request_size;
    };

    Screen();
    ~Screen() override;
    static Screen* get();

    void set_window(Window w) { window_ = std::move(w); }

    // Landscape when the view is wider than tall; a square counts as portrait.
    static int orientation_of(eng::Vec2 view_size);
    // The base size a full-screen touch device gets for a window: 800 for a square, 600 up
    // to 8:5, 504 for anything longer.
    static int touch_base_size(eng::Vec2 window_size);
    // The shorter side over the longer equals 9:22 (within 0.00001).
    static bool is_9_22(eng::Vec2 window_size);

    // Computes and stores the orientation without announcing it.
    int get_screen_orientation();
    std::optional<int> screen_orientation() const { return screen_orientation_; }
    // The visible area in canvas units.
    eng::Vec2 get_viewport_size() const;
    bool is_9_22_resolution() const;

    eng::Signal<int> screen_orientation_change;

protected:
    void _ready() override;

private:
    void _on_size_changed();
    eng::Vec2 window_size() const;

    Window window_;
    std::optional<int> screen_orientation_;
};

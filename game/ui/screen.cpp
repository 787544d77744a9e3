#include "game/ui/screen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"

using namespace eng;

namespace {
Screen* g_screen = nullptr;

std::string size_text(Vec2 s) {
    std::ostringstream o;
    o << "(" << s.x << ", " << s.y << ")";
    return o.str();
}

// The program's window, when there is one.
Screen::Window app_window() {
    Screen::Window w;
    w.is_fullscreen = []() {
        App* app = App::current();
        SDL_Window* win = app ? app->renderer().window() : nullptr;
        return win && (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN) != 0;
    };
    w.size = []() {
        App* app = App::current();
        SDL_Window* win = app ? app->renderer().window() : nullptr;
        int x = 0, y = 0;
        if (win) SDL_GetWindowSize(win, &x, &y);
        return Vec2{float(x), float(y)};
    };
    w.request_size = [](Vec2 s) {
        App* app = App::current();
        if (SDL_Window* win = app ? app->renderer().window() : nullptr) SDL_SetWindowSize(win, int(s.x), int(s.y));
    };
    return w;
}
}  // namespace

Screen::Screen() : Node("Screen"), window_(app_window()) { g_screen = this; }

Screen::~Screen() {
    if (g_screen == this) g_screen = nullptr;
}

Screen* Screen::get() { return g_screen; }

int Screen::orientation_of(Vec2 s) { return s.x > s.y ? ORIENTATION_LANDSCAPE : ORIENTATION_PORTRAIT; }

namespace {
// A tall window at the scale a wide one of its size would get.
float upright_scale(Vec2 w) { return std::min(w.x / Screen::DESKTOP_BASE_SIZE.y, w.y / Screen::DESKTOP_BASE_SIZE.x); }
// One pixel a unit, unless the window is smaller than the least the tall layouts need.
float fitting_scale(Vec2 w) {
    return std::min({1.0f, w.x / Screen::PORTRAIT_MIN_CANVAS.x, w.y / Screen::PORTRAIT_MIN_CANVAS.y});
}
}  // namespace

float Screen::desktop_scale(Vec2 w) {
    if (w.x <= 0 || w.y <= 0) return 1;
    if (orientation_of(w) == ORIENTATION_LANDSCAPE)
        return std::min(w.x / DESKTOP_BASE_SIZE.x, w.y / DESKTOP_BASE_SIZE.y);
    return std::max(upright_scale(w), fitting_scale(w));
}

Vec2 Screen::desktop_base_size(Vec2 w) {
    if (orientation_of(w) == ORIENTATION_LANDSCAPE) return DESKTOP_BASE_SIZE;
    Vec2 upright{DESKTOP_BASE_SIZE.y, DESKTOP_BASE_SIZE.x};
    if (w.x <= 0 || w.y <= 0 || upright_scale(w) >= fitting_scale(w)) return upright;
    // The window itself at the fitting scale: the canvas is exactly what it shows.
    return w / fitting_scale(w);
}

int Screen::touch_base_size(Vec2 w) {
    float a = std::max(w.x, w.y), b = std::min(w.x, w.y);
    if (b <= 0) return 504;
    float ratio = a / b;
    if (ratio == 1.0f) return 800;
    if (ratio <= 8.0f / 5.0f) return 600;
    return 504;
}

bool Screen::is_9_22(Vec2 w) {
    float a = std::max(w.x, w.y), b = std::min(w.x, w.y);
    if (a <= 0) return false;
    return std::abs(double(b) / double(a) - 0.40909090909) <= 0.00001;
}

Vec2 Screen::window_size() const {
    if (window_.size) {
        Vec2 s = window_.size();
        if (s.x > 0 && s.y > 0) return s;
    }
    return tree() ? tree()->window_size() : Vec2{};
}

void Screen::_ready() {
    Node::_ready();
    SceneTree* t = tree();
    if (!t) return;
    if (!t->is_touchscreen()) {
        // The project's canvas, in place before anything is laid out on it.
        t->set_base_size(desktop_base_size(t->window_size()));
        t->size_changed.connect(this, &Screen::_on_size_changed);
        return;
    }
    t->size_changed.connect(this, &Screen::_on_size_changed);
    if (!window_.is_fullscreen || !window_.is_fullscreen()) return;
    Vec2 w = window_size();
    float n = float(touch_base_size(w));
    eng::log_info("Screen: base size " + std::to_string(int(n)) + " for " + size_text(w));
    if (window_.request_size) window_.request_size({n, n});
    // An N x N square fills the shorter side; the canvas extends along the longer one.
    t->set_base_size({n, n});
}

int Screen::get_screen_orientation() {
    Vec2 s = tree() ? tree()->window_size() : Vec2{};
    eng::log_info("Screen: Get screen orientation: " + size_text(s));
    screen_orientation_ = orientation_of(s);
    return *screen_orientation_;
}

Vec2 Screen::get_viewport_size() const { return tree() ? tree()->visible_size() : Vec2{}; }

bool Screen::is_9_22_resolution() const { return is_9_22(window_size()); }

void Screen::_on_size_changed() {
    Vec2 s = tree()->window_size();
    if (!tree()->is_touchscreen()) {
        // Setting the base size announces a size change again: this handler then goes on.
        Vec2 base = desktop_base_size(s);
        if (!(tree()->base_size() == base)) {
            tree()->set_base_size(base);
            return;
        }
    }
    eng::log_info("Screen: Viewport size change: " + size_text(s));
    int o = orientation_of(s);
    if (screen_orientation_ && *screen_orientation_ == o) return;
    screen_orientation_ = o;
    screen_orientation_change.emit(o);
}

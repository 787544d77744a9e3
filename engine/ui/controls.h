#pragma once
// The everyday controls: panels, labels, pictures (textures or emoji), buttons, a slider
// and a toggle. Looks are simple styles (colours, rounded corners) set from code.

#include <functional>
#include <string>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/ui/control.h"
#include "engine/ui/picture.h"

namespace eng {

// The text measurer every label uses; set once by the app (tests may leave it unset,
// then text is measured by a rough fixed-width rule).
void set_ui_fonts(Fonts* fonts);
Fonts* ui_fonts();
Vec2 measure_text(const std::string& text, const TextStyle& style);

struct PanelStyle {
    Color bg = Color(1, 1, 1, 1);
    float radius = 0;
    Color border = Color(0, 0, 0, 0);
    float border_width = 0;
    Color shadow = Color(0, 0, 0, 0);
    Vec2 shadow_offset{0, 4};
    float padding = 0;  // inner margin used by containers that honour it
};

void draw_panel(Painter& p, const Rect2& r, const PanelStyle& style);

// A filled (rounded) rectangle; with `padding`, its children are inset by it. A large panel
// that does not change can keep its drawing as a picture (`set_kept_picture`): one copy a
// frame instead of filling every row anew, which the software renderer feels.
class Panel : public Control {
public:
    explicit Panel(std::string name = {}, PanelStyle style = {}) : Control(std::move(name)), style_(style) {}
    PanelStyle& style() { return style_; }
    void set_style(const PanelStyle& s) {
        style_ = s;
        picture_.invalidate();
    }
    void set_kept_picture(bool on) { kept_picture_ = on; }
    void _draw(Painter& p) override;

protected:
    Vec2 _get_minimum_size() const override;
    void _layout() override;

private:
    PanelStyle style_;
    bool kept_picture_ = false;
    PictureCache picture_;
};

enum class HAlign { LEFT, CENTER, RIGHT };
enum class VAlign { TOP, CENTER, BOTTOM };

class Label : public Control {
public:
    explicit Label(std::string name = {}, std::string text = {}, TextStyle style = {});
    const std::string& text() const { return text_; }
    void set_text(const std::string& t);
    TextStyle& style() { return style_; }
    void set_style(const TextStyle& s);
    void set_font_size(int px);
    void set_color(Color c) { style_.color = c; }
    void set_align(HAlign h, VAlign v = VAlign::CENTER) { h_align_ = h; v_align_ = v; }
    // Wraps at the control's width; the minimum height follows the wrapped lines.
    void set_autowrap(bool on);
    void _draw(Painter& p) override;

protected:
    Vec2 _get_minimum_size() const override;

private:
    std::vector<std::string> lines() const;
    std::string text_;
    TextStyle style_;
    HAlign h_align_ = HAlign::LEFT;
    VAlign v_align_ = VAlign::CENTER;
    bool autowrap_ = false;
};

enum class StretchMode { SCALE, KEEP_ASPECT_CENTERED, KEEP_CENTERED };

// A picture: a texture, or an emoji drawn as one.
class TextureRect : public Control {
public:
    explicit TextureRect(std::string name = {}) : Control(std::move(name)) { set_mouse_filter(MouseFilter::IGNORE); }
    void set_texture(TexturePtr t);
    const TexturePtr& texture() const { return texture_; }
    // Shows an emoji (or any short text) scaled to the rectangle.
    void set_emoji(const std::string& emoji);
    // Shows a picture made on the CPU (a downloaded one); it becomes a texture when first drawn.
    void set_image(std::shared_ptr<const Image> image);
    const std::string& emoji() const { return emoji_; }
    void set_stretch_mode(StretchMode m) { stretch_ = m; }
    void set_flip_h(bool f) { flip_h_ = f; }
    // Greyscale look (an empty carrot of the loading row): drawn dimmed and desaturated.
    void set_greyed(bool g) { greyed_ = g; }
    bool greyed() const { return greyed_; }
    void _draw(Painter& p) override;

protected:
    Vec2 _get_minimum_size() const override;

private:
    TexturePtr grey_copy(Painter& p, const TexturePtr& source);
    TexturePtr texture_;
    std::shared_ptr<const Image> image_;
    std::string emoji_;
    TexturePtr grey_;            // greyscale copy of what is shown, made on first use
    std::uint64_t grey_source_ = 0;
    StretchMode stretch_ = StretchMode::KEEP_ASPECT_CENTERED;
    bool flip_h_ = false;
    bool greyed_ = false;
};

// Press, release and hover behaviour shared by every button. `pressed` fires on a release
// over the button that followed a press on it.
class BaseButton : public Control {
public:
    explicit BaseButton(std::string name = {});
    bool is_disabled() const { return disabled_; }
    void set_disabled(bool d) { disabled_ = d; }
    bool is_pressed_down() const { return down_; }
    bool toggle_mode() const { return toggle_mode_; }
    void set_toggle_mode(bool t) { toggle_mode_ = t; }
    bool is_toggled() const { return toggled_; }
    void set_toggled(bool t, bool emit = false);

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

protected:
    void _gui_input(InputEvent& e) override;

    bool disabled_ = false;
    bool down_ = false;
    bool toggle_mode_ = false;
    bool toggled_ = false;
};

struct ButtonStyle {
    PanelStyle normal{Color::rgb8(255, 183, 77), 18, Color::rgb8(214, 130, 40), 3};
    PanelStyle hover{Color::rgb8(255, 196, 102), 18, Color::rgb8(214, 130, 40), 3};
    PanelStyle pressed{Color::rgb8(240, 160, 60), 18, Color::rgb8(200, 115, 30), 3};
    PanelStyle disabled{Color::rgb8(200, 200, 200), 18, Color::rgb8(160, 160, 160), 3};
    TextStyle text{FontRole::DISPLAY, 26, Color::white(), true, 0, Color::black()};
    Vec2 padding{28, 12};
};

// A button with a rounded face, a label and an optional emoji icon.
class Button : public BaseButton {
public:
    explicit Button(std::string name = {}, std::string text = {});
    void set_text(const std::string& t);
    const std::string& text() const { return text_; }
    void set_icon_emoji(const std::string& e);
    ButtonStyle& style() { return style_; }
    void set_style(const ButtonStyle& s);
    // A flat button shows only its label (links, text buttons).
    void set_flat(bool f) { flat_ = f; }
    void _draw(Painter& p) override;

protected:
    Vec2 _get_minimum_size() const override;

private:
    std::string text_;
    std::string icon_;
    ButtonStyle style_;
    bool flat_ = false;
};

// A horizontal slider with a rounded track and a knob; `value_changed` on every change.
class HSlider : public Control {
public:
    explicit HSlider(std::string name = {});
    void set_range(double min, double max, double step = 1);
    double min_value() const { return min_; }
    double max_value() const { return max_; }
    double value() const { return value_; }
    // Clamped and snapped to the step; emits when it changed (and `emit` is set).
    void set_value(double v, bool emit = true);
    Color track_color = Color::rgb8(255, 232, 200);
    Color fill_color = Color::rgb8(255, 160, 70);
    Color knob_color = Color::white();
    Color knob_border = Color::rgb8(214, 130, 40);
    Signal<double> value_changed;
    void _draw(Painter& p) override;

protected:
    Vec2 _get_minimum_size() const override { return {120, 36}; }
    void _gui_input(InputEvent& e) override;

private:
    void set_from_x(float x);
    double min_ = 0, max_ = 100, step_ = 1, value_ = 0;
    bool dragging_ = false;
};

// A switch with a label beside it (the consent toggle).
class CheckButton : public BaseButton {
public:
    explicit CheckButton(std::string name = {}, std::string text = {});
    void set_text(const std::string& t);
    TextStyle text_style{FontRole::BODY, 22, Color::rgb8(90, 60, 40), true};
    Color on_color = Color::rgb8(120, 200, 110);
    Color off_color = Color::rgb8(200, 190, 180);
    void _draw(Painter& p) override;

protected:
    Vec2 _get_minimum_size() const override;

private:
    std::string text_;
};

}  // namespace eng

/*
 * Measures, lays out and draws the basic controls, and turns touches and keys into signals. Text
 * sizes come from one shared measurer, or from a fixed-width estimate while none is set, and feed
 * the minimum sizes. The setters here that change text or fonts call update_minimum_size to ask
 * for a new layout. Drawing uses local coordinates, with the origin at the control's top left
 * corner. Button and CheckButton share the press and toggle state kept by BaseButton and add only
 * measuring and drawing.
 */
#include "engine/ui/controls.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"

namespace eng {
namespace {
// Not owned: nothing here deletes it, so it must stay alive while controls measure or draw.
// Setting it back to null brings back the estimates.
Fonts* g_fonts = nullptr;

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): "é" has two bytes and counts
// as one.
int utf8_length(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

void set_ui_fonts(Fonts* fonts) { g_fonts = fonts; }
Fonts* ui_fonts() { return g_fonts; }

// Without fonts, "Play" at size 20 measures 0.55 * 20 * 4 = 44 wide and 25 high. The estimate
// treats the text as one line: a line break adds width, not height.
Vec2 measure_text(const std::string& text, const TextStyle& style) {
    if (g_fonts) return g_fonts->measure(text, style);
    // No fonts (logic tests): a fixed-width estimate keeps layouts sensible.
    return {0.55f * float(style.size) * float(utf8_length(text)), float(style.size) * 1.25f};
}

static float line_height_of(const TextStyle& style) {
    if (g_fonts) return g_fonts->line_height(style);
    return float(style.size) * 1.25f;
}

// Without fonts this fills lines greedily and never splits a word. At size 20 (11 per character)
// and width 60, "aa bb cc" gives "aa bb" (55) and "cc", since all three words would need 88.
static std::vector<std::string> wrap_text(const std::string& text, const TextStyle& style, float width) {
    if (g_fonts) return g_fonts->wrap(text, style, width);
    std::vector<std::string> out;
    std::string line;
    size_t i = 0;
    // The turn at i == size handles an empty text or one ending in a separator; it sets i to size
    // + 1, which ends the loop.
    while (i <= text.size()) {
        size_t j = text.find_first_of(" \n", i);
        if (j == std::string::npos) j = text.size();
        std::string word = text.substr(i, j - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        // An empty line takes its word whatever the width, so a word that is too long does not
        // leave an empty line before it.
        if (!line.empty() && measure_text(candidate, style).x > width) {
            out.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        if (j < text.size() && text[j] == '\n') {
            out.push_back(line);
            line.clear();
        }
        i = j + 1;
    }
    // An empty text still gives one line, while a line break at the very end adds none.
    if (!line.empty() || out.empty()) out.push_back(line);
    return out;
}

// Paints back to front. The border is a full shape with the background laid over it, so a
// translucent background lets the border colour show through.
void draw_panel(Painter& p, const Rect2& r, const PanelStyle& s) {
    if (s.shadow.a > 0) {
        Rect2 sh(r.position + s.shadow_offset, r.size);
        p.rounded_rect(sh, s.radius, s.shadow);
    }
    if (s.border_width > 0 && s.border.a > 0) {
        p.rounded_rect(r, s.radius, s.border);
        Rect2 inner = r.grown(-s.border_width);
        // Shrinking the radius by the border width keeps both curves around the same centre:
        // radius 18 and border 3 give 15. A border thicker than the radius gets square inner
        // corners.
        if (s.bg.a > 0) p.rounded_rect(inner, std::max(0.0f, s.radius - s.border_width), s.bg);
    } else if (s.bg.a > 0) {
        p.rounded_rect(r, s.radius, s.bg);
    }
}

// --- Panel -------------------------------------------------------------------------------------

void Panel::_draw(Painter& p) {
    Rect2 r({0, 0}, size());
    if (!kept_picture_) {
        draw_panel(p, r, style_);
        return;
    }
    // The picture holds the panel without its shadow, which reaches outside the panel: of
    // the shadow only the band below the panel shows, and that is drawn as it is.
    PanelStyle flat = style_;
    flat.shadow = Color(0, 0, 0, 0);
    if (style_.shadow.a > 0 && !picture_.rendering()) {
        // The band starts one radius above the bottom edge, where the picture drawn next covers
        // it. Radius 18 and offset 4 give a height of 22, which ends 4 below the panel.
        float band = style_.radius + style_.shadow_offset.y;
        p.rounded_rect(Rect2({style_.shadow_offset.x, r.size.y - style_.radius}, {r.size.x, band}), style_.radius,
                       style_.shadow);
    }
    // Children are left out (false), so they can change without making the picture stale. While
    // the picture is being made, this method runs again and the call goes straight to the lambda.
    picture_.draw(p, *this, [&] { draw_panel(p, r, flat); }, false);
}

// Children share one inner rectangle, so the largest minimum on each axis counts, not the sum.
// Children of 100x20 and 60x50 with padding 10 need 120x70. Without padding the panel asks for
// nothing.
Vec2 Panel::_get_minimum_size() const {
    if (style_.padding <= 0) return {};
    Vec2 m;
    for (Node* c : children()) {
        auto* ctl = as_control(c);
        if (!ctl || !ctl->is_visible() || ctl->uses_anchors()) continue;
        Vec2 cm = ctl->combined_minimum_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    return m + Vec2{style_.padding * 2, style_.padding * 2};
}

void Panel::_layout() {
    if (style_.padding <= 0) return;
    Rect2 inner(Vec2{style_.padding, style_.padding}, size() - Vec2{style_.padding * 2, style_.padding * 2});
    for (Node* c : children()) {
        auto* ctl = as_control(c);
        // The same children are skipped as in _get_minimum_size, so room is reserved for exactly
        // those placed here.
        if (!ctl || !ctl->is_visible() || ctl->uses_anchors()) continue;
        fit_child_in_rect(ctl, inner);
    }
}

// --- Label -------------------------------------------------------------------------------------

Label::Label(std::string name, std::string text, TextStyle style)
    : Control(std::move(name)), text_(std::move(text)), style_(style) {
    set_mouse_filter(MouseFilter::IGNORE);
    // A wrapped label's height follows its width: the container that sized it lays it out again.
    resized.connect([this]() {
        if (autowrap_) update_minimum_size();
    }, this);
}

void Label::set_text(const std::string& t) {
    // Setting the same text again costs no new layout, so callers may repeat it every frame.
    if (t == text_) return;
    text_ = t;
    update_minimum_size();
}

void Label::set_style(const TextStyle& s) {
    style_ = s;
    update_minimum_size();
}

void Label::set_font_size(int px) {
    style_.size = px;
    update_minimum_size();
}

void Label::set_autowrap(bool on) {
    autowrap_ = on;
    update_minimum_size();
}

// Until the label has a width, a wrapping label is split at line breaks only. That split keeps
// empty pieces: "a\n" gives "a" and "", and an empty text gives one empty line.
std::vector<std::string> Label::lines() const {
    if (autowrap_ && size().x > 0) return wrap_text(text_, style_, size().x);
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t nl = text_.find('\n', start);
        out.push_back(text_.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

Vec2 Label::_get_minimum_size() const {
    float lh = line_height_of(style_);
    auto ls = lines();
    // The lines depend on the width the label was given, so it asks for no width of its own, only
    // for their height.
    if (autowrap_) return {0, lh * float(ls.size())};
    float w = 0;
    for (auto& l : ls) w = std::max(w, measure_text(l, style_).x);
    return {w, lh * float(ls.size())};
}

void Label::_draw(Painter& p) {
    if (text_.empty()) return;
    auto ls = lines();
    float lh = line_height_of(style_);
    float total = lh * float(ls.size());
    float y = 0;
    // Text taller than the label gives a negative y and runs over the edge: three lines of 25
    // centred in 50 start at -12.5.
    if (v_align_ == VAlign::CENTER) y = (size().y - total) / 2;
    else if (v_align_ == VAlign::BOTTOM) y = size().y - total;
    for (auto& l : ls) {
        float w = measure_text(l, style_).x;
        float x = 0;
        if (h_align_ == HAlign::CENTER) x = (size().x - w) / 2;
        else if (h_align_ == HAlign::RIGHT) x = size().x - w;
        // Only the drawn position is rounded; y keeps its fraction, so rounding errors do not add
        // up over many lines.
        p.text(l, {std::round(x), std::round(y)}, style_);
        y += lh;
    }
    // Wrapping depends on the width we got: ask again once it is known.
    if (autowrap_) {
        float need = total;
        // The tolerance of half a unit keeps float noise from asking for a new layout at every
        // draw.
        if (std::abs(need - combined_minimum_size().y) > 0.5f) update_minimum_size();
    }
}

// --- TextureRect -------------------------------------------------------------------------------

void TextureRect::set_texture(TexturePtr t) {
    // Texture, image and emoji replace one another: each setter clears the other two sources,
    // because _draw prefers a texture to an emoji and would go on showing the old one.
    texture_ = std::move(t);
    image_.reset();
    emoji_.clear();
    update_minimum_size();
}

void TextureRect::set_emoji(const std::string& e) {
    emoji_ = e;
    texture_.reset();
    image_.reset();
    update_minimum_size();
}

void TextureRect::set_image(std::shared_ptr<const Image> image) {
    image_ = std::move(image);
    texture_.reset();
    emoji_.clear();
    update_minimum_size();
}

Vec2 TextureRect::_get_minimum_size() const {
    if (texture_ && stretch_ == StretchMode::KEEP_CENTERED) return texture_->size();
    return {};
}

// Keeps one grey copy, remembered by the id of its source, and makes a new one when the source
// changes. Returns null if the source has no pixels to convert; _draw then shows it in colour.
TexturePtr TextureRect::grey_copy(Painter& p, const TexturePtr& source) {
    if (!source || source->image().empty()) return nullptr;
    if (grey_ && grey_source_ == source->id()) return grey_;
    grey_ = p.renderer().create_texture(source->image().greyscale(0.7f));
    grey_source_ = source->id();
    return grey_;
}

void TextureRect::_draw(Painter& p) {
    Vec2 box = size();
    if (!texture_ && image_ && !image_->empty()) texture_ = p.renderer().create_texture(*image_);
    TexturePtr tex = texture_;
    Rect2 dest({0, 0}, box);
    if (!tex && !emoji_.empty()) {
        float side = std::min(box.x, box.y);
        if (side <= 0) return;
        TextStyle st;
        st.size = int(side * 0.8f);
        // Greying needs a texture, so only a greyed emoji goes through render_line. Without fonts
        // it is drawn as ordinary text.
        if (!greyed_ || !ui_fonts()) {
            Vec2 m = measure_text(emoji_, st);
            p.text(emoji_, (box - m) * 0.5f, st);
            return;
        }
        TextLine line = ui_fonts()->render_line(emoji_, st);
        tex = line.colored;
        Vec2 m = line.picture_size;
        dest = Rect2((box - m) * 0.5f, m);
    } else if (tex) {
        Vec2 ts = tex->size();
        if (stretch_ != StretchMode::SCALE && ts.x > 0 && ts.y > 0) {
            // A 200x100 texture in a 100x100 box gets k = min(0.5, 1) = 0.5 and is drawn 100x50 at
            // (0, 25). KEEP_CENTERED stays at 1 and may reach outside the box.
            float k = stretch_ == StretchMode::KEEP_CENTERED ? 1.0f : std::min(box.x / ts.x, box.y / ts.y);
            Vec2 s = ts * k;
            dest = Rect2((box - s) * 0.5f, s);
        }
    }
    if (!tex) return;
    if (greyed_) {
        if (TexturePtr g = grey_copy(p, tex)) tex = g;
    }
    p.texture_rect(*tex, dest, nullptr, flip_h_, false);
}

// --- BaseButton --------------------------------------------------------------------------------

BaseButton::BaseButton(std::string name) : Control(std::move(name)) {}

// Silent unless emit is set, so code can mirror a stored state without running the toggled
// handlers.
void BaseButton::set_toggled(bool t, bool emit) {
    if (t == toggled_) return;
    toggled_ = t;
    if (emit) toggled.emit(t);
}

void BaseButton::_gui_input(InputEvent& e) {
    if (disabled_) return;
    if (e.is_action_pressed("ui_touch")) {
        down_ = true;
        button_down.emit();
        accept_event();
    } else if (e.is_action_released("ui_touch") && down_) {
        down_ = false;
        // A handler may delete this button, for instance by closing its dialog. The handle is
        // therefore tested after each signal of the release before a member is used again.
        Handle<BaseButton> self(this);
        button_up.emit();
        // A release outside the button sends button_up but neither toggles nor presses, so sliding
        // off cancels the press.
        if (self && has_point(e.position)) {
            if (toggle_mode_) {
                // Flipped before the signals go out, and toggled goes before pressed, so handlers
                // of both read the new state.
                toggled_ = !toggled_;
                toggled.emit(toggled_);
            }
            if (self) pressed.emit();
        }
        if (self) accept_event();
    }
}

// --- Button ------------------------------------------------------------------------------------

Button::Button(std::string name, std::string text) : BaseButton(std::move(name)), text_(std::move(text)) {}

void Button::set_text(const std::string& t) {
    text_ = t;
    update_minimum_size();
}

void Button::set_icon_emoji(const std::string& e) {
    icon_ = e;
    update_minimum_size();
}

void Button::set_style(const ButtonStyle& s) {
    style_ = s;
    update_minimum_size();
}

// _draw repeats these sums; change both together. Without fonts, "Go" at size 20 with an icon
// needs 22 + 24 + 8 = 54 by 25, and padding of 28 and 12 makes it 110x49.
Vec2 Button::_get_minimum_size() const {
    Vec2 t = text_.empty() ? Vec2{} : measure_text(text_, style_.text);
    float icon = icon_.empty() ? 0 : float(style_.text.size) * 1.2f;
    float gap = (!icon_.empty() && !text_.empty()) ? 8 : 0;
    float h = std::max(t.y, icon);
    return Vec2{t.x + icon + gap, h} + style_.padding * 2;
}

void Button::_draw(Painter& p) {
    Rect2 r({0, 0}, size());
    if (!flat_) {
        const PanelStyle& s = disabled_ ? style_.disabled : down_ ? style_.pressed : is_hovered() ? style_.hover : style_.normal;
        draw_panel(p, r, s);
    }
    Vec2 t = text_.empty() ? Vec2{} : measure_text(text_, style_.text);
    float icon = icon_.empty() ? 0 : float(style_.text.size) * 1.2f;
    float gap = (!icon_.empty() && !text_.empty()) ? 8 : 0;
    float x = (r.size.x - (t.x + icon + gap)) / 2;
    if (!icon_.empty()) {
        TextStyle is;
        is.size = int(icon);
        Vec2 m = measure_text(icon_, is);
        p.text(icon_, {x, (r.size.y - m.y) / 2}, is);
        // Advances by the reserved icon width, not the measured one, so the text lands where the
        // centring above counted on.
        x += icon + gap;
    }
    if (!text_.empty()) {
        TextStyle ts = style_.text;
        // Fades a copy, so the style keeps its full colour for when the button is enabled again.
        if (disabled_) ts.color = ts.color * Color(1, 1, 1, 0.6f);
        p.text(text_, {std::round(x), std::round((r.size.y - t.y) / 2)}, ts);
    }
}

// --- HSlider -----------------------------------------------------------------------------------

HSlider::HSlider(std::string name) : Control(std::move(name)) {}

// A max below min becomes min, since std::clamp needs ordered bounds. The current value is fitted
// to the new range without a signal.
void HSlider::set_range(double min, double max, double step) {
    min_ = min;
    max_ = std::max(min, max);
    step_ = step;
    set_value(value_, false);
}

void HSlider::set_value(double v, bool emit) {
    v = std::clamp(v, min_, max_);
    // Steps count from min_, not from zero: in 5..20 with step 4, 12 becomes 5 + round(1.75) * 4 =
    // 13. A step of zero or less turns snapping off.
    if (step_ > 0) v = min_ + std::round((v - min_) / step_) * step_;
    // Snapping can pass the end: in that same range 20 becomes 21 and is brought back to 20 here.
    v = std::clamp(v, min_, max_);
    if (v == value_) return;
    value_ = v;
    if (emit) value_changed.emit(value_);
}

// The knob is as wide as the slider is high, and its centre stays half a knob from each end. At
// 136x36, x = 68 gives (68 - 18) / 100 = 0.5. The floor of 1 prevents a division by zero in a
// narrow slider.
void HSlider::set_from_x(float x) {
    float knob = size().y;
    float usable = std::max(1.0f, size().x - knob);
    float t = std::clamp((x - knob / 2) / usable, 0.0f, 1.0f);
    set_value(min_ + (max_ - min_) * t);
}

void HSlider::_gui_input(InputEvent& e) {
    if (e.is_action_pressed("ui_touch")) {
        dragging_ = true;
        set_from_x(e.position.x);
        accept_event();
    } else if (e.is_action_released("ui_touch")) {
        dragging_ = false;
        accept_event();
    } else if (e.is_motion() && dragging_) {
        set_from_x(e.position.x);
        accept_event();
    } else if (e.type == InputType::KEY && e.pressed) {
        if (e.is_action("ui_left")) set_value(value_ - step_);
        if (e.is_action("ui_right")) set_value(value_ + step_);
    }
}

void HSlider::_draw(Painter& p) {
    float h = size().y;
    float track_h = h * 0.36f;
    float knob = h;
    // Reaches half a track height beyond the knob's outermost centres, so the round ends of the
    // track are centred on them.
    Rect2 track({knob / 2 - track_h / 2, (h - track_h) / 2}, {size().x - knob + track_h, track_h});
    p.rounded_rect(track, track_h / 2, track_color);
    // A range with min equal to max puts the knob at the left instead of dividing by zero.
    float t = max_ > min_ ? float((value_ - min_) / (max_ - min_)) : 0.0f;
    float kx = knob / 2 + t * (size().x - knob);
    p.rounded_rect(Rect2(track.position, {kx - track.position.x + track_h / 2, track_h}), track_h / 2, fill_color);
    p.circle({kx, h / 2}, knob / 2, knob_border);
    p.circle({kx, h / 2}, knob / 2 - 3, knob_color);
}

// --- CheckButton -------------------------------------------------------------------------------

CheckButton::CheckButton(std::string name, std::string text) : BaseButton(std::move(name)), text_(std::move(text)) {
    set_toggle_mode(true);
}

void CheckButton::set_text(const std::string& t) {
    text_ = t;
    update_minimum_size();
}

Vec2 CheckButton::_get_minimum_size() const {
    Vec2 t = text_.empty() ? Vec2{} : measure_text(text_, text_style);
    // The switch drawn below is 64 wide, which leaves 20 between it and the text. The minimum of
    // 40 gives its height of 34 room even without text.
    return {t.x + 84, std::max(t.y, 40.0f)};
}

void CheckButton::_draw(Painter& p) {
    float h = size().y;
    Vec2 t = text_.empty() ? Vec2{} : measure_text(text_, text_style);
    if (!text_.empty()) p.text(text_, {0, std::round((h - t.y) / 2)}, text_style);
    float sw = 64, sh = 34;
    Rect2 track({size().x - sw, (h - sh) / 2}, {sw, sh});
    p.rounded_rect(track, sh / 2, toggled_ ? on_color : off_color);
    // The knob's centre stays 17 from either end of the track; its radius of 13 leaves a rim of 4.
    float kx = toggled_ ? track.end().x - sh / 2 : track.position.x + sh / 2;
    p.circle({kx, h / 2}, sh / 2 - 4, Color::white());
}

}  // namespace eng

/*
 * Shows the time, AM or PM and the weekday beside a picture of the time of day. In each frame
 * refresh reads the Time object, rewrites the labels that changed and hands a new look to
 * apply_look, which animates the picture and fades the text colours. last_state holds the look in
 * force and decides whether anything needs animating. A tap, told from a drag in _gui_input, is
 * passed on through the hide_bottom_bar signal.
 */
#include "game/ui/hud/clock.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "game/ui/hud/hud_art.h"

using eng::Color;
using eng::Rect2;
using eng::Vec2;

namespace {
constexpr float PICTURE = 54, PAD = 14, HEIGHT = 84;

// The sun, sunset or moon, scaled about its centre.
class ClockPicture : public eng::Control {
public:
    explicit ClockPicture(const Clock* clock) : eng::Control("Picture"), clock_(clock) {
        set_mouse_filter(eng::MouseFilter::IGNORE);
        set_size({PICTURE, PICTURE});
        set_pivot_offset({PICTURE * 0.5f, PICTURE * 0.5f});
    }
    void _draw(eng::Painter& p) override {
        // The picture is null until the first look is applied; nothing is drawn till then.
        if (const char* pic = clock_->picture()) hud_art::emoji(p, pic, Rect2({0, 0}, size()));
    }

private:
    const Clock* clock_;
};

eng::TextStyle clock_text(int size) {
    eng::TextStyle t;
    t.role = eng::FontRole::DISPLAY;
    t.size = size;
    t.bold = true;
    t.outline = 4;
    t.color = Clock::day_font();
    t.outline_color = Clock::day_outline();
    return t;
}

std::string upper(std::string s) {
    // std::toupper is undefined for most negative values, which a plain char outside ASCII may be,
    // hence the cast.
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

Clock::Clock() : eng::Control("Clock") {
    set_mouse_filter(eng::MouseFilter::STOP);
    picture_node_ = add<ClockPicture>(this);
    time_label = add<eng::Label>("Time", "12:00", clock_text(36));
    ampm_label = add<eng::Label>("AMPM", "AM", clock_text(20));
    weekday_label = add<eng::Label>("Weekday", "", clock_text(18));
    weekday_label->style().outline = 3;
    for (eng::Label* l : {time_label, ampm_label, weekday_label}) l->set_mouse_filter(eng::MouseFilter::IGNORE);
    tween_ = add<eng::Tween>("Tween");
    to_font_ = from_font_ = day_font();
    to_outline_ = from_outline_ = day_outline();
}

void Clock::_ready() {
    eng::Control::_ready();
    set_process(true);
    refresh();
}

void Clock::_process(double /*dt*/) { refresh(); }

// The two PREPARE states keep the look of the phase they close, so going from NIGHTTIME to
// PREPARE_SUNRISE starts no animation.
Time::TimeOfDay Clock::look_of(Time::TimeOfDay t) {
    switch (t) {
        case Time::NIGHTTIME:
        case Time::PREPARE_SUNRISE: return Time::NIGHTTIME;
        case Time::DAYTIME:
        case Time::PREPARE_SUNSET: return Time::DAYTIME;
        case Time::SUNSET: return Time::SUNSET;
        case Time::SUNRISE: return Time::SUNRISE;
        default: return Time::NONE;
    }
}

const char* Clock::picture_of(Time::TimeOfDay look) {
    switch (look) {
        case Time::NIGHTTIME: return hud_art::MOON;
        case Time::DAYTIME: return hud_art::SUN;
        case Time::SUNSET:
        case Time::SUNRISE: return hud_art::SUNSET;
        default: return nullptr;
    }
}

void Clock::refresh() {
    Time* t = Time::get();
    if (!t) return;
    // Runs every frame, so an unchanged text returns early and costs no new measuring or layout.
    auto set = [this](eng::Label* l, const std::string& s) {
        if (l->text() == s) return;
        l->set_text(s);
        update_minimum_size();
        queue_layout();
    };
    set(time_label, t->get_time_string());
    set(ampm_label, t->get_ampm_string());
    set(weekday_label, eng::tr("CLOCK_" + upper(t->get_weekday_string())));
    Time::TimeOfDay look = look_of(t->get_time_of_day());
    if (look != Time::NONE && look != last_state) apply_look(look);
}

void Clock::set_text_colors(Color font, Color outline) {
    for (eng::Label* l : {time_label, ampm_label, weekday_label}) {
        l->style().color = font;
        l->style().outline_color = outline;
    }
}

void Clock::fade_colors(float t) {
    set_text_colors(eng::lerp(from_font_, to_font_, t), eng::lerp(from_outline_, to_outline_, t));
}

void Clock::apply_look(Time::TimeOfDay look) {
    bool first = last_state == Time::NONE;
    // Recorded at the start, so refresh in the next frame doesn't begin the same change again.
    last_state = look;
    const char* next = picture_of(look);
    bool night = look == Time::NIGHTTIME;
    // The fade starts from the colours now on the labels, so one cut short by a new look goes on
    // without a jump.
    from_font_ = time_label->style().color;
    from_outline_ = time_label->style().outline_color;
    to_font_ = night ? night_font() : day_font();
    to_outline_ = night ? night_outline() : day_outline();
    if (first) {
        // The first look is simply there.
        picture_ = next;
        fade_colors(1);
        return;
    }
    tween_->remove_all();
    tween_->interpolate_property(picture_node_, &eng::Control::set_scale, Vec2{1, 1}, Vec2{0, 0}, 0.1,
                                 eng::Trans::BACK, eng::Ease::OUT);
    // The swap falls at 0.1 s, when the old picture has shrunk to nothing; the new one grows to
    // 1.3 until 0.2 s and settles at 1 by 0.3 s.
    tween_->interpolate_callback(this, 0.1, [this, next]() { picture_ = next; });
    tween_->interpolate_property(picture_node_, &eng::Control::set_scale, Vec2{0, 0}, Vec2{1.3f, 1.3f}, 0.1,
                                 eng::Trans::BACK, eng::Ease::OUT, 0.1);
    tween_->interpolate_property(picture_node_, &eng::Control::set_scale, Vec2{1.3f, 1.3f}, Vec2{1, 1}, 0.1,
                                 eng::Trans::BACK, eng::Ease::OUT, 0.2);
    tween_->interpolate<float>(this, [this](float v) { fade_colors(v); }, 0.0f, 1.0f, 0.5);
    tween_->start();
}

void Clock::_draw(eng::Painter& p) {
    // A soft pane behind the outlined text, lighter by day and deeper by night.
    Rect2 r({0, 0}, size());
    bool night = last_state == Time::NIGHTTIME;
    Color pane = night ? Color(0.14f, 0.24f, 0.28f, 0.5f) : Color(1.0f, 0.95f, 0.84f, 0.72f);
    p.rounded_rect(Rect2(r.position + Vec2{0, 3}, r.size), r.size.y * 0.5f, Color(0.25f, 0.15f, 0.1f, 0.12f));
    p.rounded_rect(r, r.size.y * 0.5f, pane);
}

eng::Vec2 Clock::_get_minimum_size() const {
    Vec2 tm = time_label->combined_minimum_size();
    Vec2 am = ampm_label->combined_minimum_size();
    Vec2 wd = weekday_label->combined_minimum_size();
    // The weekday stands under the time, so the wider of the two lines counts. Time 90, AM 30 and
    // weekday 80 give 124 of text and 14 + 54 + 8 + 124 + 14 + 4 = 218 in all.
    float text_w = std::max(tm.x + 4 + am.x, wd.x);
    return {PAD + PICTURE + 8 + text_w + PAD + 4, HEIGHT};
}

void Clock::_layout() {
    float h = size().y;
    picture_node_->set_position({PAD, (h - PICTURE) * 0.5f});
    float x = PAD + PICTURE + 8;
    Vec2 tm = time_label->combined_minimum_size();
    Vec2 am = ampm_label->combined_minimum_size();
    Vec2 wd = weekday_label->combined_minimum_size();
    // The weekday sits 3 up into the time's box, so the block is 3 shorter than both heights
    // together. With heights of 84, 40 and 20, top is 13.5 and the block ends at 70.5, again 13.5
    // from the edge.
    float top = (h - tm.y - wd.y + 3) * 0.5f;
    time_label->set_rect(Rect2({x, top}, tm));
    ampm_label->set_rect(Rect2({x + tm.x + 4, top + tm.y - am.y - 4}, am));
    weekday_label->set_rect(Rect2({x + 1, top + tm.y - 3}, wd));
}

void Clock::_gui_input(eng::InputEvent& e) {
    if (tween_->is_active()) return;
    if (e.is_action_pressed("ui_touch")) {
        if (!can_hide_clock) can_hide_clock = true;
        accept_event();
    } else if (can_hide_clock && e.is_motion() &&
               (std::abs(e.relative.x) >= TAP_SLOP || std::abs(e.relative.y) >= TAP_SLOP)) {
        // Each event is judged alone: a motion of (3, 3) keeps the tap, (4, 0) ends it, and the
        // release then does nothing.
        can_hide_clock = false;
    } else if (e.is_action_released("ui_touch")) {
        if (!can_hide_clock) return;
        can_hide_clock = false;
        accept_event();
        hide_bottom_bar.emit();
    }
}

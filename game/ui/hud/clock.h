#pragma once
// The bottom bar's clock: the device's local time in 12-hour form, AM or PM, the translated
// weekday, and a sun, sunset or moon with matching text colours, changed with a little
// animation when the time of day turns. A tap on it asks the UI root to hide or show the
// whole bottom bar (the clock itself stays tappable).

#include "engine/scene/tween.h"
#include "engine/ui/controls.h"
#include "game/state/time.h"

class Clock : public eng::Control {
public:
    // Font and outline colours of the day and night looks.
    static eng::Color day_font() { return eng::Color::html("#ecd7b8"); }
    static eng::Color day_outline() { return eng::Color::html("#931500"); }
    static eng::Color night_font() { return eng::Color::html("f9eee0"); }
    static eng::Color night_outline() { return eng::Color::html("2c4e31"); }
    // A motion this long on either axis in one event cancels a tap.
    static constexpr float TAP_SLOP = 4;

    Clock();

    eng::Label* time_label = nullptr;
    eng::Label* ampm_label = nullptr;
    eng::Label* weekday_label = nullptr;
    // The look now applied: NIGHTTIME, DAYTIME, SUNSET or SUNRISE, NONE at first.
    Time::TimeOfDay last_state = Time::NONE;
    bool can_hide_clock = false;
    eng::Tween* tween() const { return tween_; }
    // The picture shown: the sun, the sunset or the moon emoji.
    const char* picture() const { return picture_; }
    eng::Control* picture_node() const { return picture_node_; }

    // The look state for a time of day (NONE for NONE).
    static Time::TimeOfDay look_of(Time::TimeOfDay time_of_day);
    static const char* picture_of(Time::TimeOfDay look);
    // One frame's work: the texts, and the look when the time of day changed.
    void refresh();

    eng::Signal<> hide_bottom_bar;

    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;
    void _process(double dt) override;
    void _layout() override;
    eng::Vec2 _get_minimum_size() const override;
    void _gui_input(eng::InputEvent& e) override;

private:
    void apply_look(Time::TimeOfDay look);
    void set_text_colors(eng::Color font, eng::Color outline);
    void fade_colors(float t);

    eng::Control* picture_node_ = nullptr;
    const char* picture_ = nullptr;
    eng::Tween* tween_ = nullptr;
    eng::Color from_font_, from_outline_, to_font_, to_outline_;
};

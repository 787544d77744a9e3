/*
 * Recolours the canvas each frame from the clock's state, and shows or hides the tint by the
 * daytime-only setting. Visibility follows the setting's signal while the colour is polled, so the
 * two paths are independent.
 */
#include "game/island/day_night_cycle.h"

#include "game/state/globals.h"

namespace {
bool daytime_only_on() {
    Globals* g = Globals::get();
    return g && g->settings() && g->settings()->daytime_only();
}
}  // namespace

DayNightCycle::DayNightCycle() : eng::CanvasModulate("DayNightCycle") {}

void DayNightCycle::_ready() {
    eng::CanvasModulate::_ready();
    set_process(true);
    follow_settings();
}

// A coroutine: _ready does not wait for it. If the settings are still loading it suspends here and
// resumes once that stage is done.
eng::Task DayNightCycle::follow_settings() {
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->is_load_stage_finished(Globals::SETTINGS)) co_await g->wait_for_load(Globals::SETTINGS);
    if (!g->settings()) co_return;
    // The setting as it is now holds from the start too: a tint left over from the scene
    // must not linger over a daytime-only island.
    set_visible(!g->settings()->daytime_only());
    g->settings()->daytime_only_changed.connect([this](bool on) { set_visible(!on); }, this);
}

eng::Color DayNightCycle::color_for(Time::TimeOfDay state, int minute, int step) const {
    // The added 1 closes the gap between states: at minute preparation_steps - 1 the fraction is
    // 1, which gives exactly the sunset colour that SUNSET starts from at step 0.
    const float prep = float((minute + 1) / Time::preparation_steps);
    const float trans = float(step / Time::steps);
    switch (state) {
        case Time::PREPARE_SUNSET:
            return eng::lerp(day_color, sunset_color, prep);
        case Time::SUNSET:
            return eng::lerp(sunset_color, night_color, trans);
        case Time::NIGHTTIME:
            return night_color;
        case Time::PREPARE_SUNRISE:
            return eng::lerp(night_color, sunrise_color, prep);
        case Time::SUNRISE:
            return eng::lerp(sunrise_color, day_color, trans);
        case Time::DAYTIME:
            return day_color;
        case Time::NONE:
            break;
    }
    return color();
}

void DayNightCycle::update() {
    if (daytime_only_on()) return;
    Time* t = Time::get();
    if (!t || t->get_time_of_day() == Time::NONE) return;
    const Time::TimeOfDay state = t->get_time_of_day();
    const bool transition = state == Time::SUNSET || state == Time::SUNRISE;
    // Outside sunset and sunrise a step of 0 is passed, and color_for does not use it there.
    set_color(color_for(state, t->minute(), transition ? t->current_step() : 0));
}

void DayNightCycle::_process(double) { update(); }

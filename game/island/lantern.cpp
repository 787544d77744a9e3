/*
 * Turns the clock's time of day into a lamp's visibility and brightness. On each frame _process()
 * calls update(), which reads the clock and passes its state to update_for(). That method sets the
 * energy and lights the lamp through switch_on(), or hides it outside the evening and night.
 */
#include "game/island/lantern.h"

Lantern::Lantern(std::string name) : eng::Light2D(std::move(name)) {
    set_color(WARM_LIGHT);
    set_radius(DEFAULT_RADIUS);
    // Dark until the clock says otherwise, so no lamp flashes on in the first frame.
    set_enabled(false);
    set_energy(0);
}

void Lantern::_ready() {
    eng::Light2D::_ready();
    set_process(true);
}

void Lantern::_process(double) { update(); }

void Lantern::update() {
    Time* t = Time::get();
    if (!t) return;
    const Time::TimeOfDay state = t->get_time_of_day();
    const bool transition = state == Time::SUNSET || state == Time::SUNRISE;
    update_for(state, transition ? t->current_step() : 0);
}

void Lantern::switch_on() {
    // The caller sets the energy even when this returns early, so a lamp switched on by hand later
    // in the night already has its night brightness.
    if (!automatic_control && !enabled_at_night) return;
    set_enabled(true);
    show();
}

void Lantern::update_for(Time::TimeOfDay state, int step) {
    const float f = float(step / Time::steps);
    switch (state) {
        case Time::PREPARE_SUNSET:
            set_enabled(false);
            hide();
            set_energy(0);
            break;
        case Time::SUNSET:
            switch_on();
            set_energy(sunset_energy + (night_energy - sunset_energy) * f);
            break;
        case Time::NIGHTTIME:
        case Time::PREPARE_SUNRISE:
            switch_on();
            set_energy(night_energy);
            break;
        case Time::SUNRISE:
            switch_on();
            set_energy(night_energy + (day_energy - night_energy) * f);
            break;
        case Time::DAYTIME:
            set_enabled(false);
            hide();
            break;
        case Time::NONE:
            break;
    }
}

/*
 * Keeps a button shaking by a timer that starts itself again at each timeout, until stop_shake
 * breaks the chain.
 */
#include "game/ui/hud/attention_shake.h"

#include "game/ui/hud/hud_button.h"

AttentionShake::AttentionShake(HudButton* button, float line_thickness)
    : eng::Timer("ExpandShakeTimer", WAIT_TIME, true), button_(button), line_thickness_(line_thickness) {
    timeout.connect(this, &AttentionShake::_on_timeout);
}

void AttentionShake::start_shake(bool only_if_stopped) {
    if (only_if_stopped && running()) return;
    button_->set_shine(true, line_thickness_);
    button_->expand_and_shake();
    start();
}

void AttentionShake::stop_shake() {
    stop();
    // Clearing the tracks freezes the button wherever the shake had it, so its plain look is set
    // by hand below.
    button_->tween->remove_all();
    button_->set_shine(false);
    button_->set_rotation(0);
    button_->set_modulate(eng::Color::white());
    button_->set_scale({1, 1});
}

void AttentionShake::_on_timeout() {
    button_->expand_and_shake();
    start();
}

/*
 * Keeps the sink as an offset that get_transform adds to the base transform, so the animation
 * leaves the button's own position alone.
 */
#include "game/ui/ui_button.h"

UI_Button::UI_Button(std::string name) : eng::BaseButton(std::move(name)) {
    tween_ = add<eng::Tween>("Tween");
    button_down.connect(this, &UI_Button::_on_button_down);
    button_up.connect(this, &UI_Button::_on_button_up);
}

eng::Transform2D UI_Button::get_transform() const {
    eng::Transform2D t = eng::BaseButton::get_transform();
    t.origin += offset_;
    return t;
}

void UI_Button::_on_button_down() {
    tween_->remove_all();
    tween_->interpolate_property(this, &UI_Button::set_sink_offset, eng::Vec2{0, 0}, eng::Vec2{2, 2}, 0.3,
                                 eng::Trans::ELASTIC, eng::Ease::OUT);
    tween_->start();
}

void UI_Button::_on_button_up() {
    // Drops a press tween still running, which would also write the offset. A quick tap thus
    // starts its release from the full 2,2.
    tween_->remove_all();
    tween_->interpolate_property(this, &UI_Button::set_sink_offset, eng::Vec2{2, 2}, eng::Vec2{0, 0}, 0.3,
                                 eng::Trans::ELASTIC, eng::Ease::OUT);
    tween_->start();
}

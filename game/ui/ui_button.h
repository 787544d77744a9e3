#pragma once
// A plain button that sinks by 2 px while held and springs back when let go.

#include "engine/scene/tween.h"
#include "engine/ui/controls.h"

class UI_Button : public eng::BaseButton {
public:
    explicit UI_Button(std::string name = "UI_Button");

    // How far it has sunk from its place (0,0 at rest, 2,2 when held).
    eng::Vec2 sink_offset() const { return offset_; }
    void set_sink_offset(eng::Vec2 o) { offset_ = o; }
    eng::Tween* tween() const { return tween_; }

    eng::Transform2D get_transform() const override;

private:
    void _on_button_down();
    void _on_button_up();

    eng::Tween* tween_ = nullptr;
    eng::Vec2 offset_;
};

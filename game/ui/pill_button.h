#pragma once
// A Menu_Button with a rounded coloured face and a label: the answers of popups.

#include "engine/ui/controls.h"
#include "game/ui/menu_button.h"

class PillButton : public Menu_Button {
public:
    PillButton(std::string name, eng::Color face);

    eng::Label* label() const { return label_; }
    void set_text(const std::string& t);
    eng::Color face = eng::Color::white();

protected:
    eng::Vec2 _get_minimum_size() const override;
    void _layout() override;
    void _draw_picture(eng::Painter& p) override;

private:
    eng::Label* label_ = nullptr;
};

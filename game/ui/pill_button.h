#pragma once
// A Menu_Button with a rounded coloured face and a label: the answers of popups.

#include "engine/ui/controls.h"
#include "game/ui/menu_button.h"

class PillButton : public Menu_Button {
public:
    PillButton(std::string name, eng::Color face);

    eng::Label* label() const { return label_; }
    void set_text(const std::string& t);
    // An emoji before the label (none by default).
    void set_icon(const std::string& emoji);
    eng::TextureRect* icon() const { return icon_; }
    eng::Color face = eng::Color::white();

protected:
    eng::Vec2 _get_minimum_size() const override;
    void _layout() override;
    void _draw_picture(eng::Painter& p) override;

private:
    eng::Label* label_ = nullptr;
    eng::TextureRect* icon_ = nullptr;
};

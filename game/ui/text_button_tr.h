#pragma once
// A button drawn as translated text; its highlight is an outlined copy of the text behind it.

#include "engine/ui/controls.h"
#include "game/ui/menu_button.h"

class TextButton_TR : public Menu_Button {
public:
    explicit TextButton_TR(std::string name = "TextButton_TR");

    eng::Control* holder() const { return holder_; }
    eng::Label* label() const { return label_; }
    eng::Label* outline() const { return outline_; }

    eng::Task set_text(std::string t, int outline_size = 7);
    void set_text_color(eng::Color color);

protected:
    void set_outline(bool on) override;

private:
    eng::Control* holder_ = nullptr;
    eng::Label* label_ = nullptr;
    eng::Label* outline_ = nullptr;
};

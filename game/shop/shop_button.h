#pragma once
// The shop's drawn buttons (Buy, Sell, the refresh): a raised face in their own colour with
// an emoji and an optional word. Their outline starts pinned off: hovering and touching
// leave it alone until the menu first turns it off.

#include "engine/ui/controls.h"
#include "game/ui/menu_button.h"

class ShopButton : public Menu_Button {
public:
    ShopButton(std::string name, eng::Color face, std::string emoji, std::string text = {});

    eng::Color face;
    void set_text(const std::string& t);
    const std::string& emoji() const { return emoji_; }
    // The grey look of a button that does nothing now (Sell in the tutorial, a used refresh).
    void set_greyed(bool g);
    bool greyed() const { return greyed_; }
    eng::Label* label() const { return label_; }

protected:
    void _ready() override;
    eng::Vec2 _get_minimum_size() const override;
    void _layout() override;
    void _draw_picture(eng::Painter& p) override;

private:
    float icon_side() const;
    std::string emoji_;
    eng::Label* label_ = nullptr;
    bool greyed_ = false;
};

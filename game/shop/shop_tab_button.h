#pragma once
// A category tab of the shop (items, plants, structures, hats): a rounded square in the
// category's colour with its emoji, outlined and glowing while chosen.

#include "game/ui/sub_menu_button.h"

class ShopTabButton : public SubMenuButton {
public:
    static constexpr float SIDE = 76;

    ShopTabButton(std::string name, eng::Color face, std::string emoji);

    eng::Color face;
    const std::string& emoji() const { return emoji_; }

protected:
    eng::Vec2 _get_minimum_size() const override { return {SIDE, SIDE}; }
    void _draw_picture(eng::Painter& p) override;

private:
    std::string emoji_;
};

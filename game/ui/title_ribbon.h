#pragma once
// The drawn English title of the big menus: a ribbon with folded tails and the word on it,
// in the menu's own colours.

#include <string>

#include "engine/ui/controls.h"

class TitleRibbon : public eng::Control {
public:
    TitleRibbon(std::string name, std::string text, eng::Color ribbon = eng::Color::rgb8(244, 146, 76),
                eng::Color tails = eng::Color::rgb8(206, 108, 50), int text_size = 38);

    eng::Label* label = nullptr;
    eng::Color ribbon;
    eng::Color tails;
    // A small picture before the word (empty for none).
    std::string emoji;

    void _draw(eng::Painter& p) override;

protected:
    eng::Vec2 _get_minimum_size() const override;
    void _layout() override;

private:
    float emoji_room() const;
};

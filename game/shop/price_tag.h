#pragma once
// A price on a little pill: the currency's picture and the amount, in the currency's warm
// colour, or grey when it is out of reach.

#include "engine/ui/controls.h"
#include "game/ui/currency_icon.h"

class PriceTag : public eng::Control {
public:
    explicit PriceTag(std::string name = "PriceTag", int font_size = 22);

    void set_price(int amount, CarrotType type);
    int price() const { return price_; }
    CarrotType currency() const { return carrot->type(); }
    void set_greyed(bool g);
    bool greyed() const { return greyed_; }

    CurrencyIcon* carrot = nullptr;
    eng::Label* label = nullptr;

    void _draw(eng::Painter& p) override;

protected:
    eng::Vec2 _get_minimum_size() const override;
    void _layout() override;

private:
    float icon_side() const;
    int price_ = 0;
    bool greyed_ = false;
};

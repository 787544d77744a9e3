#pragma once
// The picture of a currency beside a price or a counter: a carrot, or a gold carrot (the
// carrot in gold with a glint). Either can be drawn grey (a price out of reach).

#include "engine/render/renderer.h"
#include "engine/ui/control.h"
#include "game/catalog/carrot_type.h"

class CurrencyIcon : public eng::Control {
public:
    explicit CurrencyIcon(std::string name = "CurrencyIcon", CarrotType type = CarrotType::CARROT);

    CarrotType type() const { return type_; }
    void set_type(CarrotType t) { type_ = t; }
    void set_greyed(bool g) { greyed_ = g; }
    bool greyed() const { return greyed_; }

    void _draw(eng::Painter& p) override;

private:
    // The carrot emoji made grey once, to be tinted gold or left grey.
    const eng::TexturePtr& grey_carrot(eng::Painter& p, const eng::TexturePtr& carrot);

    CarrotType type_;
    bool greyed_ = false;
    eng::TexturePtr grey_;
    std::uint64_t grey_source_ = 0;
};

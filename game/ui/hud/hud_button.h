#pragma once
// A round HUD button drawn by the game: a cream badge with a warm rim and an emoji (or a
// drawn icon) in it. It lights its white outline on hover, sinks while held and bounces when
// pressed, as every Menu_Button does.

#include <string>

#include "game/ui/menu_button.h"

class HudButton : public Menu_Button {
public:
    HudButton(std::string name, std::string icon_emoji, float side = 60);

    const std::string& icon() const { return icon_; }
    void set_icon(const std::string& emoji);
    float side() const { return side_; }
    // The shining outline of a button that calls for attention: a soft white glow around the
    // badge that breathes; `thickness` is its width in canvas units.
    void set_shine(bool on, float thickness = 3.5f);
    bool shining() const { return shine_; }
    // The drawn icon changed: the outline is made again.
    void refresh_picture() { invalidate_picture(); }

protected:
    void _draw_picture(eng::Painter& p) override;
    // The icon inside the badge; the emoji by default.
    virtual void _draw_icon(eng::Painter& p, const eng::Rect2& box);
    eng::Vec2 _get_minimum_size() const override { return {side_, side_}; }

private:
    std::string icon_;
    float side_;
    bool shine_ = false;
    float shine_thickness_ = 3.5f;
};

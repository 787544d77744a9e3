#pragma once
// The framed popup: a top edge, a stretchable middle behind the popup's own controls, and a
// bottom edge. It fits the frame to its content over three drawn frames, then bounces in.

#include "game/ui/popup_icon.h"
#include "game/ui/sub_bouncy_menu.h"

class PopUpMenu : public SubBouncyMenu {
public:
    // Width of the frame's content; the frame adds its padding around it.
    static constexpr float CONTENT_WIDTH = 520;
    static constexpr float FRAME_PADDING = 36;

    explicit PopUpMenu(std::string name = "PopUpMenu");

    eng::Control* middle_bg = nullptr;                // Background
    eng::Control* menu_content = nullptr;             // MenuContent
    eng::Control* menu_content_container = nullptr;   // the centre box
    eng::Control* outer_container = nullptr;          // the outer box
    eng::Control* top = nullptr;                      // Top
    eng::Control* bottom = nullptr;                   // Bottom

    // Height of the box for an icon: above 150 px tall it gets 180, otherwise its own
    // height; no icon gets 100.
    static int get_icon_min_y_size(const PopupIcon* icon);

    eng::Task update_popup_menu_size_and_bounce_in();
    virtual void _on_Ok_pressed();
    void _draw(eng::Painter& p) override;
    // Below 1 when the frame is wider or taller than the room it is shown in (a narrow
    // window): the whole popup shrinks to fit rather than being cut off at the edges.
    float rest_scale() const override;

protected:
    eng::Vec2 _get_minimum_size() const override;
    void _layout() override;
    // Resumes once the next frame has been drawn (the layout has settled).
    eng::Task wait_drawn_frame();
};

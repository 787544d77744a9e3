/*
 * Ties a tab's glow to its outline: selecting or deselecting runs a 0.15 second tween of the
 * button's modulate, and currently_selected keeps repeated calls from restarting it.
 */
#include "game/ui/sub_menu_button.h"

using namespace eng;

SubMenuButton::SubMenuButton(std::string name) : Menu_Button(std::move(name)) {
    tw_highlight = add<Tween>("TwHighlight");
}

void SubMenuButton::enable_outline() {
    if (currently_selected) return;
    currently_selected = true;
    Menu_Button::enable_outline();
    glow_in();
}

void SubMenuButton::disable_outline() {
    Menu_Button::disable_outline();
    // The fade starts from 1.1, so an unselected tab would flash bright without this check.
    if (currently_selected) {
        glow_out();
        currently_selected = false;
    }
}

Task SubMenuButton::glow_in() {
    if (tw_highlight->is_inside_tree()) {
        tw_highlight->interpolate_property(this, &CanvasItem::set_modulate, Color(1, 1, 1, 1), Color(1.1f, 1.1f, 1.1f, 1),
                                           0.15, Trans::BACK, Ease::OUT);
        tw_highlight->start();
        co_await *tw_highlight;
    } else {
        // Outside the tree the tween is not used, and the glow is set at once.
        set_modulate(Color(1.2f, 1.2f, 1.2f, 1));
    }
}

Task SubMenuButton::glow_out() {
    if (tw_highlight->is_inside_tree()) {
        tw_highlight->interpolate_property(this, &CanvasItem::set_modulate, Color(1.1f, 1.1f, 1.1f, 1), Color(1, 1, 1, 1),
                                           0.15, Trans::BACK, Ease::OUT);
        tw_highlight->start();
        co_await *tw_highlight;
    } else {
        set_modulate(Color(1, 1, 1, 1));
    }
}

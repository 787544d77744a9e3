/*
 * Runs a menu that swaps grids inside one scroll box and lays sub-menus over a grey overlay.
 * switch_to_view shrinks the box, changes its grid while it is out of sight and grows it again; a
 * generation number lets a newer switch overrule one still waiting on its tweens. Opening a
 * sub-menu adds it to sub_menus and fades the overlay in, and removing the last one fades it out.
 * grid_parent starts null and is left to the subclass; until it is set, switches do nothing.
 */
#include "game/ui/multi_grid_menu.h"

#include <algorithm>

#include "engine/scene/scene_tree.h"
#include "game/ui/menu_button.h"
#include "game/ui/multi_grid_menu_slot.h"
#include "game/ui/theme.h"

using namespace eng;

MultiGridMenu::MultiGridMenu(std::string name) : BouncyMenu(std::move(name)) {
    content = add<Control>("Content");
    content->set_mouse_filter(MouseFilter::IGNORE);
    grayscale_overlay = content->add<Panel>("GrayscaleOverlay", PanelStyle{theme::grid_menu_overlay()});
    grayscale_overlay->set_anchors_preset(LayoutPreset::FULL_RECT);
    grayscale_overlay->set_mouse_filter(MouseFilter::IGNORE);
    grayscale_overlay->set_modulate(Color(1, 1, 1, 0));
    grayscale_overlay->hide();
    sub_menus = content->add<Control>("SubMenus");
    sub_menus->set_anchors_preset(LayoutPreset::FULL_RECT);
    sub_menus->set_mouse_filter(MouseFilter::IGNORE);
    exit_button->reparent(content);
}

// Each move puts its node last, hence on top, so the order of the calls is the order of the
// layers: the overlay covers the exit button, and the sub-menus lie over the overlay.
void MultiGridMenu::raise_menu_layers() {
    content->move_child(exit_button, content->child_count() - 1);
    content->move_child(grayscale_overlay, content->child_count() - 1);
    content->move_child(sub_menus, content->child_count() - 1);
    move_child(content, child_count() - 1);
    raise_input_disabler();
}

void MultiGridMenu::_layout() {
    BouncyMenu::_layout();
    float k = theme::content_scale(size());
    content->set_scale({k, k});
    content->set_position({0, 0});
    // Dividing by k undoes the scale, so content still spans the view: a width of 1200 at k 1.5
    // becomes 800 units drawn 1.5 times as large.
    content->set_size(size() / k);
}

bool MultiGridMenu::is_submenus_empty() const { return sub_menus->child_count() == 0; }

Task MultiGridMenu::switch_to_view(Control* old_grid, Control* new_grid, bool animate, bool fade, int new_height) {
    if (!grid_parent || !new_grid) co_return;
    // Taken before the first wait. After a wait, a different number means a newer switch has taken
    // over, and this one ends without touching the grid or switching_.
    const int generation = ++switch_generation_;
    // An earlier switch still animating is abandoned where it stands.
    if (animate || switching_) stop_and_reset_all_tweens();
    switching_ = true;
    grid_parent->set_scale({1, 1});
    if (animate) {
        grid_parent->set_pivot_offset(grid_parent->size() * 0.5f);
        tw_bounceout->interpolate_property(grid_parent, &Control::set_scale, Vec2{1, 1}, Vec2{0, 0}, 0.1);
        if (fade) tw_bounceout->interpolate_alpha(grid_parent, 1.0f, 0.0f, 0.05);
        tw_bounceout->start();
        co_await *tw_bounceout;
        if (generation != switch_generation_) co_return;
    }
    // Cells of the outgoing grid go back to transparent, ready to fade in when it is next shown.
    if (old_grid) {
        for (Node* n : old_grid->children())
            if (auto* slot = dynamic_cast<MultiGridMenuSlot*>(n)) slot->reset_to_pre_tween();
    }
    // Whatever an abandoned switch left in the holder goes too: one grid at a time.
    std::vector<Node*> held(grid_parent->children().begin(), grid_parent->children().end());
    // The loop runs over a copy because remove_child changes the child list.
    for (Node* n : held)
        if (n != new_grid && as_control(n)) grid_parent->remove_child(n);
    new_grid->hide();
    if (new_grid->parent() != grid_parent) {
        if (new_grid->parent()) new_grid->parent()->remove_child(new_grid);
        grid_parent->add_child(new_grid);
    }
    current_grid = new_grid;
    float height = float(new_height);
    if (animate && height != grid_parent->custom_minimum_size().y) {
        tw_bouncein->interpolate_property(grid_parent, &Control::set_custom_minimum_size,
                                          grid_parent->custom_minimum_size(),
                                          Vec2{grid_parent->custom_minimum_size().x, height}, 0.3, Trans::BACK,
                                          Ease::OUT);
    } else {
        grid_parent->set_custom_minimum_size({grid_parent->custom_minimum_size().x, height});
    }
    grid_parent->set_scale({0, 0});
    grid_parent->reset_scroll();
    new_grid->show();
    if (!animate) {
        grid_parent->set_scale({1, 1});
        // An abandoned fade may have left the holder transparent.
        grid_parent->set_modulate(Color::white());
        switching_ = false;
        co_return;
    }
    tw_bouncein->interpolate_property(grid_parent, &Control::set_scale, Vec2{0, 0}, Vec2{1, 1}, 0.15, Trans::BACK,
                                      Ease::OUT);
    if (fade) tw_bouncein->interpolate_alpha(grid_parent, 0.0f, 1.0f, 0.1);
    tw_bouncein->start();
    co_await *tw_bouncein;
    if (generation != switch_generation_) co_return;
    switching_ = false;
}

void MultiGridMenu::open_sub_bouncy_menu(SubBouncyMenu* menu) {
    if (!menu || is_busy() || menu->parent() == sub_menus) return;
    if (menu->parent()) menu->parent()->remove_child(menu);
    sub_menus->add_child(menu);
    disable_color();
}

void MultiGridMenu::_on_exit_sub_bouncy_menu(SubBouncyMenu* menu) {
    // The owner keeps the sub-menu for its next use.
    if (menu && menu->parent() == sub_menus) sub_menus->remove_child(menu);
    if (is_submenus_empty()) enable_color();
}

Task MultiGridMenu::disable_color() {
    grayscale_overlay->show();
    // Input is blocked from the start of the fade, not from its end.
    grayscale_overlay->set_mouse_filter(MouseFilter::STOP);
    tw_highlight->interpolate_alpha(grayscale_overlay, 0.0f, 1.0f, 0.1);
    tw_highlight->start();
    co_await *tw_highlight;
}

Task MultiGridMenu::enable_color() {
    // The menu takes input again at once, while the grey is still fading.
    grayscale_overlay->set_mouse_filter(MouseFilter::IGNORE);
    tw_highlight->interpolate_alpha(grayscale_overlay, 1.0f, 0.0f, 0.06);
    tw_highlight->start();
    co_await *tw_highlight;
    // A sub-menu opened again during the fade keeps the overlay.
    if (is_submenus_empty()) grayscale_overlay->hide();
}

// The chosen button may stand in the list too: it is skipped there and pinned after the others are
// released. Disabled buttons keep their state, as Menu_Button's outline calls ignore them.
void MultiGridMenu::highlight_selected_mode(Menu_Button* button, const std::vector<Menu_Button*>& excluded_buttons) {
    for (Menu_Button* b : excluded_buttons)
        if (b && b != button) b->disable_outline();
    if (button) button->enable_outline();
}

void MultiGridMenu::clear_all_selected_modes(const std::vector<Menu_Button*>& buttons) {
    for (Menu_Button* b : buttons)
        if (b) b->disable_outline();
}

void MultiGridMenu::_exit_tree() {
    // Leaving the tree may cut a fade short, so the overlay is put into its cleared state by hand.
    grayscale_overlay->set_mouse_filter(MouseFilter::IGNORE);
    grayscale_overlay->set_modulate(Color(1, 1, 1, 0));
    grayscale_overlay->hide();
    BouncyMenu::_exit_tree();
}

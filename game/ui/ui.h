#pragma once
// The UI root: one screen layer over the world through which everything is shown. It owns
// the modal stack, the world dimmer, the HUD and the menu loader, and opens every screen.

#include <vector>

#include "engine/core/task.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/tween.h"
#include "engine/ui/controls.h"
#include "game/ui/ui_loader.h"

class UI : public eng::CanvasLayer {
public:
    enum UI_State : int { HIDING = 0, HIDDEN = 1, UNHIDING = 2, UNHIDDEN = 3 };
    enum ColorState : int { DISABLING_COLOR = 0, COLOR_DISABLED = 1, ENABLING_COLOR = 2, COLOR_ENABLED = 3 };

    UI();
    ~UI() override;
    static UI* get();

    UI_Loader* ui_loader() const { return ui_loader_; }
    eng::Control* menus() const { return menus_; }

    // --- the world dimmer ---------------------------------------------------------------------
    ColorState color_state() const { return color_state_; }
    void disable_color();
    void enable_color(double duration = 0.1);

    // --- screens --------------------------------------------------------------------------------
    // Shows the modal loading notice; returns it so the caller can remove it.
    eng::Node* open_load_notification(const std::string& text = {});
    void disable_UI_element(eng::Node* node, bool free_on_exit);
    void show_new_eula();

    // --- menu loader completions ------------------------------------------------------------------
    // Worker side: prepares what a menu needs that is safe off the main thread.
    void prepare_menu_scene(int stage);
    eng::Task ui_first_stage_finished();
    eng::Task ui_second_stage_finished();

    eng::Signal<> UI_empty;

protected:
    void _ready() override;

private:
    UI_Loader* ui_loader_ = nullptr;
    eng::Control* menus_ = nullptr;
    eng::Panel* color_disabler_ = nullptr;
    eng::Tween* dimmer_tween_ = nullptr;
    ColorState color_state_ = COLOR_DISABLED;
};

#pragma once
// The menu bar: one menu button always on screen that unfolds or folds the ten others (a row
// in landscape, a column in portrait, on the screen side the settings choose). While folded
// the menu button calls for attention when tips wait in the jar or a reward waits to be
// claimed; during the tutorial it carries the pointing hand on to the inventory button.
// The UI root holds it as `menu` and connects each button's press to its opener.

#include <array>
#include <map>
#include <string>

#include "engine/core/task.h"
#include "engine/scene/tween.h"
#include "engine/ui/containers.h"
#include "game/ui/hud/hud_button.h"

class AttentionShake;
class AchievementsButton;
class Menu_TipJar_Button;

class Menu : public eng::Control {
public:
    static constexpr float BUTTON_SIZE = 60;
    static constexpr float MENU_BUTTON_SIZE = 72;
    static constexpr float SEPARATION = 6;
    static constexpr float GAP = 8;
    static constexpr float MARGIN = 14;
    // The ten buttons in their normal order: the achievements button first.
    static const std::array<const char*, 10> BUTTON_KEYS;

    Menu();

    // Every button by key, the menu button ("menu") included.
    std::map<std::string, HudButton*> buttons;
    HudButton* menu_button() const { return menu_button_; }
    AchievementsButton* achievements_button() const { return achievements_button_; }
    Menu_TipJar_Button* tip_jar_button() const { return tip_jar_button_; }
    HudButton* button(const std::string& key) const;

    bool open = false;
    bool busy = false;
    bool tutorial_hand_on = false;
    // The container that holds the ten buttons now: the row or the column.
    eng::BoxContainer* buttons_node = nullptr;
    eng::HBoxContainer* row() const { return row_; }
    eng::VBoxContainer* column() const { return column_; }
    AttentionShake* expand_shake_timer = nullptr;

    // A press of the menu button (and the "menu" shortcut): unfold or fold.
    void _on_MenuButton_pressed();
    void set_right_menu_bar(bool enable);
    bool right_menu_bar() const { return right_; }
    int orientation() const { return orientation_; }
    void apply_orientation(int orientation);
    // Shakes the button of each placement mode that is on.
    void indicate_game_busy();
    void open_tutorial_hand();
    void close_tutorial_hand();
    // The menu button's attention shake, started only while the bar is folded (its caller
    // checks) and outside the tutorial.
    void start_attention();
    void stop_attention();
    // A tip or a reward waits.
    static bool tip_waits();
    static bool reward_waits();
    // The normal order has the achievements button first in its container.
    bool order_reversed() const;
    // The bar's scaling centre now.
    eng::Vec2 bar_pivot() const;

    eng::Signal<> menu_bar_hidden;

protected:
    void _ready() override;

private:
    eng::Task become_ready();
    eng::Task run_fold(bool folding);
    void place();
    void set_order(bool reversed);
    void fold_container_now();
    void point_tutorial_hand();
    void _on_add_tip();
    void _on_empty_tipjar();
    void _on_reward_event();
    void _on_reward_claimed();
    void _on_next_day();
    void _on_tutorial_completed();
    void _on_inventory_changed(int type, int slot, bool emptied);

    HudButton* menu_button_ = nullptr;
    AchievementsButton* achievements_button_ = nullptr;
    Menu_TipJar_Button* tip_jar_button_ = nullptr;
    eng::HBoxContainer* row_ = nullptr;
    eng::VBoxContainer* column_ = nullptr;
    eng::Tween* tween_ = nullptr;
    int orientation_ = 0;
    bool right_ = false;
    bool started_ = false;
};

#pragma once
// The UI root: one screen layer over the world through which everything is shown. It owns
// the modal stack of the screens that capture the player, the world dimmer behind them, the
// HUD, the menu loader, and the openers of every screen. World input is taken only while the
// stack is empty.

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/script.h"
#include "engine/core/task.h"
#include "engine/scene/canvas_item.h"
#include "engine/scene/tween.h"
#include "engine/ui/controls.h"
#include "game/ui/loading_bun.h"
#include "game/ui/popup_icon.h"
#include "game/ui/ui_callback.h"
#include "game/ui/ui_loader.h"

class BouncyMenu;
class Menu;
class BottomBar;
class Notifs;
class CarrotCounter;
class Bun;
class CarrotWin;
class HoningParticle;
class TimerBubble;
class TutorialUI;
class WelcomeBun;

class UI : public eng::CanvasLayer {
public:
    enum UI_State : int { HIDING = 0, HIDDEN = 1, UNHIDING = 2, UNHIDDEN = 3 };
    enum ColorState : int { DISABLING_COLOR = 0, COLOR_DISABLED = 1, ENABLING_COLOR = 2, COLOR_ENABLED = 3 };

    // One screen on the modal stack, with what it asks of the HUD and the world.
    struct CaptiveEntry {
        eng::Handle<eng::Node> node;
        bool hide_ui = false;
        bool disable_color = false;
    };

    // A big menu: nothing, then its scene from the loader, then its one kept instance.
    struct MenuSlot {
        std::shared_ptr<const MenuScene> scene;
        eng::Handle<eng::Control> instance;
    };

    UI();
    ~UI() override;
    static UI* get();

    // --- elements, in draw order below the stacked screens --------------------------------------
    UI_Loader* ui_loader() const { return ui_loader_; }
    eng::Control* bubbles() const { return bubbles_; }
    eng::Control* prop_menus() const { return prop_menus_; }
    eng::Control* tutorial_world_overlay() const { return tutorial_world_overlay_; }
    eng::Control* bottom_bar() const { return bottom_bar_; }
    eng::Control* menu_bar() const { return menu_bar_; }
    // The HUD's parts (game/ui/hud/; the clock is hud_bottom_bar()->clock()).
    Menu* menu() const { return menu_; }
    BottomBar* hud_bottom_bar() const { return hud_bottom_bar_; }
    Notifs* notifs() const;
    CarrotCounter* carrot_counter() const;
    eng::Control* honing_particles() const { return honing_particles_; }
    // Every shown stacked screen and the dimmer; a later child draws above an earlier one.
    eng::Control* menus() const { return menus_; }
    eng::Control* color_disabler() const { return color_disabler_; }

    int reward_multiplier = 2;
    bool bottom_bar_hidden = false;
    bool camera_busy = false;
    // The running hide-and-seek overlay.
    eng::Handle<eng::Node> hide_game;

    // --- the modal stack ----------------------------------------------------------------------
    const std::vector<CaptiveEntry>& captive_UI() const { return captive_UI_; }
    // Pushes node unless it is the top entry already (then false and nothing changes).
    bool switch_captive_UI(eng::Node* node, bool clear_modes = true, bool hide_ui = false,
                           bool disable_color = false);
    // Shows the top entry's node: HUD hidden first when it asks, dimmer under it, node on top.
    eng::Task enable_UI_element(eng::Node* node);
    // Takes a screen off the screen and off the stack; frees it at the end of the frame when asked.
    void disable_UI_element(eng::Node* node, bool free_on_exit);
    bool is_UI_topmost(const eng::Node* node) const;
    bool captive_UI_has(const eng::Node* node) const;
    void captive_UI_remove(const eng::Node* node);
    bool UI_is_busy() const { return UI_busy_; }
    bool is_pop_up_menu_open() const;
    bool is_inventory_menu_active() const;
    bool hide_game_active() const { return bool(hide_game); }

    // --- the dimmer ------------------------------------------------------------------------------
    ColorState color_state() const { return color_state_; }
    void disable_color();
    void enable_color(double duration = 0.1);

    // --- the HUD ---------------------------------------------------------------------------------
    UI_State ui_state() const { return ui_state_; }
    eng::Tween* hud_tween() const { return hud_tween_; }
    eng::Task _on_hide_UI();
    eng::Task _on_unhide_UI();
    void hide_UI_no_animate();
    void unhide_UI_no_animate();
    // Game and countdown bubbles take taps, or not (while the HUD is hidden).
    void set_bubbles_input(bool on);
    // Ends the drag and the construction modes.
    void clear_all_modes();

    // --- modes, shortcuts and the bottom bar (game/ui/ui_modes.cpp) ---------------------------
    void activate_drag_mode();
    void deactivate_drag_mode();
    void activate_construction_mode();
    void deactivate_construction_mode();
    void _on_toggle_drag_mode();
    void _on_toggle_construction_mode();
    bool mode_is_active() const;
    // The clock was tapped: the bottom bar fades out or back in.
    void _on_hide_bottom_bar();
    void _on_menu_bar_hidden();
    // A game bubble was tapped while a placement mode is on: its button shakes.
    void indicate_game_busy();
    void set_right_menu_bar(bool value);
    // The camera-size menu; refused while another screen is open.
    eng::Task _on_open_camera_select_menu();
    // The keyboard shortcuts in their order (the first that matches counts); false when the
    // event was none of them or the UI is busy.
    bool handle_hotkey(eng::InputEvent& event);
    // Completes once the HUD is shown, or after `limit` seconds when nothing shows it: a wait
    // that cannot hang (the payout waits here before its particles fly).
    eng::Task wait_for_hud_shown(double limit = 2.0);
    // The developer's buttons "Buttons/Button_Spawn" and "Buttons/Button_Despawn": a spawn pass
    // and a leave pass of the island. Shown in debug builds only.
    eng::Signal<> spawn_buns;
    eng::Signal<> despawn_buns;
    static constexpr bool DEBUG_BUTTONS_SHOWN =
#ifdef NDEBUG
        false;
#else
        true;
#endif
    eng::Control* debug_buttons() const { return debug_buttons_; }
    // The game came back to the front after loading, outside the tutorial: the shop checks its
    // stock rotation and the news is fetched (their menus connect to it).
    eng::Signal<> app_resumed;

    // The window has lost the focus (presses then stay silent).
    bool is_focus_out() const { return focus_out_; }

    // --- notices and dialogs -------------------------------------------------------------------
    eng::Task open_notification(std::string title, std::string description = {});
    eng::Task open_long_notification(std::string title, std::string description, bool requires_UI_empty = true,
                                     PopupIcon icon = {});
    eng::Task open_agree_notification(std::string title, std::string description, bool requires_UI_empty = true,
                                      PopupIcon icon = {});
    // The long notice with a Collect All button that empties the tip jar, world dimmed.
    eng::Task open_full_tip_jar_notification(std::string title, std::string description,
                                             bool requires_UI_empty = true, PopupIcon icon = {});
    eng::Task open_confirmation_menu(PopupIcon icon, std::optional<std::string> text,
                                     std::optional<std::string> subtext, UiCallback yes_cb, UiCallback no_cb,
                                     bool requires_UI_empty = true, bool uses_balsamiq = false);
    // Asked by Globals on the back request; Yes quits the game. Never two at once: the test
    // is made when it opens. `over_screens`: also over other popups (the window's close).
    void open_quit_confirmation_menu(bool over_screens = false);
    // The quit confirmation on the stack that can still be answered, or none.
    class ConfirmationMenu* quit_confirmation() const;
    // The window's close button: the Yes of the open quit confirmation (or Retry of the
    // failed-save notice), else the quit confirmation over whatever is open.
    void on_window_close();
    // A save made to quit failed: says why, offering Retry and Quit anyway.
    void open_save_failed_menu(std::string reason);
    LoadingBun* open_load_notification(std::optional<std::string> text = std::nullopt);
    // Removes and frees every loading notice among the menus, notif included.
    void close_load_notification(eng::Node* notif = nullptr);
    // The agree notice for players whose licence agreement is older than the current one.
    void show_new_eula();
    // Small popups and the hidden report form (game/ui/ui_popup_openers.cpp).
    eng::Task open_credits();
    // The cloud-save notice after a failed sign-in (waits for the end of the frame).
    eng::Task open_cloud_save_error_message();
    eng::Task open_dialogue_notification(std::string title, std::string dialogue, PopupIcon portrait,
                                         std::string npc_name);
    // The hint of `key` when it is still to show; `photo` for the bun-photo hint.
    eng::Task open_post_tutorial_popup(std::string key, std::shared_ptr<const eng::Image> photo = nullptr,
                                       bool require_UI_empty = false);

    // Made afresh at every opening, on top of whatever is open (the settings menu).
    void open_report_bug_menu();
    // The maker's news: fetched after start-up and at every return to focus, shown when new.
    class NewsFeed* news_feed();
    eng::Task open_news_notification();

    // The item-received popup for an item (world dimmed). Its icon's flight to the menu bar
    // comes with the menu bar; `starting_pos` is where it will start.
    eng::Task animate_item_get(int item_id, eng::Vec2 starting_pos = {});
    // The same popup staging a bun's keepsake, once the stack is empty when asked. It does not
    // put the keepsake into the inventory: the callers do.
    eng::Task animate_keepsake_get(int item_id, int bun_id, bool requires_UI_empty = true);

    // --- big menus -----------------------------------------------------------------------------
    eng::Task _on_open_shop_menu();
    eng::Task _on_open_hats_menu();
    eng::Task _on_open_tips_menu();
    eng::Task _on_open_inventory_menu();
    eng::Task _on_open_achievements_menu();
    eng::Task _on_open_bunbook();
    eng::Task _on_open_settings_menu();
    eng::Task _on_open_photo_album();
    void _on_exit_inventory_menu();
    // At every opening of the inventory: its signals linked once, the menu bar's hand closed.
    void connect_inventory_menu(class InventoryMenu* inventory);

    MenuSlot menu_slot(int stage) const;
    BouncyMenu* menu_instance(int stage) const;
    BouncyMenu* shop_menu() const { return menu_instance(UI_Loader::SHOP_MENU); }
    BouncyMenu* tips_menu() const { return menu_instance(UI_Loader::TIPS_MENU); }
    BouncyMenu* inventory_menu() const { return menu_instance(UI_Loader::INVENTORY_MENU); }
    BouncyMenu* bunbook() const { return menu_instance(UI_Loader::BUNBOOK_MENU); }
    BouncyMenu* photo_album() const { return menu_instance(UI_Loader::PHOTO_ALBUM); }
    BouncyMenu* settings_menu() const { return menu_instance(UI_Loader::SETTINGS_MENU); }
    BouncyMenu* achievements_menu() const { return menu_instance(UI_Loader::ACHIEVEMENTS_MENU); }
    BouncyMenu* game_menu() const { return menu_instance(UI_Loader::GAME_MENU); }
    std::shared_ptr<const MenuScene> heart_bubble_scene() const;
    // Makes the kept menu of a stage from its scene (main thread); the instance when it exists.
    BouncyMenu* make_menu(int stage);

    // --- menu loader ------------------------------------------------------------------------------
    // Worker side: prepares the stage's scene (data only) into its slot.
    void prepare_menu_scene(int stage);
    eng::Task ui_first_stage_finished();
    eng::Task ui_second_stage_finished();

    // --- over the world: bubbles, requests, hands, the welcome, floating menus (ui_world.cpp) ---
    enum RequestResult : int { OK = 0, FAILED = 1 };
    void open_heart_bubble(Bun* bun);
    // A heart centred on the marker over a shopkeeper; `structure` is not used.
    void open_heart_bubble_shopkeeper(eng::Node* position2d, eng::Node* structure = nullptr);
    // The bubble over the bun and its strip entry; FAILED with nothing changed when the strip is
    // full or busy, or the bun is not in the world.
    int open_game_request(Bun* bun, int game_type);
    // The countdown over a structure: it follows `marker` and asks `finish_time` at each tick.
    // The structure keeps the bubble and gives it back to close_timer.
    TimerBubble* open_timer(eng::Node* structure, double target_time, eng::Node* marker,
                            std::function<double()> finish_time);
    eng::Task close_timer(TimerBubble* bubble, bool animate);
    void open_tutorial_tap_hand(eng::Node* node, bool flip = false);
    void open_tutorial_drag_grab_hand(eng::Node* node);
    // Closes one hand that points at node, at the end of the frame.
    void close_tutorial_hand(eng::Node* node);
    TutorialUI* tutorial_hand_on(const eng::Node* node) const;
    eng::Task welcome_bun(Bun* bun);
    WelcomeBun* welcome_bun_text() const;
    // Floating menus over placed objects: made by the island's makers, shown without the stack.
    eng::Task _on_open_prop_menu(eng::Node* prop);
    eng::Task _on_open_construction_move_menu(eng::Node* structure);
    bool is_prop_menu_open() const;
    std::function<eng::Control*(eng::Node* prop)> make_prop_menu;
    std::function<eng::Control*(eng::Node* structure)> make_construction_move_menu;
    // The island's bounds in world units, when the island knows them; following elements
    // stay inside them on screen.
    std::function<std::optional<eng::Rect2>()> world_bounds;
    std::optional<eng::Rect2> world_canvas_bounds() const;
    // What the UI asks of the world camera (connected by the camera).
    struct CameraHooks {
        std::function<void(eng::Vec2 pos, std::optional<float> zoom, bool remember_zoom)> lerp_to_target;
        std::function<eng::Task()> reset_to_prev_zoom;
        std::function<bool()> box_mode;
        std::function<float()> min_zoom;
    };
    CameraHooks camera_hooks;
    void camera_lerp_to_target(eng::Vec2 world_pos, std::optional<float> zoom = std::nullopt,
                               bool remember_zoom = true);

    // --- reward particles (ui_rewards.cpp) ------------------------------------------------------
    // `carrots` particles from screen position pos, each paying one carrot (or gold carrot)
    // when it lands. on_top flies them above every menu. With `promised`, the carrots were
    // already counted as owed by promise_flying_carrots.
    void animate_flying_carrots(eng::Vec2 pos, int carrots, bool on_top = false, bool gold = false,
                                bool promised = false);
    // Counts carrots a payout will fly later as owed now, so that quitting before they fly
    // still pays them.
    void promise_flying_carrots(int carrots, bool gold = false);
    void animate_carrots_game_win(Bun* bun, int carrots, bool gold = false);
    void animate_hearts_game_win(Bun* bun, int hearts);
    // An item's picture flying to the inventory button (the menu button while folded).
    void animate_flying_item(int item_id, eng::Vec2 starting_pos);
    void _on_add_carrot_target_hit(CarrotWin* particle);
    void _on_carrot_lost(CarrotWin* particle);
    // Pays every carrot still owed by flying particles into the wallet now (before a save and
    // at quit); the particles then only finish their flight.
    void settle_flying_rewards();
    int owed_carrots(bool gold) const { return owed_[gold ? 1 : 0]; }
    // Where hearts and items aim: the named button of the open menu bar, else the menu button.
    eng::Vec2 menu_reward_target(const std::string& key) const;

    // Conditions for scripted runs: "ui_idle", "menu_shown", "submenu_shown", "quit_confirmation",
    // "save_failed".
    void register_conditions(eng::ScriptConditions& conditions);

    eng::Signal<> switch_active_UI;
    eng::Signal<> UI_empty;
    eng::Signal<> UI_finish_hide;
    eng::Signal<> UI_finish_unhide;
    eng::Signal<> news_loaded;
    // A kept menu was made (its stage).
    eng::Signal<int> menu_made;

protected:
    void _ready() override;
    void _notification(int what) override;
    void _input(eng::InputEvent& event) override;

private:
    // How each big menu is opened: its gates and its push flags.
    struct BigMenuGate {
        int loader_stage;
        bool load_popup;
        int globals_stage;
        bool clear_modes, hide_ui, disable_color;
        const char* name;
    };
    static const BigMenuGate& gate_of(int stage);
    eng::Task open_big_menu(int stage, bool hats_first = false);
    eng::Task wait_for_loading_end();
    eng::Task wait_for_empty_stack();
    // `notice` (a subclass, or none for the plain one) is taken over.
    eng::Task open_long_notice(std::string title, std::string description, bool requires_UI_empty, PopupIcon icon,
                               std::optional<std::string> button_text, class LongNotification* notice = nullptr);
    eng::Task show_tutorial_elements();
    // The dimmer goes directly below a shown screen.
    void place_dimmer_below(eng::Node* node);
    bool is_game_menu(const eng::Node* node) const;
    void erase_entries_of(const eng::Node* node);
    void set_hud_look(float scale, float alpha);
    void connect_hud();
    void make_debug_buttons();
    eng::Task follow_menu_side_setting();
    void on_focus_in();
    void set_mode_button_look(const std::string& key, bool active);

    UI_Loader* ui_loader_ = nullptr;
    eng::Control* bubbles_ = nullptr;
    eng::Control* prop_menus_ = nullptr;
    eng::Control* tutorial_world_overlay_ = nullptr;
    eng::Control* bottom_bar_ = nullptr;
    eng::Control* menu_bar_ = nullptr;
    Menu* menu_ = nullptr;
    eng::Control* debug_buttons_ = nullptr;
    BottomBar* hud_bottom_bar_ = nullptr;
    eng::Control* honing_particles_ = nullptr;
    eng::Control* menus_ = nullptr;
    eng::Panel* color_disabler_ = nullptr;
    eng::Tween* dimmer_tween_ = nullptr;
    eng::Tween* hud_tween_ = nullptr;

    eng::Task add_particle_on_top(eng::Handle<HoningParticle> particle);
    eng::Control* hand_layer_for(eng::Node* node) const;
    int owed_[2] = {0, 0};
    eng::Handle<eng::Control> welcome_bun_text_;

    std::vector<CaptiveEntry> captive_UI_;
    bool UI_busy_ = false;
    UI_State ui_state_ = UNHIDDEN;
    // Counts HUD hide and show requests: a running one that a later one overtook leaves the
    // state to it.
    int hud_request_ = 0;
    ColorState color_state_ = COLOR_DISABLED;
    bool focus_out_ = false;

    class NewsFeed* news_feed_ = nullptr;
    eng::Handle<eng::Control> camera_select_menu_;
    bool news_opening_ = false;
    eng::Task news_after_start();

    mutable std::mutex slots_mutex_;
    std::array<MenuSlot, UI_Loader::DONE + 1> menu_slots_;
};

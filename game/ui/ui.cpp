/*
 * Keeps the stack of open screens and dims the world or hides the HUD as its entries ask. A screen
 * is pushed with switch_captive_UI, shown with enable_UI_element, which may first wait for the HUD
 * to hide, and taken off with disable_UI_element, which goes back to what the entry below wants.
 * The dimmer and the HUD each have a state kept in step with a tween; hud_request_ tells a waiting
 * HUD animation that a newer request has replaced it. Menus are made once and kept in slots behind
 * a mutex, and prepare_menu_scene has to store a scene before make_menu can use it.
 */
#include "game/ui/ui.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"
#include "game/state/loading_screen.h"
#include "game/ui/bouncy_menu.h"
#include "game/ui/confirmation_menu.h"
#include "game/ui/hud/bottom_bar.h"
#include "game/ui/hud/menu.h"
#include "game/ui/hud/one_signal_button.h"
#include "engine/ui/containers.h"
#include "game/ui/pop_up_menu.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {
UI* g_ui = nullptr;

Control* full_rect_layer(Node* parent, const std::string& name) {
    auto* c = parent->add<Control>(name);
    c->set_anchors_preset(LayoutPreset::FULL_RECT);
    c->set_mouse_filter(MouseFilter::IGNORE);
    return c;
}
}  // namespace

UI::UI() : CanvasLayer("UI", 10) {
    // Set before the children are made, so that UI::get() already works in their constructors.
    g_ui = this;
    ui_loader_ = add<UI_Loader>();
    register_game_menus(*ui_loader_);
    // Drawn in this order: bubbles, floating menus, tutorial hands, the HUD, reward particles,
    // then the stacked screens. Anything added to the root later draws above them all.
    bubbles_ = full_rect_layer(this, "Bubbles");
    prop_menus_ = full_rect_layer(this, "PropMenus");
    tutorial_world_overlay_ = full_rect_layer(this, "TutorialWorldOverlay");
    hud_bottom_bar_ = add<BottomBar>();
    bottom_bar_ = hud_bottom_bar_;
    menu_ = add<Menu>();
    menu_bar_ = menu_;
    make_debug_buttons();
    honing_particles_ = full_rect_layer(this, "HoningParticles");
    menus_ = full_rect_layer(this, "Menus");
    color_disabler_ = menus_->add<Panel>("ColorDisabler", PanelStyle{theme::dimmer()});
    color_disabler_->set_anchors_preset(LayoutPreset::FULL_RECT);
    // Taps on the dimmed world and HUD go nowhere.
    color_disabler_->set_mouse_filter(MouseFilter::STOP);
    hud_tween_ = add<Tween>("HudTween");
    dimmer_tween_ = add<Tween>("DimmerTween");
}

UI::~UI() {
    // Kept menus that are off the screen belong to the root.
    for (auto& slot : menu_slots_) {
        Control* c = slot.instance.get();
        // A menu that has a parent goes with that parent; deleting it here as well would free it
        // twice.
        if (c && !c->parent()) delete c;
    }
    if (Control* c = welcome_bun_text_.get(); c && !c->parent()) delete c;
    // Leaves the pointer alone if a newer UI has already taken it.
    if (g_ui == this) g_ui = nullptr;
}

UI* UI::get() { return g_ui; }

void UI::make_debug_buttons() {
    auto* box = add<VBoxContainer>("Buttons");
    box->set_anchors(1, 0.5f, 1, 0.5f);
    box->set_offsets(-62, -56, -14, 56);
    box->set_mouse_filter(MouseFilter::IGNORE);
    auto* spawn = box->add<OneSignalButton>("Button_Spawn", "\xF0\x9F\x90\xB0");       // 🐰
    auto* despawn = box->add<OneSignalButton>("Button_Despawn", "\xF0\x9F\x91\x8B");   // 👋
    spawn->fired.connect([this]() { spawn_buns.emit(); }, this);
    despawn->fired.connect([this]() { despawn_buns.emit(); }, this);
    box->set_visible(DEBUG_BUTTONS_SHOWN);
    debug_buttons_ = box;
}

void UI::_ready() {
    CanvasLayer::_ready();
    connect_hud();
    show_tutorial_elements();
    news_after_start();
}

Task UI::show_tutorial_elements() {
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->is_load_stage_finished(Globals::TUTORIAL_MODE)) co_await g->wait_for_load(Globals::TUTORIAL_MODE);
    // Read after the wait, once the tutorial stage has loaded; the UI may also have left the tree
    // meanwhile.
    if (!g->tutorial_mode() || !tree()) co_return;
    for (Node* n : tree()->get_nodes_in_group("Tutorial"))
        if (auto* c = dynamic_cast<CanvasItem*>(n)) c->show();
}

void UI::_notification(int what) {
    if (what == NOTIFICATION_WM_FOCUS_OUT) {
        focus_out_ = true;
        clear_all_modes();
    } else if (what == NOTIFICATION_WM_FOCUS_IN) {
        focus_out_ = false;
        on_focus_in();
        // Then the news (it asks nothing while a screen is open or during start-up).
        if (Globals* g = Globals::get(); g && g->load_finished()) open_news_notification();
    }
    CanvasLayer::_notification(what);
}

// --- the modal stack ---------------------------------------------------------------------------

bool UI::switch_captive_UI(Node* node, bool clear_modes, bool hide_ui, bool disable_color) {
    if (!node) return false;
    // Pushing the screen that is already on top is refused, so asking twice in a row does not
    // stack it twice. The same screen deeper down is accepted, which is why entries are later
    // erased by node.
    if (!captive_UI_.empty() && captive_UI_.back().node.get() == node) return false;
    captive_UI_.push_back({Handle<Node>(node), hide_ui, disable_color});
    if (clear_modes) clear_all_modes();
    // Busy from the push on, although the screen appears only once enable_UI_element has run.
    UI_busy_ = true;
    switch_active_UI.emit();
    return true;
}

Task UI::enable_UI_element(Node* node_in) {
    if (captive_UI_.empty() || captive_UI_.back().node.get() != node_in) {
        log_error("UI: enable_UI_element called for a screen that is not the top of the stack");
        co_return;
    }
    Handle<Node> node(node_in);
    // A copy, because the stack can change during the wait below and a reference into it could
    // dangle.
    CaptiveEntry top = captive_UI_.back();
    if (top.hide_ui && ui_state_ != HIDDEN && !is_game_menu(node_in)) {
        _on_hide_UI();
        // If a hide was already under way, _on_hide_UI returned at once and this waits for that
        // one; after a second the screen opens regardless.
        if (ui_state_ != HIDDEN) co_await wait_signal_or_seconds(UI_finish_hide, 1.0);
    }
    // The screen may have been destroyed during the wait.
    if (!node) co_return;
    if (top.disable_color) {
        // The dimmer goes to the end first and the screen after it, giving older screens, dimmer,
        // screen: the older ones are dimmed too, the new one is not.
        menus_->move_child(color_disabler_, menus_->child_count() - 1);
        disable_color();
    }
    if (node->parent() == menus_)
        menus_->move_child(node.get(), menus_->child_count() - 1);
    else
        node->reparent(menus_);
}

// Puts the dimmer directly under a screen that is already shown. With the children dimmer, A, B
// and the node B, target 2 becomes 1 and the order ends as A, dimmer, B.
void UI::place_dimmer_below(Node* node) {
    if (!node || node->parent() != menus_) return;
    int target = node->index();
    // Taking the dimmer out first shifts everything above it down by one.
    if (color_disabler_->index() < target) --target;
    menus_->move_child(color_disabler_, std::clamp(target, 0, menus_->child_count()));
}

void UI::erase_entries_of(const Node* node) {
    std::erase_if(captive_UI_, [node](const CaptiveEntry& e) { return e.node.get() == node; });
}

// Takes a screen out of the tree and off the stack. Without free_on_exit the node stays alive
// without a parent, ready to be shown again. A screen below the top can be closed too; then the
// dimmer fades if the top entry does not want it, and the HUD is left alone.
void UI::disable_UI_element(Node* node, bool free_on_exit) {
    if (!node || !is_ancestor_of(node)) return;
    node->parent()->remove_child(node);
    if (!captive_UI_.empty() && captive_UI_.back().node.get() == node) {
        captive_UI_.pop_back();
        // The same screen may have been pushed again deeper down; it is gone from all places.
        erase_entries_of(node);
        if (captive_UI_.empty()) {
            UI_busy_ = false;
            enable_color();
            // enable_UI_element does not hide the HUD for the game menu, so closing that menu does
            // not bring the HUD back either.
            if (ui_state_ != UNHIDDEN && !is_game_menu(node)) _on_unhide_UI();
        } else {
            const CaptiveEntry& t = captive_UI_.back();
            if (t.disable_color) {
                // The dimmer may still lie above this screen, where the closed one needed it; it
                // has to drop below for the screen to be lit again.
                place_dimmer_below(t.node.get());
                disable_color();
            } else {
                enable_color();
            }
            if (!t.hide_ui && ui_state_ != UNHIDDEN) _on_unhide_UI();
        }
    } else if (captive_UI_has(node)) {
        erase_entries_of(node);
        if (!captive_UI_.empty() && !captive_UI_.back().disable_color) enable_color();
    }
    if (captive_UI_.empty()) UI_busy_ = false;
    if (free_on_exit) node->queue_free();
    // Emitted last, with the stack empty and UI_busy_ false, so a handler can push the next screen
    // from here.
    if (captive_UI_.empty()) UI_empty.emit();
}

bool UI::is_UI_topmost(const Node* node) const {
    if (captive_UI_.empty() || captive_UI_.back().node.get() != node) return false;
    Node* sub = node->find_child("SubMenus", false);
    if (sub && sub->child_count() > 0) return false;
    // A grid menu knows where it keeps its sub-menus.
    auto* menu = dynamic_cast<const BouncyMenu*>(node);
    return !menu || menu->is_submenus_empty();
}

bool UI::captive_UI_has(const Node* node) const {
    return std::any_of(captive_UI_.begin(), captive_UI_.end(),
                       [node](const CaptiveEntry& e) { return e.node.get() == node; });
}

void UI::captive_UI_remove(const Node* node) { erase_entries_of(node); }

bool UI::is_pop_up_menu_open() const {
    return std::any_of(captive_UI_.begin(), captive_UI_.end(),
                       [](const CaptiveEntry& e) { return dynamic_cast<PopUpMenu*>(e.node.get()) != nullptr; });
}

bool UI::is_inventory_menu_active() const {
    BouncyMenu* inv = inventory_menu();
    return inv && captive_UI_has(inv);
}

bool UI::is_game_menu(const Node* node) const {
    BouncyMenu* gm = game_menu();
    return gm && node == gm;
}

// --- the dimmer ------------------------------------------------------------------------------------

void UI::disable_color() {
    // Repeats are ignored; otherwise opening a second screen would set the dimmer clear and fade
    // it in again.
    if (color_state_ == COLOR_DISABLED || color_state_ == DISABLING_COLOR) return;
    color_state_ = DISABLING_COLOR;
    dimmer_tween_->remove_all();
    color_disabler_->show();
    color_disabler_->set_modulate(Color(1, 1, 1, 0));
    dimmer_tween_->interpolate_alpha(color_disabler_, 0.0f, 1.0f, 0.2);
    dimmer_tween_->interpolate_callback(this, 0.2, [this]() {
        if (color_state_ == DISABLING_COLOR) color_state_ = COLOR_DISABLED;
    });
    dimmer_tween_->start();
}

void UI::enable_color(double duration) {
    if (color_state_ == COLOR_ENABLED || color_state_ == ENABLING_COLOR) return;
    color_state_ = ENABLING_COLOR;
    dimmer_tween_->remove_all();
    color_disabler_->set_modulate(Color(1, 1, 1, 1));
    dimmer_tween_->interpolate_alpha(color_disabler_, 1.0f, 0.0f, duration);
    dimmer_tween_->interpolate_callback(this, duration, [this]() {
        if (color_state_ == ENABLING_COLOR) {
            // Hidden as well as clear, because it stops taps as long as it is visible.
            color_disabler_->hide();
            color_state_ = COLOR_ENABLED;
        }
    });
    dimmer_tween_->start();
}

// --- the HUD -------------------------------------------------------------------------------------------

void UI::set_hud_look(float scale, float alpha) {
    menu_bar_->set_scale({scale, scale});
    menu_bar_->set_modulate(Color(1, 1, 1, alpha));
    if (!bottom_bar_hidden) {
        bottom_bar_->set_scale({scale, scale});
        bottom_bar_->set_modulate(Color(1, 1, 1, alpha));
    }
}

Task UI::_on_hide_UI() {
    if (ui_state_ == HIDDEN || ui_state_ == HIDING) co_return;
    ui_state_ = HIDING;
    // Numbers this request. If hide 1 is still waiting when an unhide takes 2, the hide finds 1 !=
    // 2, leaves ui_state_ to the unhide and still emits its finish signal, so enable_UI_element
    // does not sit out its timeout.
    int me = ++hud_request_;
    // A running animation (an unhide) ends first; waits are bounded so nothing hangs here.
    while (hud_tween_->is_active()) co_await wait_signal_or_seconds(hud_tween_->tween_all_completed, 1.0);
    if (me != hud_request_) {
        // An unhide asked meanwhile takes over; whoever waits for this hide may go on.
        UI_finish_hide.emit();
        co_return;
    }
    Globals* g = Globals::get();
    if (g && g->tutorial_mode()) tutorial_world_overlay_->hide();
    set_hud_look(1, 1);
    if (!bottom_bar_hidden) {
        // The bar shrinks towards the middle of the strip and the clock.
        auto* notifs = dynamic_cast<Control*>(bottom_bar_->find_child("Notifs"));
        auto* clock = dynamic_cast<Control*>(bottom_bar_->find_child("Clock"));
        if (notifs && clock) {
            float w = notifs->combined_minimum_size().x + clock->combined_minimum_size().x;
            bottom_bar_->set_pivot_offset({w * 0.5f, bottom_bar_->pivot_offset().y});
        }
    }
    set_bubbles_input(false);
    hud_tween_->remove_all();
    std::vector<Control*> bars{menu_bar_};
    if (!bottom_bar_hidden) bars.push_back(bottom_bar_);
    for (Control* bar : bars) {
        // The bars wait 0.13 seconds and then shrink for 0.2, while the bubbles fade at once in
        // 0.1. The hide thus takes about 0.33 seconds, well within the one second bound below.
        hud_tween_->interpolate_property(bar, &Control::set_scale, Vec2{1, 1}, Vec2{0, 0}, 0.2, Trans::BACK, Ease::OUT,
                                         0.13);
        hud_tween_->interpolate_alpha(bar, 1.0f, 0.0f, 0.1, Trans::LINEAR, Ease::IN_OUT, 0.13);
    }
    for (Control* c : {bubbles_, honing_particles_}) {
        hud_tween_->interpolate_alpha(c, 1.0f, 0.0f, 0.1);
    }
    hud_tween_->start();
    if (hud_tween_->is_active()) co_await wait_signal_or_seconds(hud_tween_->tween_all_completed, 1.0);
    if (me == hud_request_) ui_state_ = HIDDEN;
    UI_finish_hide.emit();
}

// Mirrors _on_hide_UI without the delay: the bars grow back in 0.2 seconds. Asked during a hide,
// it first lets that animation end and then starts from scale 0.
Task UI::_on_unhide_UI() {
    if (ui_state_ == UNHIDDEN || ui_state_ == UNHIDING) co_return;
    ui_state_ = UNHIDING;
    int me = ++hud_request_;
    while (hud_tween_->is_active()) co_await wait_signal_or_seconds(hud_tween_->tween_all_completed, 1.0);
    if (me != hud_request_) {
        UI_finish_unhide.emit();
        co_return;
    }
    Globals* g = Globals::get();
    if (g && g->tutorial_mode()) tutorial_world_overlay_->show();
    set_hud_look(0, 0);
    set_bubbles_input(true);
    hud_tween_->remove_all();
    std::vector<Control*> bars{menu_bar_};
    if (!bottom_bar_hidden) bars.push_back(bottom_bar_);
    for (Control* bar : bars) {
        hud_tween_->interpolate_property(bar, &Control::set_scale, Vec2{0, 0}, Vec2{1, 1}, 0.2, Trans::BACK, Ease::OUT);
        hud_tween_->interpolate_alpha(bar, 0.0f, 1.0f, 0.1);
    }
    for (Control* c : {bubbles_, honing_particles_}) {
        hud_tween_->interpolate_alpha(c, 0.0f, 1.0f, 0.1);
    }
    hud_tween_->start();
    if (hud_tween_->is_active()) co_await wait_signal_or_seconds(hud_tween_->tween_all_completed, 1.0);
    if (me == hud_request_) ui_state_ = UNHIDDEN;
    UI_finish_unhide.emit();
}

void UI::hide_UI_no_animate() {
    Globals* g = Globals::get();
    if (g && g->tutorial_mode()) tutorial_world_overlay_->hide();
    // Overtakes any animation under way.
    ++hud_request_;
    // The request number is raised before this, so an animation that resumes finds itself
    // overtaken. The final look is set after it, because a running unhide ends at scale 1.
    hud_tween_->seek_end();
    set_hud_look(0, 0);
    bubbles_->set_modulate(Color(1, 1, 1, 0));
    set_bubbles_input(false);
    honing_particles_->set_modulate(Color(1, 1, 1, 0));
    ui_state_ = HIDDEN;
}

void UI::unhide_UI_no_animate() {
    Globals* g = Globals::get();
    if (g && g->tutorial_mode()) tutorial_world_overlay_->show();
    ++hud_request_;
    // A running hide ends at scale 0, so the full look has to be set after this.
    hud_tween_->seek_end();
    set_hud_look(1, 1);
    bubbles_->set_modulate(Color::white());
    set_bubbles_input(true);
    honing_particles_->set_modulate(Color::white());
    ui_state_ = UNHIDDEN;
}

void UI::clear_all_modes() {
    Globals* g = Globals::get();
    if (!g) return;
    if (g->dragging_mode()) deactivate_drag_mode();
    if (g->construction_mode()) deactivate_construction_mode();
}

// --- menu loader ---------------------------------------------------------------------------------------

UI::MenuSlot UI::menu_slot(int stage) const {
    // The result is a copy made under the lock; its shared pointer keeps the scene alive for the
    // caller once the lock is gone.
    std::lock_guard<std::mutex> lock(slots_mutex_);
    return menu_slots_[size_t(stage)];
}

BouncyMenu* UI::menu_instance(int stage) const {
    // Null for a stage out of range, for a menu not made yet or already destroyed, and for a
    // control that is not a BouncyMenu.
    if (stage < 0 || stage > UI_Loader::DONE) return nullptr;
    std::lock_guard<std::mutex> lock(slots_mutex_);
    return dynamic_cast<BouncyMenu*>(menu_slots_[size_t(stage)].instance.get());
}

std::shared_ptr<const MenuScene> UI::heart_bubble_scene() const { return menu_slot(UI_Loader::HEART_BUBBLE).scene; }

void UI::prepare_menu_scene(int stage) {
    const MenuFactory* f = ui_loader_->factory(stage);
    if (!f) return;
    // Loading runs before the lock is taken, so a slow load does not hold up readers of the slots.
    // A factory without a load gets an empty scene, which is enough for make_menu to go on.
    std::shared_ptr<const MenuScene> scene = f->load ? f->load() : std::make_shared<MenuScene>();
    if (!scene) {
        log_error("UI: could not prepare the " + f->name);
        return;
    }
    std::lock_guard<std::mutex> lock(slots_mutex_);
    menu_slots_[size_t(stage)].scene = std::move(scene);
}

// Returns the kept menu, or makes it from its prepared scene; null if the scene or the factory's
// make is absent. It does not put the menu on the screen: enable_UI_element does that.
BouncyMenu* UI::make_menu(int stage) {
    if (BouncyMenu* existing = menu_instance(stage)) return existing;
    MenuSlot slot = menu_slot(stage);
    const MenuFactory* f = ui_loader_->factory(stage);
    if (!slot.scene || !f || !f->make) return nullptr;
    Control* made = f->make(*slot.scene);
    auto* menu = dynamic_cast<BouncyMenu*>(made);
    if (!menu) {
        log_error("UI: the " + f->name + " is not a menu");
        delete made;
        return nullptr;
    }
    {
        // Locked just for the store: std::mutex is not recursive, so a menu_made handler calling
        // menu_instance would deadlock if the lock were still held.
        std::lock_guard<std::mutex> lock(slots_mutex_);
        menu_slots_[size_t(stage)].instance = Handle<Control>(menu);
    }
    menu_made.emit(stage);
    return menu;
}

// Needs the shop's scene to be prepared already; otherwise make_menu returns null and no shop is
// made.
Task UI::ui_first_stage_finished() {
    co_await wait_frames(2);
    // The shop exists from now on, opened or not: its construction and stock rotation use it.
    make_menu(UI_Loader::SHOP_MENU);
}

Task UI::ui_second_stage_finished() {
    co_await wait_frames(2);
    // Made this early so it follows the achievements record from the start.
    make_menu(UI_Loader::ACHIEVEMENTS_MENU);
    log_info("ui second stage finished");
}

// --- scripted runs -------------------------------------------------------------------------------------

void UI::register_conditions(ScriptConditions& c) {
    c["ui_idle"] = [this]() { return !UI_is_busy() && color_state_ == COLOR_ENABLED; };
    c["menu_shown"] = [this]() {
        if (captive_UI_.empty()) return false;
        auto* m = dynamic_cast<BouncyMenu*>(captive_UI_.back().node.get());
        // False between the push and the showing of a screen, and for a top screen that is not a
        // BouncyMenu.
        return m && m->is_inside_tree() && !m->is_busy() && !m->input_disabler->is_visible();
    };
    // A grid menu's sub-menu (a shop confirmation, an item's information) is open and settled.
    c["submenu_shown"] = [this]() {
        if (captive_UI_.empty()) return false;
        Node* top = captive_UI_.back().node.get();
        Node* sub = top ? top->find_child("SubMenus", true) : nullptr;
        if (!sub || sub->child_count() == 0) return false;
        auto* m = dynamic_cast<BouncyMenu*>(sub->child(sub->child_count() - 1));
        return m && !m->is_busy() && !m->input_disabler->is_visible();
    };
    auto shown_question = [this](const char* name) {
        // Keeps the pointer and not the text, so name must outlive the conditions; both calls
        // below pass literals.
        return [this, name]() {
            if (captive_UI_.empty()) return false;
            auto* m = dynamic_cast<ConfirmationMenu*>(captive_UI_.back().node.get());
            return m && m->name() == name && m->is_inside_tree() && !m->is_busy() && !m->input_disabler->is_visible();
        };
    };
    c["quit_confirmation"] = shown_question("QuitConfirmation");
    c["save_failed"] = shown_question("SaveFailed");
}

/*
 * Builds the bar, places it for the current orientation and side, and runs its folding, attention
 * shake and tutorial hand. A row and a column both exist throughout, but the ten buttons sit in
 * just one of them, buttons_node, and move across when the screen turns. A press flips open at
 * once, then a tween scales the container while busy blocks further presses. Wallet, achievement
 * and day signals start or stop the shake, and in the tutorial inventory changes steer the hand. A
 * coroutine connects these signals step by step as the load stages finish.
 */
#include "game/ui/hud/menu.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/time.h"
#include "game/state/tutorial.h"
#include "game/state/wallet.h"
#include "game/ui/hud/achievements_button.h"
#include "game/ui/hud/attention_shake.h"
#include "game/ui/hud/hud_art.h"
#include "game/ui/hud/menu_construction_button.h"
#include "game/ui/hud/menu_drag_mode_button.h"
#include "game/ui/hud/menu_tip_jar_button.h"
#include "game/ui/screen.h"
#include "game/ui/ui.h"

using namespace eng;

// The order here is the order in the container, and the bar's length follows from the number of
// keys. A new button needs a key here and an entry at the same index in the constructor's list.
const std::array<const char*, 10> Menu::BUTTON_KEYS = {"achievements", "bunbook",  "tips",      "shop",
                                                       "inventory",    "camera",   "photoalbum", "drag_mode",
                                                       "construction_mode", "settings"};

namespace {
// The menu button: three soft bars while folded, a cross while open.
class MenuToggleButton : public HudButton {
public:
    explicit MenuToggleButton(const Menu* bar) : HudButton("MenuButton", "", Menu::MENU_BUTTON_SIZE), bar_(bar) {}

protected:
    void _draw_icon(Painter& p, const Rect2& box) override {
        Color c = hud_art::carrot_orange();
        Color edge = Color::rgb8(214, 120, 60);
        float w = box.size.x, h = box.size.y;
        // The cross is painted twice, wide in the edge colour and then narrower in orange, which
        // leaves a rim. Both edge strokes go first, or the second would cut across the orange of
        // the first.
        if (bar_->open) {
            Vec2 m = box.center();
            float d = w * 0.3f;
            p.line(m + Vec2{-d, -d}, m + Vec2{d, d}, edge, h * 0.2f);
            p.line(m + Vec2{d, -d}, m + Vec2{-d, d}, edge, h * 0.2f);
            p.line(m + Vec2{-d, -d}, m + Vec2{d, d}, c, h * 0.13f);
            p.line(m + Vec2{d, -d}, m + Vec2{-d, d}, c, h * 0.13f);
            return;
        }
        // In a box 40 high the bars are 6.8 thick, with their tops 5.6, 17.6 and 29.6 below the
        // box's top. The darker copy, painted first and 1.5 lower, shows as a lip underneath.
        float bar_h = h * 0.17f;
        for (int i = 0; i < 3; ++i) {
            float y = box.position.y + h * (0.14f + 0.3f * float(i));
            Rect2 r(Vec2{box.position.x + w * 0.06f, y}, {w * 0.88f, bar_h});
            p.rounded_rect(Rect2(r.position + Vec2{0, 1.5f}, r.size), bar_h * 0.5f, edge);
            p.rounded_rect(r, bar_h * 0.5f, c);
        }
    }

private:
    const Menu* bar_;
};

float container_length() {
    // Ten buttons with nine gaps between them: 10 * 60 + 9 * 6 = 654 units.
    return float(Menu::BUTTON_KEYS.size()) * Menu::BUTTON_SIZE +
           float(Menu::BUTTON_KEYS.size() - 1) * Menu::SEPARATION;
}
}  // namespace

Menu::Menu() : Control("MenuBar") {
    set_mouse_filter(MouseFilter::IGNORE);
    tween_ = add<Tween>("Tween");
    menu_button_ = add<MenuToggleButton>(this);
    buttons["menu"] = menu_button_;
    row_ = add<HBoxContainer>("ButtonsLandscape");
    column_ = add<VBoxContainer>("ButtonsPortrait");
    for (BoxContainer* b : {static_cast<BoxContainer*>(row_), static_cast<BoxContainer*>(column_)}) {
        b->set_separation(SEPARATION);
        b->set_mouse_filter(MouseFilter::IGNORE);
    }
    column_->hide();
    buttons_node = row_;
    achievements_button_ = row_->add<AchievementsButton>();
    tip_jar_button_ = new Menu_TipJar_Button();
    // The loop below pairs this list with BUTTON_KEYS by index, so both must keep the same order.
    HudButton* made[10] = {
        achievements_button_,
        new HudButton("BunBook", "\xF0\x9F\x93\x96"),     // 📖
        tip_jar_button_,
        new HudButton("Shop", "\xF0\x9F\x9B\x8D\xEF\xB8\x8F"),  // 🛍️
        new HudButton("Inventory", "\xF0\x9F\x8E\x92"),   // 🎒
        new HudButton("Camera", "\xF0\x9F\x93\xB7"),      // 📷
        new HudButton("PhotoAlbum", "\xF0\x9F\x96\xBC\xEF\xB8\x8F"),  // 🖼️
        new Menu_DragMode_Button(),
        new Menu_Construction_Button(),
        new HudButton("Settings", "\xE2\x9A\x99\xEF\xB8\x8F"),  // ⚙️
    };
    for (std::size_t i = 0; i < BUTTON_KEYS.size(); ++i) {
        // The achievements button was created inside the row already and must not be added a
        // second time.
        if (!made[i]->parent()) row_->add_child(made[i]);
        buttons[BUTTON_KEYS[i]] = made[i];
    }
    expand_shake_timer = add<AttentionShake>(menu_button_, 4.0f);
    menu_button_->pressed.connect(this, &Menu::_on_MenuButton_pressed);
    fold_container_now();
    place();
}

// Gives null for an unknown key and, unlike operator[], adds nothing to the map. Callers here use
// the result unchecked, so the keys they pass must stay in BUTTON_KEYS.
HudButton* Menu::button(const std::string& key) const {
    auto it = buttons.find(key);
    return it == buttons.end() ? nullptr : it->second;
}

void Menu::_ready() {
    Control::_ready();
    // Entering ready twice would connect every signal again and run each handler twice.
    if (started_) return;
    started_ = true;
    become_ready();
}

// --- layout ---------------------------------------------------------------------------------------

void Menu::fold_container_now() {
    bool landscape = orientation_ == Screen::ORIENTATION_LANDSCAPE;
    // Sets at once the state in which run_fold ends a fold: no length along the bar, no alpha,
    // hidden.
    buttons_node->set_scale(landscape ? Vec2{0, 1} : Vec2{1, 0});
    buttons_node->set_modulate(Color(1, 1, 1, 0));
    buttons_node->hide();
}

bool Menu::order_reversed() const {
    if (buttons_node->child_count() == 0) return false;
    // The order is read from the container itself instead of a stored flag, so it stays right
    // after the buttons move between row and column.
    return buttons_node->child(0) != achievements_button_;
}

void Menu::set_order(bool reversed) {
    for (std::size_t i = 0; i < BUTTON_KEYS.size(); ++i) {
        HudButton* b = button(BUTTON_KEYS[i]);
        // Reversed, key 0 goes to index 9, key 1 to 8 and so on. Each move leaves the buttons
        // placed before it at their end, so one pass gives the full order from any starting order.
        int to = reversed ? int(BUTTON_KEYS.size() - 1 - i) : int(i);
        buttons_node->move_child(b, to);
    }
}

Vec2 Menu::bar_pivot() const {
    bool landscape = orientation_ == Screen::ORIENTATION_LANDSCAPE;
    // Depends on the bar's size and on open, so it has to be asked again after either changes. A
    // folded landscape bar on the right, 734 wide, gives (698, 36), the middle of the menu button.
    Vec2 s = size();
    if (open) return s * 0.5f;
    // Folded: over the menu button.
    float half = MENU_BUTTON_SIZE * 0.5f;
    if (landscape && right_) return {s.x - half, half};
    return {half, half};
}

void Menu::place() {
    bool landscape = orientation_ == Screen::ORIENTATION_LANDSCAPE;
    float len = container_length();
    // In landscape this is 72 + 8 + 654 = 734 by 72; in portrait the two are swapped. On the right
    // the horizontal offsets then run from -748 to -14, measured from the parent's right edge.
    Vec2 bar = landscape ? Vec2{MENU_BUTTON_SIZE + GAP + len, MENU_BUTTON_SIZE}
                         : Vec2{MENU_BUTTON_SIZE, MENU_BUTTON_SIZE + GAP + len};
    if (right_)
        set_anchors(1, 0, 1, 0), set_offsets(-MARGIN - bar.x, MARGIN, -MARGIN, MARGIN + bar.y);
    else
        set_anchors(0, 0, 0, 0), set_offsets(MARGIN, MARGIN, MARGIN + bar.x, MARGIN + bar.y);
    set_size(bar);
    // Centres the smaller buttons across the bar: (72 - 60) / 2 = 6 units on each side.
    float inset = (MENU_BUTTON_SIZE - BUTTON_SIZE) * 0.5f;
    menu_button_->set_size({MENU_BUTTON_SIZE, MENU_BUTTON_SIZE});
    if (landscape) {
        menu_button_->set_position({right_ ? bar.x - MENU_BUTTON_SIZE : 0, 0});
        row_->set_position({right_ ? 0 : MENU_BUTTON_SIZE + GAP, inset});
        row_->set_size({len, BUTTON_SIZE});
        // The row grows away from the menu button.
        row_->set_pivot_offset({right_ ? len : 0, BUTTON_SIZE * 0.5f});
    } else {
        menu_button_->set_position({0, 0});
        column_->set_position({inset, MENU_BUTTON_SIZE + GAP});
        column_->set_size({BUTTON_SIZE, len});
        column_->set_pivot_offset({BUTTON_SIZE * 0.5f, 0});
    }
    // Comes last because the pivot is worked out from the size set above.
    set_pivot_offset(bar_pivot());
}

void Menu::set_right_menu_bar(bool enable) {
    right_ = enable;
    bool landscape = orientation_ == Screen::ORIENTATION_LANDSCAPE;
    // On the right in landscape the row grows leftward and its order is reversed, so the
    // achievements button stands next to the menu button on both sides.
    bool reversed = enable && landscape;
    // Buttons are moved only if the order really differs, while placing runs every time, since a
    // change of side or orientation moves the bar even when the order stays. Portrait keeps the
    // normal order on both sides.
    if (order_reversed() != reversed) set_order(reversed);
    place();
}

void Menu::apply_orientation(int orientation) {
    orientation_ = orientation;
    BoxContainer* target = orientation == Screen::ORIENTATION_LANDSCAPE ? static_cast<BoxContainer*>(row_)
                                                                          : static_cast<BoxContainer*>(column_);
    if (target != buttons_node) {
        BoxContainer* from = buttons_node;
        // A copy of the child list, because removing children while walking the live list would
        // change it underfoot. The order carries over unchanged and set_right_menu_bar corrects it
        // at the end.
        std::vector<Node*> order(from->children().begin(), from->children().end());
        for (Node* b : order) {
            from->remove_child(b);
            target->add_child(b);
        }
        // An open bar stays open, a folded one folded.
        Vec2 s = from->scale();
        // Takes the old container's scale along its own length and puts it on the other axis: a
        // folded column at (1, 0) becomes a row at (0, 1).
        float along = orientation == Screen::ORIENTATION_LANDSCAPE ? s.y : s.x;
        target->set_scale(orientation == Screen::ORIENTATION_LANDSCAPE ? Vec2{along, 1} : Vec2{1, along});
        target->set_modulate(from->modulate());
        target->set_visible(from->is_visible());
        from->hide();
        buttons_node = target;
    }
    Globals* g = Globals::get();
    // Without settings to ask, the bar keeps the side it has.
    bool side = g && g->settings() ? g->settings()->right_menu_bar() : right_;
    set_right_menu_bar(side);
}

// --- fold and unfold -----------------------------------------------------------------------------------

void Menu::_on_MenuButton_pressed() {
    UI* ui = UI::get();
    // Ignores the press while a fold is still running or the UI is busy. The flag set next is
    // cleared at the end of run_fold.
    if (busy || (ui && ui->UI_is_busy())) return;
    busy = true;
    bool folding = open;
    // Flipped before the steps below, because the button's picture, the pivot and the tutorial
    // hand all read the new state.
    open = !open;
    menu_button_->refresh_picture();
    set_pivot_offset(bar_pivot());
    Globals* g = Globals::get();
    bool tutorial = g && g->tutorial_mode();
    // Folding hides the buttons that show what waits, so the menu button takes over the call for
    // attention, except in the tutorial. Unfolding ends it.
    if (!open) {
        menu_bar_hidden.emit();
        if (!tutorial && (tip_waits() || reward_waits())) start_attention();
    } else if (expand_shake_timer->running()) {
        stop_attention();
    }
    if (tutorial_hand_on) point_tutorial_hand();
    run_fold(folding);
}

Task Menu::run_fold(bool folding) {
    bool landscape = orientation_ == Screen::ORIENTATION_LANDSCAPE;
    BoxContainer* c = buttons_node;
    // Scales along the bar's length only and leaves its thickness at 1.
    auto along = [landscape](float v) { return landscape ? Vec2{v, 1} : Vec2{1, v}; };
    tween_->remove_all();
    if (folding) {
        tween_->interpolate_property(c, &Control::set_scale, along(1), along(0), 0.1);
        tween_->interpolate_alpha(c, 1.0f, 0.0f, 0.05);
    } else {
        c->show();
        // The start values are set by hand before the tween begins, so the container grows from
        // nothing even if it was left at another scale.
        c->set_scale(along(0));
        tween_->interpolate_property(c, &Control::set_scale, along(0), along(1), 0.15, Trans::BACK, Ease::OUT);
        tween_->interpolate_alpha(c, 0.0f, 1.0f, 0.1);
    }
    tween_->start();
    co_await *tween_;
    // The container is hidden only after the tween, or the fold would not be seen. Busy falls
    // last, which lets the next press in.
    if (folding && !open) c->hide();
    busy = false;
}

// --- attention -------------------------------------------------------------------------------------------

bool Menu::tip_waits() {
    Globals* g = Globals::get();
    return g && g->wallet && g->wallet->is_tip_jar_nonempty();
}

bool Menu::reward_waits() {
    Globals* g = Globals::get();
    return g && g->achievements && g->achievements->is_any_reward_remaining();
}

void Menu::start_attention() { expand_shake_timer->start_shake(true); }

void Menu::stop_attention() { expand_shake_timer->stop_shake(); }

void Menu::_on_add_tip() {
    if (!open) start_attention();
}

void Menu::_on_empty_tipjar() {
    // The signal itself says that the jar is empty, so only a reward can still keep the shake
    // going.
    if (!reward_waits()) stop_attention();
}

void Menu::_on_reward_event() {
    if (!open) start_attention();
}

void Menu::_on_reward_claimed() {
    // One claim may leave other rewards or a tip waiting, so both are asked before the shake
    // stops.
    if (!reward_waits() && !tip_waits()) stop_attention();
}

void Menu::_on_next_day() {
    if (!open && reward_waits()) start_attention();
}

void Menu::_on_tutorial_completed() {
    // An open bar already shows its buttons. For a folded one this makes the check that
    // become_ready skips in the tutorial.
    if (open) return;
    if (tip_waits() || reward_waits())
        start_attention();
    else
        stop_attention();
}

void Menu::indicate_game_busy() {
    Globals* g = Globals::get();
    if (!g) return;
    // The two modes are tested separately, so both buttons shake if both modes are on.
    if (g->dragging_mode()) button("drag_mode")->expand_and_shake();
    if (g->construction_mode()) button("construction_mode")->expand_and_shake();
}

// --- the tutorial's hand ---------------------------------------------------------------------------------

void Menu::point_tutorial_hand() {
    UI* ui = UI::get();
    if (!ui) return;
    // On the menu button while folded, on the inventory button while open.
    HudButton* inv = button("inventory");
    // Expects open to hold the new state: the hand leaves the button it pointed at before the
    // press and goes to the one to tap next.
    ui->close_tutorial_hand(open ? static_cast<Node*>(menu_button_) : inv);
    ui->open_tutorial_tap_hand(open ? static_cast<Node*>(inv) : menu_button_);
}

void Menu::open_tutorial_hand() {
    // Without a UI the flag stays false, so a later inventory change can try again.
    if (tutorial_hand_on || !UI::get()) return;
    point_tutorial_hand();
    tutorial_hand_on = true;
}

void Menu::close_tutorial_hand() {
    if (UI* ui = UI::get()) ui->close_tutorial_hand(open ? button("inventory") : menu_button_);
    tutorial_hand_on = false;
}

void Menu::_on_inventory_changed(int /*type*/, int /*slot*/, bool emptied) {
    Globals* g = Globals::get();
    if (!g || !g->inventory) return;
    bool ball = g->inventory->has_item(Tutorial::TUTORIAL_BALL_ID);
    bool shop = g->inventory->has_item(Tutorial::TUTORIAL_SHOP_ID);
    if (emptied) {
        // The hand stays while either of the two tutorial items is left; it goes once both are
        // gone.
        if (!ball && !shop) close_tutorial_hand();
        return;
    }
    // One of the items is enough to bring up the hand, but the tutorial moves to its placing phase
    // only when both are held.
    if ((ball || shop) && !tutorial_hand_on) open_tutorial_hand();
    if (ball && shop) g->set_tutorial_phase(Tutorial::TUTORIAL_PLACING_ITEMS);
}

// --- becoming ready ---------------------------------------------------------------------------------------

Task Menu::become_ready() {
    fold_container_now();
    set_pivot_offset(bar_pivot());
    Globals* g = Globals::get();
    if (!g) co_return;
    // Each stage is awaited only if it is not finished yet, and its data is still checked for null
    // afterwards.
    if (!g->is_load_stage_finished(Globals::WALLET)) co_await g->wait_for_load(Globals::WALLET);
    if (g->wallet) {
        g->wallet->add_tip_signal.connect([this](Wallet::TipPtr) { _on_add_tip(); }, this);
        g->wallet->empty_tipjar.connect(this, &Menu::_on_empty_tipjar);
    }
    // Connected before the wait for the settings, so a turn of the screen during that wait is
    // followed too. Once they are loaded, the orientation is applied again to pick up the chosen
    // side.
    if (Screen* s = Screen::get()) s->screen_orientation_change.connect(this, &Menu::apply_orientation);
    if (!g->is_load_stage_finished(Globals::SETTINGS)) co_await g->wait_for_load(Globals::SETTINGS);
    if (Screen* s = Screen::get()) apply_orientation(s->get_screen_orientation());
    if (!g->is_load_stage_finished(Globals::ACHIEVEMENTS)) co_await g->wait_for_load(Globals::ACHIEVEMENTS);
    if (auto a = g->achievements) {
        a->daily_task_completed.connect([this](const std::string&) { _on_reward_event(); }, this);
        a->achievement_unlocked.connect([this](const std::string&) { _on_reward_event(); }, this);
        a->daily_task_claimed.connect([this](const std::string&) { _on_reward_claimed(); }, this);
        a->achievement_reward_claimed.connect([this](const std::string&) { _on_reward_claimed(); }, this);
        a->stampcard_reward_claimed.connect([this](int) { _on_reward_claimed(); }, this);
    }
    if (Time* t = Time::get()) t->next_day.connect(this, &Menu::_on_next_day);
    // In the tutorial the coroutine ends here without the opening check for tips and rewards;
    // _on_tutorial_completed makes it later.
    if (g->tutorial_mode()) {
        if (!g->is_load_stage_finished(Globals::INVENTORY)) co_await g->wait_for_load(Globals::INVENTORY);
        if (g->inventory) {
            g->inventory->inventory_changed.connect(
                [this](Item_Resource::Type type, int slot, Inventory_Resource::ItemPtr item) {
                    _on_inventory_changed(int(type), slot, item == nullptr);
                },
                this);
        }
        g->tutorial_completed.connect(this, &Menu::_on_tutorial_completed);
        co_return;
    }
    if (tip_waits() || reward_waits()) start_attention();
}

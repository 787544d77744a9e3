// The openers of the UI root: notices, dialogs, the loading notice and the big menus, each
// pushed on the modal stack with its flags (clear modes / hide the HUD / dim the world) under
// its own gates.
#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "game/island/island.h"
#include "game/shop/full_tip_jar_notification.h"
#include "game/shop/inventory_menu.h"
#include "game/shop/shop_menu.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/loading_screen.h"
#include "game/state/web_addresses.h"
#include "game/ui/bouncy_menu.h"
#include "game/ui/confirmation_menu.h"
#include "game/ui/hud/menu.h"
#include "game/ui/item_get.h"
#include "game/ui/long_notification.h"
#include "game/ui/notification.h"
#include "game/ui/save_failed_menu.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {
constexpr const char* EXIT_GAME_ICON = "\xF0\x9F\x9A\xAA";  // a door
constexpr const char* LICENCE_ICON = "\xF0\x9F\x93\x9C";    // a scroll
constexpr const char* ARROW_ICON = "\xF0\x9F\x91\x89";      // a pointing hand
constexpr const char* SAVE_FAILED_ICON = "\xF0\x9F\x92\xBE"; // a floppy disk
}  // namespace

// --- gates -------------------------------------------------------------------------------------

Task UI::wait_for_loading_end() {
    LoadingScreen* ls = LoadingScreen::get();
    // The flag is tested before the wait, since a signal that has already fired would not wake a
    // late waiter. With no loading screen there is nothing to wait for.
    if (ls && !ls->load_finished) co_await ls->load_finished_signal;
}

// Returning reserves nothing. A caller must push its screen without another co_await in between,
// or a different screen can take the free stack first.
Task UI::wait_for_empty_stack() {
    // Every waiter wakes on the same UI_empty in the order it began to wait; the first one
    // pushes its screen before the next looks, so the next finds the stack busy again.
    while (UI_is_busy()) co_await UI_empty;
}

// --- notices and dialogs -------------------------------------------------------------------------

Task UI::open_notification(std::string title, std::string description) {
    co_await wait_for_loading_end();
    auto* n = new Notification();
    n->free_on_exit = true;
    n->set_title(title);
    n->set_description(description);
    // The flags are clear modes, hide the HUD and dim the world, in that order; a notice only
    // dims. When the stack refuses the push, the notice still belongs to this function and is
    // deleted here.
    if (!switch_captive_UI(n, false, false, true)) {
        delete n;
        co_return;
    }
    co_await enable_UI_element(n);
}

// The shared body of the three long notices below. A notice handed in is owned from the first line
// on; with null a plain LongNotification is made.
Task UI::open_long_notice(std::string title, std::string description, bool requires_UI_empty, PopupIcon icon,
                          std::optional<std::string> button_text, LongNotification* notice) {
    // Made now, so a notice that waits below is not lost when the game ends first.
    std::unique_ptr<LongNotification> made(notice ? notice : new LongNotification());
    co_await wait_for_loading_end();
    if (requires_UI_empty) co_await wait_for_empty_stack();
    // The unique_ptr gives up the notice only after the last wait before the push. From here the
    // stack takes it or the branch below deletes it.
    LongNotification* n = made.release();
    n->free_on_exit = true;
    if (!switch_captive_UI(n, false, false, true)) {
        delete n;
        co_return;
    }
    n->set_title(title);
    // An empty description or icon, or a missing button text, leaves what the notice was made
    // with. Only the title is always set.
    if (!description.empty()) n->set_description(description);
    if (!icon.empty()) n->set_icon(icon);
    if (button_text) n->set_button_text(*button_text);
    co_await enable_UI_element(n);
}

Task UI::open_long_notification(std::string title, std::string description, bool requires_UI_empty,
                                PopupIcon icon) {
    // No button text is passed, so the notice keeps its own.
    co_await open_long_notice(std::move(title), std::move(description), requires_UI_empty, std::move(icon),
                              std::nullopt);
}

Task UI::open_full_tip_jar_notification(std::string title, std::string description, bool requires_UI_empty,
                                        PopupIcon icon) {
    // The special notice is made here and handed over; open_long_notice deletes it if it cannot be
    // shown.
    co_await open_long_notice(std::move(title), std::move(description), requires_UI_empty, std::move(icon),
                              std::nullopt, new FullTipJarNotification());
}

Task UI::open_agree_notification(std::string title, std::string description, bool requires_UI_empty,
                                 PopupIcon icon) {
    co_await open_long_notice(std::move(title), std::move(description), requires_UI_empty, std::move(icon),
                              tr("UI_AGREE"));
}

Task UI::open_confirmation_menu(PopupIcon icon, std::optional<std::string> text, std::optional<std::string> subtext,
                                UiCallback yes_cb, UiCallback no_cb, bool requires_UI_empty, bool uses_balsamiq) {
    // Only the stack is waited for, and only on request. Unlike the notices, this dialog does not
    // wait for the loading screen.
    if (requires_UI_empty) co_await wait_for_empty_stack();
    auto* m = new ConfirmationMenu();
    m->free_on_exit = true;
    if (!switch_captive_UI(m, false, false, true)) {
        delete m;
        co_return;
    }
    m->set_uses_balsamiq(uses_balsamiq);
    // The texts and both callbacks are moved in only after the push was accepted, so a refused
    // dialog never holds them.
    m->init(std::move(icon), std::move(text), std::move(subtext), std::move(yes_cb), std::move(no_cb));
    co_await enable_UI_element(m);
}

void UI::open_quit_confirmation_menu(bool over_screens) {
    // Without over_screens the request is dropped as soon as some popup is open. With it, only a
    // quit confirmation that is still up, or a quit already under way, stops the dialog.
    if (!over_screens && is_pop_up_menu_open()) return;
    // At the end of the frame, so the request that asked for it does not reach it too. The
    // tests are made again then: a back request and a window close in one frame open one.
    call_deferred(this, [this, over_screens]() {
        if (quit_confirmation() || (!over_screens && is_pop_up_menu_open())) return;
        Globals* g = Globals::get();
        if (g && g->quitting()) return;
        // quit_confirmation() finds the dialog by this name, so the two strings must stay the
        // same.
        auto* m = new ConfirmationMenu("QuitConfirmation");
        m->free_on_exit = true;
        // Yes quits the game; No is given an empty callback.
        m->init(PopupIcon(EXIT_GAME_ICON), tr("QUIT_CONFIRMATION"), std::string(),
                UiCallback(g, [g]() { g->quit_game(); }), UiCallback());
        if (!switch_captive_UI(m, false, false, true)) {
            delete m;
            return;
        }
        enable_UI_element(m);
    });
}

ConfirmationMenu* UI::quit_confirmation() const {
    for (const auto& e : captive_UI_) {
        auto* m = dynamic_cast<ConfirmationMenu*>(e.node.get());
        // A dialog that is already on its way out does not count, so a new one can be opened while
        // the old one leaves.
        if (m && m->name() == "QuitConfirmation" && m->menu_state < BouncyMenu::GOING) return m;
    }
    return nullptr;
}

// Each close request moves one step on. The first opens the quit confirmation, and a second one
// while it is up answers it with Yes. A failed save on the screen comes before both, since
// quitting is then waiting for an answer about the save.
void UI::on_window_close() {
    // Searched from the top of the stack down, so the uppermost failed-save menu that is not
    // leaving gets the request.
    for (auto it = captive_UI_.rbegin(); it != captive_UI_.rend(); ++it) {
        auto* failed = dynamic_cast<SaveFailedMenu*>(it->node.get());
        if (failed && failed->menu_state < BouncyMenu::GOING) {
            failed->_on_Yes_pressed();  // try again; quitting without the save takes its own button
            return;
        }
    }
    if (ConfirmationMenu* q = quit_confirmation()) {
        q->_on_Yes_pressed();
        return;
    }
    open_quit_confirmation_menu(true);
}

void UI::open_save_failed_menu(std::string reason) {
    Globals* g = Globals::get();
    auto* m = new SaveFailedMenu();
    m->free_on_exit = true;
    // The first callback runs the normal quit again, the second quits without the save. The reason
    // is put in brackets on a line of its own below the translated text.
    m->init(PopupIcon(SAVE_FAILED_ICON), tr("SAVE_FAILED"), tr("SAVE_FAILED_DESCR") + "\n(" + reason + ")",
            UiCallback(g, [g]() { g->quit_game(); }), UiCallback(g, [g]() { g->quit_without_saving(); }));
    // Over whatever is still on the screen (the quit confirmation on its way out, say).
    if (!switch_captive_UI(m, false, false, true)) {
        delete m;
        return;
    }
    enable_UI_element(m);
}

// Returns the notice so that the caller can close it with close_load_notification, or null when
// the stack refused it. The text is set before the push.
LoadingBun* UI::open_load_notification(std::optional<std::string> text) {
    auto* n = new LoadingBun();
    n->free_on_exit = true;
    n->set_text(std::move(text));
    if (!switch_captive_UI(n, false, false, true)) {
        delete n;
        return nullptr;
    }
    enable_UI_element(n);
    return n;
}

void UI::close_load_notification(Node* notif) {
    // The notices are collected before any is closed, because closing one may change the list of
    // children being walked. Handles are used so that one freed meanwhile is skipped.
    std::vector<Handle<Node>> notices;
    if (notif) notices.emplace_back(notif);
    // Every other loading notice among the menus is closed too, so null clears them all. The
    // comparison with notif keeps it from being listed twice.
    for (Node* c : menus_->children())
        if (dynamic_cast<LoadingBun*>(c) && c != notif) notices.emplace_back(c);
    for (auto& h : notices)
        if (Node* n = h.get()) disable_UI_element(n, true);
}

void UI::show_new_eula() {
    std::string arrow = std::string("[img=26]") + ARROW_ICON + "[/img] ";
    // A large scroll on top, then the description, a blank line and the two links, each on its own
    // line behind a small pointing hand.
    std::string text = std::string("[img=44]") + LICENCE_ICON + "[/img]\n" + tr("NEW_EULA_PRIVACY_POLICY_DESCR") +
                       "\n\n" + arrow + "[url=" + web::eula_url() + "]" + tr("EULA") + "[/url]\n" + arrow +
                       "[url=" + web::privacy_policy_url() + "]" + tr("PRIVACY_POLICY") + "[/url]";
    open_agree_notification(tr("NEW_EULA_PRIVACY_POLICY"), text);
}

Task UI::animate_item_get(int item_id, Vec2 starting_pos) {
    auto* popup = new ItemGet();
    popup->free_on_exit = true;
    popup->set_item(item_id);
    if (!switch_captive_UI(popup, false, false, true)) {
        delete popup;
        co_return;
    }
    // The picture takes off only after the popup was accepted, so a refused popup shows no flight
    // either.
    animate_flying_item(item_id, starting_pos);
    co_await enable_UI_element(popup);
}

Task UI::animate_keepsake_get(int item_id, int bun_id, bool requires_UI_empty) {
    // Waited for before the popup is made, so no popup is left over if the wait never ends.
    if (requires_UI_empty) co_await wait_for_empty_stack();
    auto* popup = new ItemGet();
    popup->free_on_exit = true;
    popup->set_item(item_id);
    popup->set_bun_id(bun_id);
    // Once revealed, the present flies from the bun's feet to the menu bar, unless there is no
    // room for it (the caller then tells the player). Closed before that, nothing flies.
    popup->give_keepsake.connect(
        [this, popup, item_id]() {
            Globals* g = Globals::get();
            auto item = g ? g->get_item_resource(item_id) : nullptr;
            // The item is null whenever Globals is, so g is used only when it exists. With no
            // inventory at all the fullness test is skipped and the present flies.
            if (!item || (g->inventory && g->inventory->is_inventory_full(item))) return;
            animate_flying_item(item_id, popup->get_bottom_global_position());
        },
        popup);
    // The signal is connected before the push, so it is in place by the time the popup can reveal
    // anything.
    if (!switch_captive_UI(popup, false, false, true)) {
        delete popup;
        co_return;
    }
    co_await enable_UI_element(popup);
}

// --- big menus -------------------------------------------------------------------------------------

const UI::BigMenuGate& UI::gate_of(int stage) {
    // loader stage, loading popup, Globals stage, clear modes / hide the HUD / dim the world
    static const BigMenuGate gates[] = {
        {UI_Loader::START, false, Globals::START, false, false, false, "nothing"},
        {UI_Loader::SHOP_MENU, false, Globals::START, true, false, false, "shop menu"},
        {UI_Loader::TIPS_MENU, false, Globals::START, true, false, false, "tips menu"},
        {UI_Loader::INVENTORY_MENU, true, Globals::INVENTORY, true, true, false, "inventory menu"},
        {UI_Loader::BUNBOOK_MENU, true, Globals::BUN_DATA, true, false, false, "bunbook"},
        {UI_Loader::PHOTO_ALBUM, true, Globals::PHOTO_ALBUM, true, false, false, "photo album"},
        {UI_Loader::SETTINGS_MENU, true, Globals::SETTINGS, true, false, false, "settings menu"},
        {UI_Loader::ACHIEVEMENTS_MENU, true, Globals::ACHIEVEMENTS, false, false, true, "achievements menu"},
    };
    // The stage is the index into the table, so the rows must keep the order of the loader's
    // stages. A stage outside is pulled to the nearest row: with eight rows, 12 gives row 7 and -1
    // gives row 0.
    int i = std::clamp(stage, 0, int(std::size(gates)) - 1);
    return gates[i];
}

// Waits for the data, makes the menu if needed, and only then looks at the stack. Since the waits
// can be long, whatever may have changed meanwhile is looked up after them.
Task UI::open_big_menu(int stage, bool hats_first) {
    const BigMenuGate& gate = gate_of(stage);
    Globals* g = Globals::get();
    if (stage == UI_Loader::BUNBOOK_MENU && g && !g->island()) co_await g->island_set;
    // Without Globals there is no data stage to wait for, and only the loader's stage counts.
    bool globals_ok = !g || g->is_load_stage_finished(gate.globals_stage);
    if (!ui_loader_->is_load_stage_finished(gate.loader_stage) || !globals_ok)
        co_await ui_loader_->wait_for_load(gate.loader_stage, gate.load_popup, gate.globals_stage);
    // The shop is made two frames after its stage; an opening in between waits for it.
    if (stage == UI_Loader::SHOP_MENU) {
        // Waits only while there is a scene to make the shop from; without one the loop ends and
        // the missing menu is reported below. The signal also fires for other menus, so the slot
        // is looked at again after each one.
        while (!menu_instance(stage) && menu_slot(stage).scene) {
            int made = co_await menu_made;
            (void)made;
        }
    }
    bool made_now = false;
    // Only a menu made by this very call counts as made now; one that was already there skips the
    // extra frame below.
    if (!menu_instance(stage)) made_now = make_menu(stage) != nullptr;
    if (stage == UI_Loader::BUNBOOK_MENU && g && g->island() &&
        !g->island()->is_load_stage_finished(Island::INITIALIZED))
        co_await g->island()->wait_for_load(Island::INITIALIZED, true);
    if (made_now && (stage == UI_Loader::BUNBOOK_MENU || stage == UI_Loader::ACHIEVEMENTS_MENU))
        co_await next_idle();
    // Fetched afresh after the waits instead of being kept from before them.
    BouncyMenu* menu = menu_instance(stage);
    if (!menu) {
        log_info(std::string("UI: the ") + gate.name + " is not part of the game yet");
        co_return;
    }
    // Tested after all the waits, as another screen may have opened in between. The request is
    // then dropped, not queued, so no menu pops up long after the tap.
    if (UI_is_busy()) co_return;
    // A refused menu is not deleted, unlike the popups above: it stays in its slot for the next
    // opening.
    if (!switch_captive_UI(menu, gate.clear_modes, gate.hide_ui, gate.disable_color)) co_return;
    // The hat seller opens the shop on its hats; the inventory links its signals once.
    if (auto* shop = dynamic_cast<ShopMenu*>(menu); shop && hats_first) shop->set_show_hats_first();
    if (auto* inventory = dynamic_cast<InventoryMenu*>(menu)) connect_inventory_menu(inventory);
    co_await enable_UI_element(menu);
}

Task UI::_on_open_shop_menu() { co_await open_big_menu(UI_Loader::SHOP_MENU); }
Task UI::_on_open_hats_menu() { co_await open_big_menu(UI_Loader::SHOP_MENU, true); }
Task UI::_on_open_tips_menu() { co_await open_big_menu(UI_Loader::TIPS_MENU); }
Task UI::_on_open_inventory_menu() { co_await open_big_menu(UI_Loader::INVENTORY_MENU); }
Task UI::_on_open_achievements_menu() { co_await open_big_menu(UI_Loader::ACHIEVEMENTS_MENU); }
Task UI::_on_open_bunbook() { co_await open_big_menu(UI_Loader::BUNBOOK_MENU); }
Task UI::_on_open_settings_menu() { co_await open_big_menu(UI_Loader::SETTINGS_MENU); }
Task UI::_on_open_photo_album() { co_await open_big_menu(UI_Loader::PHOTO_ALBUM); }

void UI::_on_exit_inventory_menu() {
    if (BouncyMenu* inv = inventory_menu()) disable_UI_element(inv, false);
}

void UI::connect_inventory_menu(InventoryMenu* inventory) {
    // This one connection stands for all three. The two lambdas are added only together with it,
    // so reopening the inventory does not connect them again.
    if (!inventory->exit_inventory.is_connected(this, &UI::_on_exit_inventory_menu)) {
        inventory->exit_inventory.connect(this, &UI::_on_exit_inventory_menu);
        inventory->enable_color.connect([this]() { enable_color(); }, this);
        inventory->disable_color.connect([this]() { disable_color(); }, this);
    }
    // Outside the test above, so it happens at every opening and not just the first.
    if (menu_) menu_->close_tutorial_hand();
}

/*
 * Switches the jar between empty and full as the wallet reports tips. Both state changes redraw
 * the picture and start or stop the shake, and the wallet is followed from the first ready on,
 * once its load stage is finished.
 */
#include "game/ui/hud/menu_tip_jar_button.h"

#include "game/state/globals.h"
#include "game/state/wallet.h"
#include "game/ui/hud/attention_shake.h"
#include "game/ui/hud/hud_art.h"

using namespace eng;

namespace {
constexpr const char* JAR = "\xF0\x9F\xAB\x99";  // 🫙
}

Menu_TipJar_Button::Menu_TipJar_Button() : HudButton("TipJar", JAR) {
    attention_ = add<AttentionShake>(this, 3.5f);
}

void Menu_TipJar_Button::_ready() {
    HudButton::_ready();
    if (!connected_) follow_wallet();
}

Task Menu_TipJar_Button::follow_wallet() {
    // Set before the first wait, so another ready during loading starts no second coroutine.
    connected_ = true;
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->is_load_stage_finished(Globals::WALLET)) co_await g->wait_for_load(Globals::WALLET);
    if (!g->wallet) co_return;
    // Tips already in the jar send no new signal, so the present state is asked for once.
    if (g->wallet->is_tip_jar_nonempty()) enter_full_state();
    g->wallet->add_tip_signal.connect([this](Wallet::TipPtr) { enter_full_state(); }, this);
    g->wallet->empty_tipjar.connect(this, &Menu_TipJar_Button::enter_empty_state);
}

void Menu_TipJar_Button::enter_full_state() {
    full_ = true;
    invalidate_picture();
    attention_->start_shake(false);
}

void Menu_TipJar_Button::enter_empty_state() {
    full_ = false;
    invalidate_picture();
    attention_->stop_shake();
}

void Menu_TipJar_Button::_draw_icon(Painter& p, const Rect2& box) {
    hud_art::emoji(p, JAR, box);
    if (!full_) return;
    // Carrots peeking out of the jar.
    float s = box.size.x * 0.5f;
    // Drawn after the jar to lie over it; the negative offsets lift both carrots slightly above
    // the icon box.
    hud_art::emoji(p, hud_art::CARROT, Rect2(box.position + Vec2{box.size.x * 0.08f, -s * 0.12f}, {s, s}));
    hud_art::emoji(p, hud_art::CARROT, Rect2(box.position + Vec2{box.size.x * 0.42f, -s * 0.2f}, {s, s}));
}

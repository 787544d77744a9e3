// Island: the full-tip-jar notice at start and on a return after a long absence.
#include "engine/i18n/translation.h"
#include "game/island/island.h"
#include "game/state/globals.h"
#include "game/state/wallet.h"
#include "game/ui/ui.h"

namespace {
constexpr const char* CARROT = "\xF0\x9F\xA5\x95";  // 🥕
}  // namespace

void Island::display_full_tipjar_notif() {
    UI* ui = UI::get();
    if (!ui) return;
    std::string carrot = std::string("[img=25]") + CARROT + "[/img]";
    // The notice draws the brimming jar above this text itself.
    std::string text = eng::tr("TIPS_FULL_DESCR") + "\n" + carrot + carrot + carrot;
    ui->open_full_tip_jar_notification(eng::tr("TIPS_FULL_TITLE"), text);
}

void Island::watch_full_tip_jar() {
    Globals* g = Globals::get();
    if (!g || g->game_focus_in.is_connected(this, &Island::_on_game_focus_in_tips)) return;
    g->game_focus_in.connect(this, &Island::_on_game_focus_in_tips);
}

void Island::_on_game_focus_in_tips() {
    Globals* g = Globals::get();
    if (!g || !is_load_stage_finished(INITIALIZED) || !g->player_was_away()) return;
    if (g->wallet && g->wallet->is_tip_jar_full()) display_full_tipjar_notif();
}

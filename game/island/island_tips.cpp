// Island: the full-tip-jar notice (shown by the start and on a return after a long absence,
// see IslandStart).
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

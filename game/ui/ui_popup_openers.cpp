// The UI root's openers of the small popups and of the hidden problem-report form.
#include "engine/core/log.h"
#include "game/ui/report_bug_menu.h"
#include "game/ui/ui.h"

using namespace eng;

Task UI::open_credits() {
    log_info("UI: the credits are not part of the game yet");
    co_return;
}

void UI::open_report_bug_menu() {
    auto& config = ReportBugMenu::config_override();
    auto* m = config ? new ReportBugMenu(*config) : new ReportBugMenu();
    // On top of whatever is open (the settings menu), modes left as they are.
    if (!switch_captive_UI(m, false, false, true)) {
        delete m;
        return;
    }
    enable_UI_element(m);
}

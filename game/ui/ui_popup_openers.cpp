// The UI root's openers of the small popups and of the hidden problem-report form.
#include "engine/core/log.h"
#include "game/ui/ui.h"

using namespace eng;

Task UI::open_credits() {
    log_info("UI: the credits are not part of the game yet");
    co_return;
}

void UI::open_report_bug_menu() { log_info("UI: the problem-report form is not part of the game yet"); }

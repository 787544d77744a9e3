/*
 * Puts the report form into a popup's content, passes it the settings, and turns its wish to close
 * into the popup's own closing.
 */
#include "game/ui/report_bug_menu.h"

ReportBugMenu::ReportBugMenu(ReportConfig config) : PopUpMenu("ReportBugMenu") {
    free_on_exit = true;
    form_ = menu_content->add<ReportBug>(std::move(config));
    form_->request_close = [this]() { request_disable(); };
}

std::optional<ReportConfig>& ReportBugMenu::config_override() {
    static std::optional<ReportConfig> config;
    return config;
}

void ReportBugMenu::_ready() {
    PopUpMenu::_ready();
    update_popup_menu_size_and_bounce_in();
}

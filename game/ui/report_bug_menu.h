#pragma once
// The popup around the problem-report form, made afresh at every opening (so it always
// starts empty with "Bug" chosen) and freed when it closes.

#include <optional>

#include "game/ui/pop_up_menu.h"
#include "game/ui/report_bug.h"

class ReportBugMenu : public PopUpMenu {
public:
    explicit ReportBugMenu(ReportConfig config = ReportConfig::from_build());

    ReportBug* form() const { return form_; }
    // Where the next menus send their reports (tests point it at their own server).
    static std::optional<ReportConfig>& config_override();

protected:
    void _ready() override;

private:
    ReportBug* form_ = nullptr;
};

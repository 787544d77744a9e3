#pragma once
// Shown when the save made to quit could not be written (a full disk, a folder that became
// read-only): the reason, and the choice to try again or to quit anyway. Every way of
// dismissing it without choosing (the back request, Escape, the window's close) tries again,
// so nothing is lost by a stray key.

#include <string>

#include "game/ui/confirmation_menu.h"

class SaveFailedMenu : public ConfirmationMenu {
public:
    SaveFailedMenu();

    // Retry (the Yes button) and Quit anyway (the No button).
    void update_locale() override;

protected:
    void _notification(int what) override;
    void _on_cancel_pressed() override;
};

#pragma once
// The notice that cloud save is unavailable after a failed sign-in. OK closes it; for a
// player who is signed in, "sign out" (and the back request) stops the sign-in attempts.

#include "game/ui/confirmation_menu.h"

class CloudSaveErrorMenu : public ConfirmationMenu {
public:
    CloudSaveErrorMenu();
    void update_locale() override;
    void update_content() override;
    eng::Task sign_out();

protected:
    void _notification(int what) override;
};

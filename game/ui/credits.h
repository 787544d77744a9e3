#pragma once
// Who made the game, with links to their pages; a tapped link opens in the browser.

#include "engine/ui/rich_text.h"
#include "game/ui/pill_button.h"
#include "game/ui/pop_up_menu.h"

class Credits : public PopUpMenu {
public:
    Credits();
    eng::Label* title = nullptr;
    eng::RichTextLabel* description = nullptr;
    PillButton* ok_button = nullptr;
    void _on_Description_meta_clicked(const std::string& meta);

protected:
    void _ready() override;

private:
    eng::Task fit_and_show();
    eng::Control* sections_ = nullptr;
};

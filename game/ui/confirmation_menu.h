#pragma once
// A question with an icon, a title, a subtext and answer buttons whose callbacks the asker
// supplies. The plain confirmation offers Yes and No; the back request answers No.

#include <optional>
#include <string>

#include "engine/ui/controls.h"
#include "game/ui/pill_button.h"
#include "game/ui/pop_up_menu.h"
#include "game/ui/ui_callback.h"

class ConfirmationMenu : public PopUpMenu {
public:
    explicit ConfirmationMenu(std::string name = "ConfirmationMenu");

    eng::TextureRect* icon = nullptr;
    // The picture of a record given as the icon (made when one is).
    class ItemTexture* item_icon = nullptr;
    eng::Label* label = nullptr;
    eng::Label* sub_label = nullptr;
    eng::Control* buttons = nullptr;
    PillButton* yes_button = nullptr;
    PillButton* no_button = nullptr;
    PillButton* ok_button = nullptr;
    PillButton* save_button = nullptr;
    PillButton* cancel_button = nullptr;

    UiCallback yes_callback;
    UiCallback no_callback;

    // Called by the opener before the popup enters the screen; a missing icon, title or
    // subtext leaves the scene's own.
    void init(PopupIcon icon, std::optional<std::string> text, std::optional<std::string> subtext,
              UiCallback yes_cb, UiCallback no_cb);
    // The drawn title font instead of the plain one.
    void set_uses_balsamiq(bool on);

    virtual void update_content();
    virtual void update_locale();
    void _on_Yes_pressed();
    void _on_No_pressed();
    void _on_Ok_pressed() override;
    // Escape is the back request: it answers No, as the system's back does.
    void _on_cancel_pressed() override;

protected:
    void _ready() override;
    void _notification(int what) override;

    PopupIcon init_icon_;
    std::optional<std::string> init_text_;
    std::optional<std::string> init_subtext_;
    bool answered_ = false;
};

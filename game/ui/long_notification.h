#pragma once
// The game's usual notice: a title, a centred rich-text description whose web links open in
// the browser, an optional icon and one OK button.

#include <optional>
#include <string>

#include "engine/ui/controls.h"
#include "engine/ui/rich_text.h"
#include "game/ui/pill_button.h"
#include "game/ui/pop_up_menu.h"

class LongNotification : public PopUpMenu {
public:
    explicit LongNotification(std::string name = "LongNotification");

    eng::Label* title = nullptr;
    eng::RichTextLabel* description = nullptr;
    eng::Control* icon = nullptr;               // Icon, hidden without an icon
    eng::TextureRect* icon_texture = nullptr;   // IconTexture
    eng::Control* buttons = nullptr;
    PillButton* ok_button = nullptr;

    std::optional<std::string> title_text;
    std::optional<std::string> descr_text;
    PopupIcon icon_tex;
    std::optional<std::string> button_text;

    void set_title(const std::string& t) { title_text = t; }
    void set_description(const std::string& d) { descr_text = d; }
    void set_icon(PopupIcon i) { icon_tex = std::move(i); }
    void set_button_text(const std::string& t) { button_text = t; }

    virtual void update_locale();
    void _on_Ok_pressed() override;
    void _on_Description_meta_clicked(const std::string& meta);

protected:
    void _ready() override;

private:
    eng::Task fill_and_show();
};

/*
 * Keeps the content of one speech apart from the controls that show it: the setters fill plain
 * members, and _ready copies those into the controls.
 */
#pragma once
// A character speaks: a title, the words in rich text, the speaker's portrait and name, OK.

#include "engine/ui/rich_text.h"
#include "game/ui/pill_button.h"
#include "game/ui/popup_icon.h"
#include "game/ui/pop_up_menu.h"

class DialogueNotification : public PopUpMenu {
public:
    DialogueNotification();

    std::string title_text;
    std::string dialogue_text;
    PopupIcon portrait_tex;
    std::string npc_name;
    // Like the other setters, this changes only the stored value, so it has to be called before
    // _ready runs.
    void set_title(const std::string& t) { title_text = t; }
    void set_dialogue_text(const std::string& t) { dialogue_text = t; }
    void set_portrait(PopupIcon p) { portrait_tex = std::move(p); }
    void set_name(const std::string& n) { npc_name = n; }

    eng::Label* title = nullptr;
    eng::RichTextLabel* dialogue = nullptr;
    eng::TextureRect* portrait = nullptr;
    eng::Label* name_label = nullptr;
    PillButton* ok_button = nullptr;

protected:
    void _ready() override;
};

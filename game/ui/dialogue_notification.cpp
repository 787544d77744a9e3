/*
 * Shows a character's words beside a portrait and a name, with an OK button under them. The
 * constructor lays out empty controls; _ready copies the stored texts and portrait into them and
 * then sizes and shows the popup. A portrait can also be a paint function, which a small child
 * control runs at each draw.
 */
#include "game/ui/dialogue_notification.h"

#include "engine/i18n/translation.h"
#include "engine/ui/containers.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {

// A portrait the game draws itself, over the whole portrait box.
class PaintedPortrait : public Control {
public:
    explicit PaintedPortrait(std::function<void(Painter&, const Rect2&)> paint)
        : Control("Painted"), paint_(std::move(paint)) {
        set_mouse_filter(MouseFilter::IGNORE);
    }
    void _draw(Painter& p) override {
        if (paint_) paint_(p, Rect2({0, 0}, size()));
    }

private:
    std::function<void(Painter&, const Rect2&)> paint_;
};

}  // namespace

DialogueNotification::DialogueNotification() : PopUpMenu("DialogueNotification") {
    title = menu_content->add<Label>("Title", "", theme::title_text(34));
    title->set_align(HAlign::CENTER);
    title->set_autowrap(true);
    auto* row = menu_content->add<HBoxContainer>("Speaker");
    row->set_separation(16);
    auto* who = row->add<VBoxContainer>("Who");
    who->set_separation(4);
    portrait = who->add<TextureRect>("Portrait");
    portrait->set_custom_minimum_size({110, 110});
    name_label = who->add<Label>("Name", "", theme::body_text(20));
    name_label->set_align(HAlign::CENTER);
    dialogue = row->add<RichTextLabel>("DialogueText");
    dialogue->set_style(theme::body_text(22));
    // Lets the words take the width that the portrait's column leaves free.
    dialogue->set_h_size_flags(SIZE_EXPAND_FILL);
    ok_button = menu_content->add<PillButton>("Ok", theme::ok_face());
    ok_button->set_h_size_flags(SIZE_SHRINK_CENTER);
    ok_button->pressed.connect([this]() { _on_Ok_pressed(); }, this);
}

void DialogueNotification::_ready() {
    PopUpMenu::_ready();
    ok_button->set_text(tr("UI_OK"));
    title->set_text(title_text);
    // The words go in as rich text, so a tag inside them is read as a tag and not shown as typed.
    dialogue->set_text("[center]" + dialogue_text + "[/center]");
    // The first source that is set wins: texture, image, paint function, then emoji, with a
    // default emoji when none is given. The paint function gets a child that fills the portrait
    // box.
    if (portrait_tex.texture) portrait->set_texture(portrait_tex.texture);
    else if (portrait_tex.image) portrait->set_image(portrait_tex.image);
    else if (portrait_tex.paint) portrait->add<PaintedPortrait>(portrait_tex.paint)->set_anchors_preset(LayoutPreset::FULL_RECT);
    else portrait->set_emoji(portrait_tex.emoji.empty() ? "\xF0\x9F\x90\xB0" : portrait_tex.emoji);
    name_label->set_text(npc_name);
    update_popup_menu_size_and_bounce_in();
}

/*
 * Lists who made the game as a column of centred labels with one web link under them. The
 * constructor builds the fixed controls; _ready empties and refills the list, sets the link and
 * starts fit_and_show, which sizes and shows the popup. A click on the link arrives through
 * meta_clicked and is opened only if it passes is_web_url.
 */
#include "game/ui/credits.h"

#include "engine/i18n/translation.h"
#include "engine/platform/os.h"
#include "game/state/web_addresses.h"
#include "engine/ui/containers.h"
#include "game/ui/theme.h"

using namespace eng;

Credits::Credits() : PopUpMenu("Credits") {
    title = menu_content->add<Label>("Title", "", theme::title_text(38));
    title->set_align(HAlign::CENTER);
    auto* bun = menu_content->add<TextureRect>("Bun");
    bun->set_emoji("\xF0\x9F\x90\xB0");
    bun->set_custom_minimum_size({0, 70});
    sections_ = menu_content->add<VBoxContainer>("Sections");
    static_cast<VBoxContainer*>(sections_)->set_separation(6);
    description = menu_content->add<RichTextLabel>("Description");
    description->set_style(theme::body_text(21));
    ok_button = menu_content->add<PillButton>("Ok", theme::ok_face());
    ok_button->set_h_size_flags(SIZE_SHRINK_CENTER);
    ok_button->pressed.connect([this]() { _on_Ok_pressed(); }, this);
    description->meta_clicked.connect(this, &Credits::_on_Description_meta_clicked);
}

void Credits::_ready() {
    PopUpMenu::_ready();
    title->set_text(tr("SETTINGS_CREDITS"));
    ok_button->set_text(tr("UI_OK"));
    // One line of rich text, the link; the rest are plain wrapped labels that size themselves.
    for (Node* n : std::vector<Node*>(sections_->children())) Node::free_now(n);
    // Adds one label to the list: size 22 in orange for a heading, size 20 in the theme's own
    // colour otherwise.
    auto line = [this](const std::string& text, bool heading) {
        TextStyle t = theme::body_text(heading ? 22 : 20);
        if (heading) t.color = Color::rgb8(214, 120, 60);
        auto* l = sections_->add<Label>("", text, t);
        l->set_autowrap(true);
        l->set_align(HAlign::CENTER);
        // Fixes the width at which the text wraps; a minimum height of 0 leaves the height to the
        // text.
        l->set_custom_minimum_size({PopUpMenu::CONTENT_WIDTH, 0});
    };
    line(tr("CREDITS_MADE_BY"), false);
    line(tr("CREDITS_ART"), true);
    line(tr("CREDITS_ART_WHO"), false);
    line(tr("CREDITS_MUSIC"), true);
    line(tr("CREDITS_MUSIC_WHO"), false);
    line(tr("CREDITS_FONTS"), true);
    line("Comfortaa, Quicksand, DejaVu, Noto Color Emoji, Droid Sans Fallback", false);
    line("\xF0\x9F\xA7\xA1 " + tr("CREDITS_THANKS") + " \xF0\x9F\xA7\xA1", false);
    // The address is both the target and the visible text of the link, so the player sees what
    // will open.
    description->set_text("[center][url=" + web::host() + "]" + web::host() + "[/url][/center]");
    // Not awaited, since _ready is no coroutine: the sizing goes on after _ready has returned.
    fit_and_show();
}

Task Credits::fit_and_show() {
    // The wrapped text knows its height only once it has been laid out at its width.
    co_await wait_drawn_frame();
    co_await update_popup_menu_size_and_bounce_in();
}

void Credits::_on_Description_meta_clicked(const std::string& meta) {
    if (is_web_url(meta)) open_url(meta);
}

/*
 * Shows a notice whose texts and icon are stored first and applied when the node becomes ready.
 * _ready copies them into the controls and hides the description if none was given; the popup is
 * then sized and bounced in after a drawn frame. The OK button calls request_disable, while a
 * clicked link has to pass the web address check before it is opened.
 */
#include "game/ui/long_notification.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/platform/os.h"
#include "engine/ui/containers.h"
#include "game/ui/theme.h"

using namespace eng;

LongNotification::LongNotification(std::string name) : PopUpMenu(std::move(name)) {
    title = menu_content->add<Label>("Title", "", theme::title_text(36));
    title->set_autowrap(true);
    title->set_align(HAlign::CENTER);
    description = menu_content->add<RichTextLabel>("Description");
    description->set_style(theme::body_text(22));
    icon = menu_content->add<CenterContainer>("Icon");
    icon->set_mouse_filter(MouseFilter::IGNORE);
    icon_texture = icon->add<TextureRect>("IconTexture");
    icon->hide();
    auto* row = menu_content->add<HBoxContainer>("Buttons");
    row->set_alignment(BoxAlign::CENTER);
    buttons = row;
    ok_button = row->add<PillButton>("Ok", theme::ok_face());
    ok_button->pressed.connect(this, &LongNotification::_on_Ok_pressed);
    description->meta_clicked.connect(this, &LongNotification::_on_Description_meta_clicked);
}

void LongNotification::update_locale() { ok_button->set_text(tr("UI_OK")); }

void LongNotification::_ready() {
    PopUpMenu::_ready();
    // The translated default goes in first so that button_text, applied further down, can replace
    // it.
    update_locale();
    if (title_text) title->set_text(*title_text);
    if (descr_text) {
        description->set_text("[center]" + *descr_text + "[/center]");
        description->show();
    } else {
        description->hide();
    }
    if (!icon_tex.empty()) {
        if (icon_tex.texture)
            icon_texture->set_texture(icon_tex.texture);
        else if (icon_tex.image)
            icon_texture->set_image(icon_tex.image);
        else
            icon_texture->set_emoji(icon_tex.emoji);
        float h = float(get_icon_min_y_size(&icon_tex));
        // A wide picture keeps its shape, as wide as the popup at most.
        float aspect = 1;
        // The box is h high and h times the aspect wide: with h 100, a 200 x 100 picture gets 200
        // x 100, or 150 x 75 if CONTENT_WIDTH were 150. A picture taller than wide counts as
        // aspect 1 and gets a square box. The max with 1 keeps a zero height from dividing.
        if (icon_tex.texture) aspect = float(icon_tex.texture->width()) / float(std::max(1, icon_tex.texture->height()));
        if (icon_tex.image) aspect = float(icon_tex.image->width()) / float(std::max(1, icon_tex.image->height()));
        float w = std::min(CONTENT_WIDTH, h * std::max(aspect, 1.0f));
        icon_texture->set_custom_minimum_size({w, std::min(h, w / std::max(aspect, 1.0f))});
        icon->show();
    }
    if (button_text) ok_button->set_text(*button_text);
    fill_and_show();
}

// Runs on after _ready returns, so the frame drawn in between already has the texts and icon set
// there.
Task LongNotification::fill_and_show() {
    co_await wait_drawn_frame();
    co_await update_popup_menu_size_and_bounce_in();
}

void LongNotification::_on_Ok_pressed() { request_disable(); }

void LongNotification::_on_Description_meta_clicked(const std::string& meta) {
    // Only web pages leave the game: a link to anything else in a text is refused.
    if (!is_web_url(meta)) {
        log_warning("LongNotification: not a web address, not opened: " + meta);
        return;
    }
    open_url(meta);
}

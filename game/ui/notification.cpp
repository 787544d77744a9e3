/*
 * Lays out a card whose title and description stay blank until _ready copies the stored texts into
 * the labels, so the texts must be set before then.
 */
#include "game/ui/notification.h"

#include "engine/ui/containers.h"
#include "game/ui/theme.h"

using namespace eng;

Notification::Notification(std::string name) : BouncyMenu(std::move(name)) {
    defer_bounce_in = true;  // filled first, then bounced in at its final size
    exit_button->hide();
    // All four anchors sit at the centre with zero offsets, so the size comes from the card's
    // minimum.
    set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    set_offsets(0, 0, 0, 0);
    auto* card = add<Panel>("Card", theme::card_style());
    card->set_anchors_preset(LayoutPreset::FULL_RECT);
    card->set_mouse_filter(MouseFilter::IGNORE);
    card_ = card;
    auto* box = card->add<VBoxContainer>("Box");
    box->set_separation(10);
    box->set_mouse_filter(MouseFilter::IGNORE);
    title = box->add<Label>("Title", "", theme::title_text(32));
    title->set_align(HAlign::CENTER);
    description = box->add<Label>("Description", "", theme::body_text(22));
    description->set_align(HAlign::CENTER);
    // The card was added after the exit button, so the button is moved last again.
    move_child(exit_button, child_count() - 1);
}

Vec2 Notification::_get_minimum_size() const { return card_->combined_minimum_size(); }

void Notification::_ready() {
    BouncyMenu::_ready();
    title->set_text(title_text.value_or(""));
    if (!description_text || description_text->empty()) {
        description->hide();
    } else {
        description->set_text(*description_text);
        description->show();
    }
    bounce_in();
}

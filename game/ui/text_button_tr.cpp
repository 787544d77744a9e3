/*
 * Draws a button as two stacked labels and sizes the button to the measured text.
 */
#include "game/ui/text_button_tr.h"

#include "engine/scene/scene_tree.h"
#include "game/ui/theme.h"

using namespace eng;

TextButton_TR::TextButton_TR(std::string name) : Menu_Button(std::move(name)) {
    holder_ = add<Control>("Text");
    holder_->set_mouse_filter(MouseFilter::IGNORE);
    // Added before the label so that it is drawn behind it.
    outline_ = holder_->add<Label>("Outline", "", theme::button_text());
    outline_->hide();
    label_ = holder_->add<Label>("Label", "", theme::button_text());
}

void TextButton_TR::set_outline(bool on) {
    if (!has_outline) return;
    outline_->set_visible(on);
}

Task TextButton_TR::set_text(std::string t, int outline_size) {
    label_->set_text(t);
    outline_->set_text(t);
    // Inside a tree the text is measured after the next drawn frame; until then the button keeps
    // its old size and pivot.
    if (tree()) co_await tree()->frame_drawn;
    Vec2 s = label_->combined_minimum_size();
    label_->set_size(s);
    outline_->set_size(s);
    holder_->set_size(s);
    set_custom_minimum_size(s);
    set_size(s);
    // Scaling is centred on the text: a 120 by 40 holder at the origin gives (60, 20).
    set_pivot_offset(holder_->position() + holder_->size() * 0.5f);
    TextStyle st = label_->style();
    st.outline = outline_size;
    st.outline_color = Color::white();
    outline_->set_style(st);
}

void TextButton_TR::set_text_color(Color color) { label_->set_color(color); }

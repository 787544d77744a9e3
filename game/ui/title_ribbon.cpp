/*
 * Draws a title ribbon from shapes, with an optional emoji before the centred word. Measuring,
 * layout and drawing share emoji_room(), so emoji has to be set before the layout runs, or picture
 * and word do not line up.
 */
#include "game/ui/title_ribbon.h"

#include <algorithm>

#include "engine/render/painter.h"
#include "game/catalog/catalog_art.h"
#include "game/ui/theme.h"

using namespace eng;

TitleRibbon::TitleRibbon(std::string name, std::string text, Color ribbon_colour, Color tails_colour, int text_size)
    : Control(std::move(name)), ribbon(ribbon_colour), tails(tails_colour) {
    set_mouse_filter(MouseFilter::IGNORE);
    TextStyle st = theme::title_text(text_size);
    st.outline_color = tails_colour;
    label = add<Label>("Text", std::move(text), st);
    label->set_align(HAlign::CENTER);
}

float TitleRibbon::emoji_room() const { return emoji.empty() ? 0.0f : 46.0f; }

Vec2 TitleRibbon::_get_minimum_size() const {
    Vec2 t = label->combined_minimum_size();
    // A word 100 wide needs 210, or 256 with an emoji.
    return {t.x + 110 + emoji_room(), std::max(t.y + 14, 60.0f)};
}

void TitleRibbon::_layout() {
    float room = emoji_room();
    fit_child_in_rect(label, Rect2({room, 2}, {size().x - room, size().y - 8}));
}

void TitleRibbon::_draw(Painter& p) {
    Vec2 s = size();
    float h = s.y - 8, tail = 26;
    // At height 60, h is 52: the tail spans y 14 to 58 with its notch at (12, 36), and its inner 8
    // units lie under the band drawn later.
    p.polygon({{0, 14}, {tail + 8, 14}, {tail + 8, h + 6}, {0, h + 6}, {12, (h + 20) * 0.5f}}, tails);
    p.polygon({{s.x, 14}, {s.x - tail - 8, 14}, {s.x - tail - 8, h + 6}, {s.x, h + 6}, {s.x - 12, (h + 20) * 0.5f}},
              tails);
    p.rounded_rect(Rect2(tail, 4, s.x - 2 * tail, h), 14, ribbon);
    p.rounded_rect(Rect2(tail + 6, 8, s.x - 2 * tail - 12, h * 0.35f), 10, Color(1, 1, 1, 0.2f));
    if (!emoji.empty()) {
        float side = std::min(40.0f, h - 12);
        Vec2 t = label->combined_minimum_size();
        // Repeats the label's centring to find where the word starts: width 256 and a word of 100
        // give 101, so a 40 unit emoji sits at x 59.
        float word_left = emoji_room() + (s.x - emoji_room() - t.x) * 0.5f;
        CatalogArt::draw_emoji(p, emoji, Rect2(word_left - side - 2, 4 + (h - side) * 0.5f, side, side), Color::white());
    }
}

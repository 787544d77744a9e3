/*
 * Shows a small card with a hopping bun and one line of text until request_disable() is called
 * from outside. _ready() picks the disc colour and fills in the text, so set_text() has to come
 * before the notice enters the tree. bounce_in() and request_disable() replace the base menu's
 * versions.
 */
#include "game/ui/loading_bun.h"

#include <cmath>

#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/controls.h"
#include "game/state/globals.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {

constexpr Vec2 CARD_SIZE{440, 250};

// A bun hopping on the spot over a soft disc in its own colour.
class HoppingBun : public Control {
public:
    HoppingBun() : Control("LoadingBun") { set_mouse_filter(MouseFilter::IGNORE); }
    int index = 0;
    void _draw(Painter& p) override {
        static const Color discs[4] = {Color::rgb8(255, 205, 190), Color::rgb8(215, 195, 240),
                                       Color::rgb8(255, 232, 140), Color::rgb8(220, 205, 185)};
        double t = tree() ? tree()->elapsed() : 0.0;
        // The absolute sine gives a bounce with sharp landings, nearly two a second and 18 high.
        // The shadow below narrows with the height.
        float hop = float(std::abs(std::sin(t * 6.0))) * 18.0f;
        Vec2 c = size() * 0.5f;
        float r = std::min(size().x, size().y) * 0.42f;
        p.ellipse(c + Vec2{0, r * 0.85f}, {r * 0.7f - hop * 0.6f, 8}, Color(0.3f, 0.2f, 0.1f, 0.18f));
        // The mask keeps the index within the four colours.
        p.circle(c, r, discs[index & 3]);
        TextStyle st;
        st.size = int(r * 1.3f);
        const char* bun = "\xF0\x9F\x90\x87";  // a rabbit
        Vec2 m = measure_text(bun, st);
        p.text(bun, c - m * 0.5f - Vec2{0, hop}, st);
    }
};

}  // namespace

LoadingBun::LoadingBun(std::string name) : BouncyMenu(std::move(name)) {
    exit_button->hide();
    set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    set_offsets(-CARD_SIZE.x / 2, -CARD_SIZE.y / 2, CARD_SIZE.x / 2, CARD_SIZE.y / 2);
    set_pivot_offset(CARD_SIZE * 0.5f);
    defer_bounce_in = false;
    auto* card = add<Panel>("Card", theme::card_style());
    card->set_anchors_preset(LayoutPreset::FULL_RECT);
    card->set_mouse_filter(MouseFilter::STOP);
    auto* bun = add<HoppingBun>();
    bun->set_anchors(0.5f, 0, 0.5f, 0);
    bun->set_offsets(-70, 18, 70, 158);
    bun_picture = bun;
    text_label = add<RichTextLabel>("Text");
    text_label->set_style(theme::body_text(26));
    text_label->set_anchors(0, 1, 1, 1);
    text_label->set_offsets(20, -78, -20, -18);
    move_child(exit_button, child_count() - 1);
}

void LoadingBun::_ready() {
    BouncyMenu::_ready();
    Globals* g = Globals::get();
    // Must stay within 0 to 3: animation() uses it as an array index without a check.
    bun_index_ = g ? int(g->rng().randi_range(0, 3)) : 0;
    static_cast<HoppingBun*>(bun_picture)->index = bun_index_;
    // An empty text counts as none and gets the translated default too.
    std::string shown = text && !text->empty() ? *text : tr("MSG_LOADING");
    text_label->set_text("[center][shake rate=5 level=10]" + shown + "[/shake][/center]");
    // No exit gesture and no back request closes it.
    menu_state = GOING;
}

Task LoadingBun::bounce_in() {
    // Puts the pivot at the middle of the view, in the card's own coordinates, so a fullscreen
    // notice grows from there.
    if (fullscreen && tree()) set_pivot_offset(tree()->visible_size() * 0.5f - position());
    tw_bouncein->interpolate_property(this, &Control::set_scale, Vec2{0, 0}, Vec2{1.15f, 1.15f}, 0.1, Trans::BACK,
                                      Ease::OUT);
    // Delayed by the first track's length: the card reaches 1.15 after 0.1 seconds and rests at 1
    // after 0.2.
    tw_bouncein->interpolate_property(this, &Control::set_scale, Vec2{1.15f, 1.15f}, Vec2{1, 1}, 0.1, Trans::BACK,
                                      Ease::OUT, 0.1);
    tw_bouncein->interpolate_alpha(this, 0.0f, 1.0f, 0.05);
    tw_bouncein->start();
    co_await *tw_bouncein;
    input_disabler->hide();
}

// Does not look at menu_state, which has been GOING since _ready(), so the notice can still be
// taken down. The signal waits for the bounce out, as its receiver may free the notice.
Task LoadingBun::request_disable() {
    co_await bounce_out();
    request_disable_UI_element.emit(this, free_on_exit);
}

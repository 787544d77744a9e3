/*
 * Builds the tip jar menu, lists the wallet's tips as rows and keeps rows, picture and button in
 * step with the wallet. An opening runs from _ready into show_rows, which may wait for the wallet,
 * then connects the signals, settles the layout, picks one of the two displays and adds the rows.
 * After that, wallet signals add rows or swap the display, and row signals take rows out. The
 * no_tips_display flag records which display is up, and callers set it before they start a switch.
 * Rows are placed by index times slot_height, so the list's minimum height has to be kept in step
 * by hand.
 */
#include "game/shop/tips_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/catalog/catalog_art.h"
#include "game/shop/shop_button.h"
#include "game/shop/tip_row.h"
#include "game/state/globals.h"
#include "game/ui/menu_scroll_container.h"
#include "game/ui/screen.h"
#include "game/ui/text_button_tr.h"
#include "game/ui/theme.h"
#include "game/ui/title_ribbon.h"

using namespace eng;

namespace {

constexpr const char* JAR = "\xF0\x9F\xAB\x99";      // 🫙
constexpr const char* CARROT = "\xF0\x9F\xA5\x95";   // 🥕
constexpr const char* SPARKLE = "\xE2\x9C\xA8";      // ✨
constexpr const char* SLEEPY = "\xF0\x9F\x92\xA4";   // 💤
// Used for the gap at both sides of the list and again as part of the footer's height, so changing
// it also changes how many rows fit.
constexpr float CARD_SIDE_PAD = 26;
constexpr float NO_TIPS_SIDE = 210;

// A soft veil over the island: the jar is all there is to touch while it is open.
class TipsBackdrop : public Control {
public:
    TipsBackdrop() : Control("Backdrop") { set_mouse_filter(MouseFilter::STOP); }
    void _draw(Painter& p) override { p.rect(Rect2({0, 0}, size()), Color(0.16f, 0.1f, 0.2f, 0.22f)); }
};

// The empty jar: the jar with a little snooze over it, on a round plate, and a word on where
// tips come from.
class EmptyJarPicture : public Control {
public:
    EmptyJarPicture() : Control("NoTipsPicture") {
        set_mouse_filter(MouseFilter::IGNORE);
        TextStyle st = theme::body_text(22);
        st.color = Color::rgb8(170, 120, 84);
        caption = add<Label>("Caption", "", st);
        caption->set_autowrap(true);
        caption->set_align(HAlign::CENTER, VAlign::TOP);
    }
    Label* caption = nullptr;
    void _layout() override {
        float side = std::min(size().x, size().y);
        // The caption reaches outside the picture: at a side of 210 it is 470 wide, starts 130 to
        // the left and begins at y 224, below the plate.
        fit_child_in_rect(caption, Rect2(-130, side + 14, size().x + 260, 90));
    }
    void _draw(Painter& p) override {
        float side = std::min(size().x, size().y);
        Vec2 c = Vec2{size().x * 0.5f, side * 0.5f};
        p.circle(c + Vec2{0, 6}, side * 0.46f, Color(0.5f, 0.32f, 0.2f, 0.12f));
        p.circle(c, side * 0.46f, Color::rgb8(255, 238, 214));
        p.circle(c, side * 0.40f, Color::rgb8(255, 247, 234));
        float jar = side * 0.58f;
        // The jar is measured from the plate: at a side of 210 the plate's radius is about 97 and
        // the jar about 122 across, set about 8 below the centre.
        CatalogArt::draw_emoji(p, JAR, Rect2(c - Vec2{jar, jar} * 0.5f + Vec2{0, side * 0.04f}, {jar, jar}),
                               Color::white());
        float z = side * 0.22f;
        CatalogArt::draw_emoji(p, SLEEPY, Rect2(c + Vec2{side * 0.14f, -side * 0.40f}, {z, z}), Color::white());
    }
};

// The list holds its rows at the positions the menu gives them and keeps them as wide as
// itself.
class TipList : public Control {
public:
    TipList() : Control("TipList") { set_mouse_filter(MouseFilter::PASS); }

protected:
    void _layout() override {
        // Only the width is set. Height and position are left as they are, because the menu and
        // its row tween own where each row stands.
        for (Node* n : children())
            if (auto* c = as_control(n)) c->set_size({size().x, c->size().y});
    }
};

// The card the list sits on: cream with a band of carrot-orange dots along its foot.
class TipsCard : public Panel {
public:
    TipsCard() : Panel("Card", theme::card_style()) {
        set_mouse_filter(MouseFilter::STOP);
        set_kept_picture(true);
    }
    void _draw(Painter& p) override {
        Panel::_draw(p);
        Vec2 s = size();
        // On a card 720 wide the dots run from x 40 in steps of 34 up to 686, which makes 20 of
        // them; the bound keeps the last one off the right edge.
        for (float x = 40; x < s.x - 30; x += 34) p.circle({x, s.y - 20}, 4, Color::rgb8(250, 204, 158));
    }
};

}  // namespace

TipsMenu::TipsMenu() : BouncyMenu("TipsMenu") {
    fullscreen = true;
    exit_signal = &exit_tips_menu;
    hotkey = "tipsmenu";
    set_anchors_preset(LayoutPreset::FULL_RECT);
    // Set before any layout or row is made, since the row count divides by it and each row's
    // position is multiplied by it.
    slot_height = TipRow::ROW_HEIGHT;

    content = add<Control>("Content");
    content->set_mouse_filter(MouseFilter::IGNORE);
    content->add<TipsBackdrop>()->set_anchors_preset(LayoutPreset::FULL_RECT);
    card = content->add<TipsCard>();
    header_en = content->add<TitleRibbon>("HeaderEn", "Tip Jar", Color::rgb8(122, 190, 120), Color::rgb8(84, 150, 90));
    header_en->emoji = JAR;
    header_tr = content->add<Label>("HeaderTr", "", theme::title_text(40));
    header_tr->set_align(HAlign::CENTER);
    header_tr->set_mouse_filter(MouseFilter::IGNORE);

    tips_scrollcontainer = content->add<Menu_ScrollContainer>("TipsScrollContainer");
    list = tips_scrollcontainer->add<TipList>();
    no_tips_picture = content->add<EmptyJarPicture>();
    // A scale of zero also means "not showing": switch_to_tips_display tests it to decide whether
    // there is a picture to shrink away.
    no_tips_picture->set_scale({0, 0});

    collectall_button_en = content->add<ShopButton>("CollectAllButton", Color::rgb8(126, 196, 110), CARROT,
                                                    "Collect All");
    collectall_button_tr = content->add<TextButton_TR>("CollectAllButtonTr");
    // A first value, so the pointer is never null; update_locale chooses the real one before a
    // display switch uses it.
    collectall_button = collectall_button_en;
    collectall_button_en->pressed.connect(this, &TipsMenu::_on_CollectAll_pressed);
    collectall_button_tr->pressed.connect(this, &TipsMenu::_on_CollectAll_pressed);

    // Rows and display have separate tweens, so clearing the display tween for a switch does not
    // stop rows that are still sliding up.
    row_tween = add<Tween>("RowTween");
    display_tween = add<Tween>("DisplayTween");
    collect_all_sound = add<SoundEffect>("CollectAllSound", "collect_all");
    // _layout places the exit button in the content's scaled coordinates, so it has to be a child
    // of the content.
    exit_button->reparent(content);
    raise_input_disabler();
}

// --- layout -----------------------------------------------------------------------------------

Vec2 TipsMenu::view_size() const {
    float k = theme::content_scale(size());
    return size() / k;
}

float TipsMenu::header_space() const {
    float top = orientation_ == Screen::ORIENTATION_PORTRAIT ? PORTRAIT_TOP : LANDSCAPE_TOP;
    return header_en->combined_minimum_size().y + top;
}

// Height kept below the list: the button, the orientation's margin and the card's padding. A
// button 60 high in landscape gives 60 + 15 + 26 = 101.
float TipsMenu::footer_space() const {
    float bottom = orientation_ == Screen::ORIENTATION_PORTRAIT ? PORTRAIT_BOTTOM : LANDSCAPE_BOTTOM;
    return collectall_button_en->combined_minimum_size().y + std::abs(bottom) + CARD_SIDE_PAD;
}

void TipsMenu::_on_screen_orientation_change(int orientation) {
    orientation_ = orientation;
    Vec2 view = view_size();
    // Picks the side that is the height in the given orientation, whichever way round the view is
    // at that moment.
    float menu_height = orientation == Screen::ORIENTATION_LANDSCAPE ? std::min(view.x, view.y) : std::max(view.x, view.y);
    // Only whole rows are shown. With 560 left and a slot of 100 this gives 5 rows, so the list is
    // 500 high; when nothing fits, one row is still kept.
    float rows = std::floor((menu_height - header_space() - footer_space()) / slot_height);
    tips_scrollcontainer->set_custom_minimum_size({0, std::max(1.0f, rows) * slot_height});
    queue_layout();
}

void TipsMenu::_layout() {
    BouncyMenu::_layout();
    float k = theme::content_scale(size());
    content->set_scale({k, k});
    content->set_position({0, 0});
    // Sized by 1/k and scaled by k, the content covers the menu exactly: a width of 1600 at a
    // scale of 2 is laid out as 800 units.
    content->set_size(size() / k);
    Vec2 view = content->size();
    if (view.x <= 0 || view.y <= 0) return;
    // The handler stores the new orientation first, so the layout it queues finds no difference
    // and does not call it again. It must run before the list's height is read below.
    if (Screen::orientation_of(size()) != orientation_) _on_screen_orientation_change(Screen::orientation_of(size()));

    float list_h = tips_scrollcontainer->custom_minimum_size().y;
    float card_w = std::min(CARD_WIDTH, view.x - 40);
    Vec2 ribbon = header_en->combined_minimum_size();
    Vec2 header_tr_size = header_tr->combined_minimum_size();
    float total = header_space() + list_h + footer_space();
    // Centres the whole block: a total of 600 in a view of 700 starts at 50. A block taller than
    // the view starts at 0 and runs over at the bottom, so the header stays in sight.
    float top = std::max(0.0f, std::round((view.y - total) * 0.5f));
    float left = std::round((view.x - card_w) * 0.5f);
    // The ribbon straddles the card's top edge.
    float card_top = top + ribbon.y * 0.45f;
    // The foot stays at top + total while the top edge moves down: a ribbon 80 high puts the card
    // 36 lower and makes it 36 shorter than the total.
    fit_child_in_rect(card, Rect2(left, card_top, card_w, top + total - card_top));
    fit_child_in_rect(header_en, Rect2(std::round((view.x - ribbon.x) * 0.5f), top, ribbon.x, ribbon.y));
    fit_child_in_rect(header_tr, Rect2(left, top + (ribbon.y - header_tr_size.y) * 0.5f, card_w, header_tr_size.y));
    Rect2 list_box(left + CARD_SIDE_PAD, top + header_space(), card_w - 2 * CARD_SIDE_PAD, list_h);
    fit_child_in_rect(tips_scrollcontainer, list_box);
    // The extra 90 counts the caption's height, so plate and words are centred in the list box
    // together. The square therefore starts 150 above the centre and ends 60 below it.
    fit_child_in_rect(no_tips_picture, Rect2(list_box.center() - Vec2{NO_TIPS_SIDE, NO_TIPS_SIDE + 90} * 0.5f,
                                             {NO_TIPS_SIDE, NO_TIPS_SIDE}));
    no_tips_picture->set_pivot_offset(no_tips_picture->size() * 0.5f);
    float footer_top = list_box.end().y;
    for (Control* b : {static_cast<Control*>(collectall_button_en), static_cast<Control*>(collectall_button_tr)}) {
        Vec2 m = b->combined_minimum_size();
        // Leaves 15.6 at the foot and centres the button in the rest. In a footer of 101, a button
        // 60 high sits 12.7 below the list.
        float y = footer_top + (footer_space() - CARD_SIDE_PAD * 0.6f - m.y) * 0.5f;
        fit_child_in_rect(b, Rect2(std::round((view.x - m.x) * 0.5f), y, m.x, m.y));
        // The pivot at the centre makes the scale animations grow and shrink from the middle
        // instead of the top left corner.
        b->set_pivot_offset(m * 0.5f);
    }
    const Vec2 exit{56, 56};
    // The button hangs over the card's corner, 14 beyond its right edge and 14 above its top.
    fit_child_in_rect(exit_button, Rect2({left + card_w - exit.x * 0.75f, card_top - exit.y * 0.25f}, exit));
}

// --- showing ----------------------------------------------------------------------------------

void TipsMenu::update_locale() {
    bool en = Globals::is_en_locale();
    header_en->set_visible(en);
    header_tr->set_visible(!en);
    header_tr->set_text(tr("TIPS_TITLE"));
    static_cast<EmptyJarPicture*>(no_tips_picture)->caption->set_text(tr("TIPS_EMPTY"));
    collectall_button_en->set_visible(en);
    collectall_button_tr->set_visible(!en);
    if (!en) collectall_button_tr->set_text(tr("TIPS_COLLECT_ALL"), 8);
    // The display switches animate, enable and disable only this button, so it has to match the
    // visible one before they run.
    collectall_button = en ? static_cast<Menu_Button*>(collectall_button_en) : collectall_button_tr;
}

void TipsMenu::stop_and_reset_all_tweens() {
    BouncyMenu::stop_and_reset_all_tweens();
    row_tween->remove_all();
}

// The menu is kept between openings, so each connection is tested first; a second one would give
// every arriving tip two rows. Closing does not disconnect here, which is why the wallet handlers
// return early outside the tree.
void TipsMenu::connect_once() {
    Globals* g = Globals::get();
    if (g && g->wallet) {
        if (!g->wallet->add_tip_signal.is_connected(this, &TipsMenu::_on_add_tip))
            g->wallet->add_tip_signal.connect(this, &TipsMenu::_on_add_tip);
        if (!g->wallet->empty_tipjar.is_connected(this, &TipsMenu::_on_empty_tipjar))
            g->wallet->empty_tipjar.connect(this, &TipsMenu::_on_empty_tipjar);
    }
    if (Screen* screen = Screen::get();
        screen && !screen->screen_orientation_change.is_connected(this, &TipsMenu::_on_screen_orientation_change))
        screen->screen_orientation_change.connect(this, &TipsMenu::_on_screen_orientation_change);
}

void TipsMenu::_ready() {
    BouncyMenu::_ready();
    show_rows();
}

Task TipsMenu::show_rows() {
    // Remembered across the wait below. If opening 1 is closed, the counter goes to 2, and
    // reopening makes it 3; the first task then wakes with 1, sees the difference and leaves the
    // rows alone.
    const int generation = ++show_generation_;
    update_locale();
    row_tween->remove_all();
    display_tween->remove_all();
    clear_rows();
    // add_tip grows this height by one slot per row, so it has to start from zero.
    list->set_custom_minimum_size({0, 0});
    flip = false;
    collect_all_in_progress = false;
    Globals* g = Globals::get();
    if (g && !g->is_load_stage_finished(Globals::WALLET)) {
        co_await g->wait_for_load(Globals::WALLET);
        if (generation != show_generation_ || !is_inside_tree()) co_return;
    }
    connect_once();
    _on_screen_orientation_change(Screen::orientation_of(size()));
    // The layout is settled before rows are made, because add_tip gives each row the list's
    // current width.
    settle_layout();
    bool empty = !g || !g->wallet || g->wallet->is_tip_jar_empty();
    // Both looks start hidden; the one for the jar pops in.
    no_tips_picture->set_scale({0, 0});
    no_tips_picture->set_modulate(Color(1, 1, 1, 0));
    no_tips_display = empty;
    // Neither switch is awaited, so the rows are added while the button is still popping in.
    if (empty)
        switch_to_no_tips_display();
    else
        switch_to_tips_display();
    if (empty) co_return;
    // Walks a copy of the wallet's tips, so a change to the jar while rows are being made cannot
    // upset the loop.
    for (const Wallet::TipPtr& entry : std::vector<Wallet::TipPtr>(g->wallet->get_tips())) {
        add_tip(entry, flip);
        // The flag outlives the loop: after three tips with false, true, false, a tip arriving
        // later gets true and the stripes go on.
        flip = !flip;
    }
}

void TipsMenu::clear_rows() {
    // Removing a child changes the list being walked, so the children are copied first. Each is
    // detached at once, which hides it from rows(), and freed later.
    std::vector<Node*> old(list->children().begin(), list->children().end());
    for (Node* n : old) {
        list->remove_child(n);
        n->queue_free();
    }
}

std::vector<TipRow*> TipsMenu::rows() const {
    std::vector<TipRow*> out;
    for (Node* n : list->children())
        if (auto* t = dynamic_cast<TipRow*>(n)) out.push_back(t);
    return out;
}

int TipsMenu::visible_row_count() const {
    float h = tips_scrollcontainer->custom_minimum_size().y;
    // The small addition absorbs float error: 5 rows that divide out as 4.9999 still count as 5
    // instead of 4.
    return slot_height > 0 ? int(std::floor(h / slot_height + 0.001f)) : 0;
}

void TipsMenu::add_tip(const Wallet::TipPtr& tip, bool flip_bg) {
    if (!is_inside_tree() || !tip) return;
    auto* row = new TipRow();
    row->init(tip->bun_id, tip->item_id, flip_bg, tip);
    row->remove_tip.connect(this, &TipsMenu::_on_remove_tip);
    row->remove_tip_only.connect(this, &TipsMenu::_on_remove_tip_only);
    // Counted before the row joins the list, so it is the new row's own index: with 3 rows there,
    // the fourth goes to 3 x slot_height.
    int index = int(rows().size());
    list->add_child(row);
    row->set_position({0, float(index) * slot_height});
    row->set_size({list->size().x, slot_height});
    list->set_custom_minimum_size({0, list->custom_minimum_size().y + slot_height});
    row->pop_in(index);
}

// Runs from the row's own signals, so the row may still be executing. It leaves the list now, but
// is freed later rather than deleted on the spot.
void TipsMenu::take_out(TipRow* row) {
    if (row->parent() == list) list->remove_child(row);
    row->queue_free();
}

void TipsMenu::_on_remove_tip(TipRow* row) {
    if (!row) return;
    if (!is_inside_tree()) return;
    take_out(row);
    // The rows below move up one by one, like beads on a string.
    std::vector<TipRow*> left = rows();
    int moved = 0;
    for (std::size_t i = 0; i < left.size(); ++i) {
        Vec2 target{0, float(i) * slot_height};
        TipRow* r = left[i];
        // Rows already in place are skipped and not counted in the delay. Taking row 1 out of 4
        // leaves row 0 still, moves the next at once and the last 0.08 seconds later.
        if (r->position().y == target.y) continue;
        row_tween->interpolate_property(r, &Control::set_position, r->position(), target, 0.08, Trans::LINEAR,
                                        Ease::IN_OUT, 0.08 * moved);
        ++moved;
    }
    if (moved) row_tween->start();
    // Clamped because Collect All sets the height to zero at once, while its animated rows may
    // leave afterwards and each would take off another slot.
    list->set_custom_minimum_size({0, std::max(0.0f, list->custom_minimum_size().y - slot_height)});
}

// Neither closes the gap nor shortens the list; Collect All, which empties the whole list, resets
// the height itself.
void TipsMenu::_on_remove_tip_only(TipRow* row) {
    if (row) take_out(row);
}

void TipsMenu::_on_add_tip(Wallet::TipPtr tip) {
    // A tip that comes while the menu is closed needs no row here, since the next opening reads
    // the whole jar again.
    if (!is_inside_tree()) return;
    if (no_tips_display) {
        no_tips_display = false;
        switch_to_tips_display();
    }
    add_tip(tip, flip);
    flip = !flip;
}

void TipsMenu::_on_empty_tipjar() {
    // Collect All may already have switched the display, and the flag then keeps the wallet's
    // signal from playing the animation twice.
    if (!is_inside_tree() || no_tips_display) return;
    no_tips_display = true;
    switch_to_no_tips_display();
}

Task TipsMenu::switch_to_tips_display() {
    if (!is_inside_tree()) co_return;
    display_tween->remove_all();
    collectall_button->set_disabled(false);
    if (no_tips_picture->scale().x != 0) {
        display_tween->interpolate_property(no_tips_picture, &Control::set_scale, Vec2{1, 1}, Vec2{1.1f, 1.1f}, 0.1);
        // The delay of 0.1 starts the shrink when the swell before it ends. The fade starts from
        // 0.75, the opacity at which the empty display leaves the picture.
        display_tween->interpolate_property(no_tips_picture, &Control::set_scale, Vec2{1.1f, 1.1f}, Vec2{0, 0}, 0.1,
                                            Trans::LINEAR, Ease::IN_OUT, 0.1);
        display_tween->interpolate_alpha(no_tips_picture, 0.75f, 0.0f, 0.2);
    }
    display_tween->interpolate_property(collectall_button, &Control::set_scale, Vec2{0, 0}, Vec2{1.2f, 1.2f}, 0.2,
                                        Trans::BACK, Ease::OUT);
    display_tween->interpolate_property(collectall_button, &Control::set_scale, Vec2{1.2f, 1.2f}, Vec2{1, 1}, 0.2,
                                        Trans::BACK, Ease::OUT, 0.2);
    display_tween->interpolate_alpha(collectall_button, 0.0f, 1.0f, 0.15);
    display_tween->start();
    co_await *display_tween;
}

Task TipsMenu::switch_to_no_tips_display() {
    if (!is_inside_tree()) co_return;
    display_tween->remove_all();
    // The button vanishes at once, without an animation, and is disabled so that it takes no press
    // while the jar is empty.
    collectall_button->set_modulate(Color(1, 1, 1, 0));
    collectall_button->set_scale({0, 0});
    collectall_button->set_disabled(true);
    display_tween->interpolate_property(no_tips_picture, &Control::set_scale, Vec2{0, 0}, Vec2{1.2f, 1.2f}, 0.2,
                                        Trans::BACK, Ease::OUT);
    display_tween->interpolate_property(no_tips_picture, &Control::set_scale, Vec2{1.2f, 1.2f}, Vec2{1, 1}, 0.2,
                                        Trans::BACK, Ease::OUT, 0.2);
    display_tween->interpolate_alpha(no_tips_picture, 0.0f, 0.75f, 0.2);
    display_tween->start();
    co_await *display_tween;
}

// --- collecting -------------------------------------------------------------------------------

void TipsMenu::_on_CollectAll_pressed() {
    if (collect_all_in_progress || no_tips_display) {
        log_info("Tips Collect All: collect all in progress or no tips display is true, returning");
        return;
    }
    collect_all_in_progress = true;
    int visible = visible_row_count();
    collect_all_sound->play_effect();
    // A copy of the list: rows collected without animation leave it at once, and walking the
    // live list would skip the row after each of them.
    std::vector<Handle<TipRow>> snapshot;
    // Handles instead of plain pointers, because collecting one row may free others; a row that is
    // gone reads as null and is skipped.
    for (TipRow* r : rows()) snapshot.emplace_back(r);
    const int count = int(snapshot.size());
    for (int i = 0; i < count; ++i) {
        TipRow* row = snapshot[std::size_t(i)].get();
        if (!row) continue;
        if (row->collected) {
            // A tapped row still popping: its tip is paid now (once), and the row leaves on its own.
            row->update_wallet();
            continue;
        }
        // The last row and those beyond the visible ones go without animation. With 5 visible, 8
        // rows animate 0 to 4 and the display switches at row 5; with 3 rows, 0 and 1 animate and
        // it switches at row 2.
        if (i == count - 1 || i >= visible) {
            row->collect_only();
            if (!no_tips_display) {
                no_tips_display = true;
                switch_to_no_tips_display();
            }
        } else {
            row->collect_all(i);
        }
    }
    list->set_custom_minimum_size({0, 0});
    collect_all_in_progress = false;
}

void TipsMenu::_exit_tree() {
    // Nothing pays after the menu has closed: a tap whose pop was cut short pays now.
    for (TipRow* r : rows()) r->settle();
    row_tween->remove_all();
    display_tween->remove_all();
    // Makes a show_rows that is still waiting for the wallet give up when it wakes.
    ++show_generation_;
    BouncyMenu::_exit_tree();
}

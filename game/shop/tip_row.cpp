/*
 * Fills, lays out and draws one tip row and runs its collection. init stores the ids and the jar
 * entry, and _ready turns them into pictures and text. Every way of collecting goes through
 * update_wallet, which pays only if the jar gives the entry up; the ways differ in whether payment
 * comes before or after the pop. leaving_ spans a running pop, so that settle can tell whether a
 * close has interrupted one.
 */
#include "game/shop/tip_row.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/painter.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/catalog_art.h"
#include "game/state/globals.h"
#include "game/ui/currency_icon.h"
#include "game/ui/item_texture.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {

constexpr const char* HEART = "\xF0\x9F\x92\x97";  // 💗
// Room at either end of a row for its coloured tab.
constexpr float SIDE_MARGIN = 40;

// A bun's portrait, or its shadow while the player has not met it.
class TipAvatar : public Control {
public:
    TipAvatar() : Control("Avatar") { set_mouse_filter(MouseFilter::IGNORE); }
    BunPicture picture;
    void _draw(Painter& p) override {
        if (!picture) return;
        float side = std::min(size().x, size().y);
        Rect2 box((size() - Vec2{side, side}) * 0.5f, {side, side});
        // A soft round plate under the bun.
        p.circle(box.center() + Vec2{0, 3}, side * 0.48f, Color(0.45f, 0.3f, 0.2f, 0.12f));
        p.circle(box.center(), side * 0.46f, Color(1, 1, 1, 0.7f));
        CatalogArt::draw_bun(p, picture, box.grown(-side * 0.06f));
    }
};

class HeartMark : public Control {
public:
    HeartMark() : Control("Heart") { set_mouse_filter(MouseFilter::IGNORE); }
    void _draw(Painter& p) override { CatalogArt::draw_emoji(p, HEART, Rect2({0, 0}, size()), Color::white()); }
};

}  // namespace

TipRow::TipRow() : ScrollableSlot("Tip") {
    // The tap plays the row's own coin sound instead of the list's press.
    slot_active = false;
    set_custom_minimum_size({0, ROW_HEIGHT});
    avatar = add<TipAvatar>();
    name_label = add<Label>("Name", "", theme::body_text(26));
    name_label->set_align(HAlign::LEFT);
    name_label->set_mouse_filter(MouseFilter::IGNORE);
    item_icon = add<ItemTexture>("ItemIcon");
    item_icon->icon_size = ITEM_ICON_SIZE;
    item_icon->force_use_icon_size = true;
    item_icon->set_mouse_filter(MouseFilter::IGNORE);
    favorite_heart = add<HeartMark>();
    carrot_icon = add<CurrencyIcon>("CarrotIcon");
    TextStyle amount = theme::title_text(34);
    amount.outline = 3;
    amount_label = add<Label>("Amount", "0", amount);
    amount_label->set_align(HAlign::LEFT);
    amount_label->set_mouse_filter(MouseFilter::IGNORE);
    collect_sound = add<SoundEffect>("CollectSound", "tip_collect");
}

// Only stores the values; the children are filled from them in _ready, so a call after that would
// not show.
void TipRow::init(int bun, int item, bool flip, Wallet::TipPtr td) {
    bun_id = bun;
    item_id = item;
    flip_bg = flip;
    tip_dict = std::move(td);
}

void TipRow::_ready() {
    ScrollableSlot::_ready();
    fill_from_records();
}

void TipRow::fill_from_records() {
    Globals* g = Globals::get();
    auto bun = g ? g->get_bun_resource(bun_id) : nullptr;
    auto* face = static_cast<TipAvatar*>(avatar);
    face->picture = bun ? bun->get_avatar_body() : BunPicture{};
    bool seen = bun && bun->seen;
    // The shadow is the same portrait under a dark tint, so an unseen bun needs no picture of its
    // own.
    avatar->set_modulate(seen ? Color::white() : unseen_tint());
    std::string name = seen ? bun->get_bun_name() : "???";
    // The cast to unsigned char matters: tolower is undefined for the negative values that bytes
    // of non-ASCII letters can have as plain char.
    if (seen) std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    name_label->set_text(name);
    auto item = g ? g->get_item_resource(item_id) : nullptr;
    item_icon->set_item(item);
    item_icon->update_icon_size();
    std::vector<int> favourites = g ? g->get_bun_favorites(bun_id) : std::vector<int>{};
    favorite_heart->set_visible(std::find(favourites.begin(), favourites.end(), item_id) != favourites.end());
    bool gold = tip_dict && tip_dict->carrot_type == CarrotType::GOLD_CARROT;
    carrot_icon->set_type(gold ? CarrotType::GOLD_CARROT : CarrotType::CARROT);
    amount_label->set_text(std::to_string(tip_dict ? tip_dict->num_carrots : 0));
    // _layout centres the icon by its minimum size, which may have changed with the new item.
    queue_layout();
}

// Places the avatar from the left and the amount, carrot and item from the right; the name gets
// what remains. In a row 600 wide the name starts at 40 + 84 + 14 = 138, the amount at 490, the
// carrot at 440 and the item at 354, leaving the name 354 - 12 - 138 = 204.
void TipRow::_layout() {
    ScrollableSlot::_layout();
    Vec2 s = size();
    float mid = s.y * 0.5f;
    float x = SIDE_MARGIN;
    fit_child_in_rect(avatar, Rect2(x, mid - AVATAR_SIDE * 0.5f, AVATAR_SIDE, AVATAR_SIDE));
    x += AVATAR_SIDE + 14;
    float right = s.x - SIDE_MARGIN;
    float amount_w = 70, carrot_side = 46;
    fit_child_in_rect(amount_label, Rect2(right - amount_w, mid - 24, amount_w, 48));
    fit_child_in_rect(carrot_icon, Rect2(right - amount_w - carrot_side - 4, mid - carrot_side * 0.5f, carrot_side,
                                         carrot_side));
    float icon_x = right - amount_w - carrot_side - 26 - ITEM_ICON_SIZE;
    Vec2 icon_size = item_icon->combined_minimum_size();
    fit_child_in_rect(item_icon, Rect2(icon_x + (ITEM_ICON_SIZE - icon_size.x) * 0.5f, mid - icon_size.y * 0.5f,
                                       icon_size.x, icon_size.y));
    fit_child_in_rect(favorite_heart, Rect2(icon_x + ITEM_ICON_SIZE - 16, mid - ITEM_ICON_SIZE * 0.5f - 8, 28, 28));
    // In rows narrower than 396 the remainder would be negative, hence the floor of 10.
    fit_child_in_rect(name_label, Rect2(x, mid - 20, std::max(10.0f, icon_x - 12 - x), 40));
}

void TipRow::_draw(Painter& p) {
    Vec2 s = size();
    Rect2 card(4, 5, s.x - 8, s.y - 10);
    // The row is a paper tag: a coloured tab at one end with a punched hole, the other end
    // plain; every other row is mirrored, so the list zigzags gently.
    p.rounded_rect(Rect2(card.position + Vec2{0, 4}, card.size), 18, Color(0.42f, 0.26f, 0.14f, 0.14f));
    p.rounded_rect(card, 18, Color::rgb8(255, 250, 241));
    p.rounded_rect_outline(card, 18, Color::rgb8(240, 206, 166), 3);
    const float tab = 26;
    Rect2 band = flip_bg ? Rect2(card.end().x - tab, card.position.y, tab, card.size.y)
                         : Rect2(card.position.x, card.position.y, tab, card.size.y);
    Color band_colour = flip_bg ? Color::rgb8(255, 214, 168) : Color::rgb8(250, 196, 150);
    p.rounded_rect(band, 14, band_colour);
    // Square off the tab's inner edge so it reads as part of the tag.
    float inner_x = flip_bg ? band.position.x : band.end().x - 12;
    p.rect(Rect2(inner_x, band.position.y, 12, band.size.y), band_colour);
    p.circle(band.center(), 5, Color::rgb8(255, 250, 241));
    p.circle(band.center(), 5 - 1.5f, Color(0.55f, 0.35f, 0.2f, 0.25f));
    // A dotted seam between the tab and the tag.
    float seam_x = flip_bg ? band.position.x - 3 : band.end().x + 3;
    // In a row 100 high the card spans 5 to 95, so the dots run from 17 to 77, seven in all.
    for (float y = card.position.y + 12; y < card.end().y - 8; y += 10)
        p.circle({seam_x, y}, 1.6f, Color(0.75f, 0.55f, 0.38f, 0.5f));
}

// --- showing -----------------------------------------------------------------------------

void TipRow::pop_in(int index) {
    // Row 7 waits 1 x 0.05 + 0.15 = 0.2 s. The stagger starts over every six rows, so no row waits
    // longer than 0.4 s however long the list is.
    double d = (index % 6) * 0.05 + 0.15;
    set_pivot_offset(size() * 0.5f);
    // Hidden by hand at once, because the tracks below begin only after the delay and the row
    // would show at full size until then.
    set_scale({0, 0});
    set_modulate(Color(1, 1, 1, 0));
    tween->remove_all();
    tween->interpolate_property(this, &Control::set_scale, Vec2{0, 0}, Vec2{1.05f, 1.05f}, 0.08, Trans::BACK,
                                Ease::OUT, d);
    tween->interpolate_property(this, &Control::set_scale, Vec2{1.05f, 1.05f}, Vec2{1, 1}, 0.08, Trans::BACK,
                                Ease::OUT, d + 0.08);
    tween->interpolate_alpha(this, 0.0f, 1.0f, 0.1, Trans::LINEAR, Ease::IN_OUT, d);
    tween->start();
}

// --- collecting --------------------------------------------------------------------------

bool TipRow::update_wallet() {
    Globals* g = Globals::get();
    // Without a game, a wallet or an entry nothing is paid, and the caller learns it from the
    // false.
    if (!g || !g->wallet || !tip_dict) return false;
    // Out of the jar first: only the collector that really took the entry pays it.
    if (!g->wallet->remove_tip(tip_dict)) return false;
    g->wallet->add_carrots(tip_dict->num_carrots, tip_dict->carrot_type);
    // Asked for after both changes, so that the saved wallet has the tip out of the jar and its
    // amount added.
    g->request_save("wallet");
    return true;
}

void TipRow::_on_slot_release() {
    if (!collected) collect_tip();
}

Task TipRow::collect_tip() {
    if (collected) co_return;
    // Set before the wait below, so that a second tap during the pop finds it and leaves.
    collected = true;
    leaving_ = true;
    if (Globals* g = Globals::get())
        collect_sound->play_effect_random_pitch(g->rng(), 1.8, 2.0);
    else
        collect_sound->play_effect(1.9);
    co_await pop_away(0, 0.15);
    // A close that came first has settled it (the pop's tracks are then gone and this never
    // resumes); here the row is still in its list.
    update_wallet();
    leaving_ = false;
    // Emitted last, when the wallet is already settled; the row touches none of its own members
    // after it.
    remove_tip.emit(this);
}

// Dropping the tracks comes first, so that the waiting collection cannot go on to pay or emit.
// During a Collect All pop leaving_ is set as well, but that tip was paid before the pop, so
// update_wallet finds the entry gone and adds nothing.
void TipRow::settle() {
    if (!leaving_) return;
    tween->remove_all();
    leaving_ = false;
    update_wallet();
}

// The signal goes out even when update_wallet paid nothing, so a row whose entry has already left
// the jar is still reported for removal.
void TipRow::collect_only() {
    collected = true;
    update_wallet();
    remove_tip_only.emit(this);
}

// Pays before the first wait, unlike collect_tip, so a close during the staggered pops cannot lose
// a tip. Row 8 starts its pop after 2 x 0.05 = 0.1 s.
Task TipRow::collect_all(int index) {
    collected = true;
    update_wallet();
    leaving_ = true;
    co_await pop_away((index % 6) * 0.05, 0.1);
    leaving_ = false;
    remove_tip_only.emit(this);
}

// Swells the row to 1.05, then shrinks it to nothing while it fades. For a tap the swell runs from
// 0 to 0.1 s, the shrinking from 0.1 to 0.2 s and the fade from 0 to 0.15 s, so the caller goes on
// after about 0.2 s.
Task TipRow::pop_away(double delay, double fade) {
    // A pop-in may still be running or waiting out its delay; its tracks would scale the row up
    // again.
    tween->remove_all();
    set_pivot_offset(size() * 0.5f);
    // Starting from the present scale and alpha avoids a jump when the pop-in was cut short.
    Vec2 from = scale();
    tween->interpolate_property(this, &Control::set_scale, from, Vec2{1.05f, 1.05f}, 0.1, Trans::BACK, Ease::OUT,
                                delay);
    tween->interpolate_property(this, &Control::set_scale, Vec2{1.05f, 1.05f}, Vec2{0, 0}, 0.1, Trans::BACK,
                                Ease::IN, delay + 0.1);
    tween->interpolate_alpha(this, modulate().a, 0.0f, fade, Trans::LINEAR, Ease::IN_OUT, delay);
    tween->start();
    co_await *tween;
}

/*
 * Builds a received-item card and plays it as one timed sequence. _ready() starts run(), which
 * fills in the picture, fixes the layout, bounces the card in, shakes the picture and asks to be
 * closed. With a bun_id set, load_bun_spritesheet_finished() and reveal_present() come in between.
 * item_id and bun_id must therefore be set before the popup enters the tree. The steps share one
 * tween, so they run one after another, and revealed_ tells run() whether the keepsake part got to
 * its end.
 */
#include "game/ui/item_get.h"

#include <cctype>
#include <cmath>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/catalog_art.h"
#include "game/catalog/item_resource.h"
#include "game/state/globals.h"
#include "game/ui/menu_button.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {

constexpr const char* WAVE_OPEN = "[center][wave amp=30 freq=10]";
constexpr const char* WAVE_CLOSE = "[/wave][/center]";

// Rays of light behind the gift, turning slowly.
class GiftGlow : public Control {
public:
    // Twelve thin triangles from the centre, 30 degrees apart and 0.16 radians wide. At 0.4
    // radians a second a full turn takes about 16 seconds.
    GiftGlow() : Control("Glow") { set_mouse_filter(MouseFilter::IGNORE); }
    void _draw(Painter& p) override {
        Vec2 c = size() * 0.5f;
        float r = std::min(size().x, size().y) * 0.5f;
        double t = tree() ? tree()->elapsed() : 0;
        for (int i = 0; i < 12; ++i) {
            float a = float(t * 0.4) + float(i) * PI / 6;
            Vec2 d{std::cos(a), std::sin(a)}, e{std::cos(a + 0.16f), std::sin(a + 0.16f)};
            p.polygon({c, c + d * r, c + e * r}, Color(1, 0.93f, 0.7f, 0.45f));
        }
        p.circle(c, r * 0.55f, Color(1, 0.97f, 0.86f, 0.7f));
    }
};

// A thin wavy line between the picture and its caption.
class Separator : public Control {
public:
    Separator() : Control("Separator") {
        set_mouse_filter(MouseFilter::IGNORE);
        set_custom_minimum_size({220, 10});
    }
    void _draw(Painter& p) override {
        float w = size().x, y = size().y * 0.5f;
        std::vector<Vec2> pts;
        for (int i = 0; i <= 24; ++i) {
            float x = w * float(i) / 24;
            pts.push_back({x, y + std::sin(float(i) * 0.9f) * 2.5f});
        }
        for (std::size_t i = 1; i < pts.size(); ++i) p.line(pts[i - 1], pts[i], Color::rgb8(240, 180, 120), 3);
    }
};

// The giving bun, drawn from its own art, playing the keepsake animation's frames: it sits,
// hops for joy, then glows as it gives.
class KeepsakeBun : public Control {
public:
    KeepsakeBun() : Control("KeepsakeBunSprite") { set_mouse_filter(MouseFilter::IGNORE); set_process(true); }
    std::shared_ptr<Bun_Resource> bun;
    int frames = 0;
    double fps = ItemGet::KEEPSAKE_FPS;
    bool loop = false;
    bool playing = false;
    double time = 0;

    // Gives -1 before play() or with no frames, and then nothing is drawn. After a single run time
    // keeps its value, so the last frame stays up: with 32 frames at 16 a second, any time from 2
    // seconds on gives frame 31.
    int frame() const {
        if (!playing && time == 0) return -1;
        int f = int(time * fps);
        if (frames <= 0) return -1;
        return loop ? f % frames : std::min(f, frames - 1);
    }
    void play() {
        playing = true;
        time = 0;
    }
    void _process(double dt) override {
        if (!playing) return;
        time += dt;
        // Stops the clock but leaves time above zero, which is how frame() tells a finished run
        // from one not yet started.
        if (!loop && time * fps >= frames) playing = false;
    }
    void _draw(Painter& p) override {
        int f = frame();
        if (!bun || f < 0) return;
        // The lower bound of 1 keeps a one-frame animation from dividing by zero.
        float k = float(f) / float(std::max(frames - 1, 1));
        // At 16 frames a second the bun sits for half a second, hops for one second (frames 8 to
        // 23) and gives from frame 24 on.
        BunPose pose = f < 8 ? BunPose::BODY : f < 24 ? BunPose::HAPPY : BunPose::SPECIAL;
        // One hop lasts four frames, so there are four: height 0 at frame 8, the full 26 at frame
        // 10, back to 0 at frame 12.
        float hop = (f >= 8 && f < 24) ? std::abs(std::sin(float(f - 8) * PI / 4)) * 26 : 0;
        // Runs in step with the hop: 0.95 on the ground at frame 8 (flattened), 1.05 at the top at
        // frame 10 (stretched). The width takes 2 - squash, so the bun widens as it flattens.
        float squash = (f >= 8 && f < 24) ? 1 - 0.05f * std::cos(float(f - 8) * PI / 2) : 1 + 0.02f * std::sin(k * PI);
        Vec2 s = size();
        Vec2 box{s.x * (2 - squash), s.y * squash};
        // The shadow shrinks as the bun rises: for a side of 210 its half width goes from 63 on
        // the ground to 52.6 at the top of a hop.
        p.ellipse({s.x * 0.5f, s.y * 0.97f}, {s.x * 0.3f - hop * 0.4f, 9}, Color(0.35f, 0.2f, 0.1f, 0.18f));
        CatalogArt::draw_bun(p, *bun, pose, Rect2((s.x - box.x) * 0.5f, s.y - box.y - hop, box.x, box.y));
    }
};

}  // namespace

// A 1260 by 1260 sheet has cells of 210: five full rows give 30 frames and the last row two more,
// 32 in all. A sheet with no width or height gives no frames instead of a division by zero.
ItemGet::Animation ItemGet::add_bun_keepsake_animation(const std::string& anim_name, Vec2 sheet_size) {
    Animation a;
    a.name = anim_name;
    Vec2 cell{sheet_size.x / float(SHEET_COLUMNS), sheet_size.y / float(SHEET_ROWS)};
    int columns = cell.x > 0 ? int(sheet_size.x / cell.x) : 0;
    int rows = cell.y > 0 ? int(sheet_size.y / cell.y) : 0;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (row == 5 && column == 2) return a;
            a.frames.push_back(Rect2({float(column) * cell.x, float(row) * cell.y}, cell));
        }
    }
    return a;
}

ItemGet::ItemGet(std::string name) : BouncyMenu(std::move(name)) {
    exit_button->hide();
    // run() starts the bounce itself, once the picture is set and the card has its final size.
    defer_bounce_in = true;
    set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    set_offsets(-PLAIN_CARD_SIZE.x / 2, -PLAIN_CARD_SIZE.y / 2, PLAIN_CARD_SIZE.x / 2, PLAIN_CARD_SIZE.y / 2);
    content = add<Control>("Content");
    content->set_mouse_filter(MouseFilter::IGNORE);
    auto* card = content->add<Panel>("Card", theme::card_style());
    card->set_anchors_preset(LayoutPreset::FULL_RECT);
    card->style().padding = 0;
    card->set_mouse_filter(MouseFilter::STOP);
    card->set_kept_picture(true);
    auto* bun = content->add<KeepsakeBun>();
    // Kept as a plain Control in the header. The casts back to KeepsakeBun elsewhere rely on this
    // being the only object ever put here.
    keepsake_bun_sprite = bun;
    item_container = content->add<Control>("ItemContainer");
    item_container->set_mouse_filter(MouseFilter::IGNORE);
    glow_ = item_container->add<GiftGlow>();
    item_texture = item_container->add<ItemTexture>("ItemTexture");
    item_texture->icon_size = 170;
    item_texture->force_use_icon_size = true;
    separator = item_container->add<Separator>();
    text = item_container->add<RichTextLabel>("Text");
    text->set_style(theme::title_text(34));
    keepsake_text = content->add<Control>("KeepsakeText");
    keepsake_text->set_mouse_filter(MouseFilter::IGNORE);
    keepsake_label = keepsake_text->add<RichTextLabel>("Text");
    keepsake_label->set_style(theme::title_text(32));
    tween = add<Tween>("Tween");
    move_child(exit_button, child_count() - 1);
    raise_input_disabler();
}

void ItemGet::_layout() {
    BouncyMenu::_layout();
    // As large on screen in a portrait window as in landscape.
    const Vec2 card = card_size();
    // The content is scaled, not resized, so all the positions below are in unscaled card units.
    // The popup's own offsets take the scaled size: a 480 by 400 card at 1.5 spans -360 to 360 and
    // -300 to 300 about the centre.
    float k = theme::content_scale(tree() ? tree()->visible_size() : card);
    if (content->scale().x != k || !(content->size() == card)) {
        content->set_scale({k, k});
        content->set_size(card);
        set_offsets(-card.x * k / 2, -card.y * k / 2, card.x * k / 2, card.y * k / 2);
    }
    // The holder: the glowing picture, the line and the caption under it.
    const float holder_w = 300, icon = float(item_texture->icon_size);
    item_container->set_size({holder_w, icon + 110});
    // Half as large again as the picture and centred on it: for an icon of 170 the glow is 255
    // wide and starts 42.5 above it.
    glow_->set_rect(Rect2((holder_w - icon * 1.5f) * 0.5f, -icon * 0.25f, icon * 1.5f, icon * 1.5f));
    item_texture->set_rect(Rect2((holder_w - icon) * 0.5f, 0, icon, icon));
    item_texture->set_pivot_offset({icon * 0.5f, icon * 0.5f});
    separator->set_rect(Rect2((holder_w - 220) * 0.5f, icon + 12, 220, 10));
    text->set_rect(Rect2(-60, icon + 28, holder_w + 120, 80));
    item_container->set_pivot_offset(item_container->size() * 0.5f);
    keepsake_bun_sprite->set_rect(Rect2((CARD_SIZE.x - FRAME_SIDE) * 0.5f, 250, FRAME_SIDE, FRAME_SIDE));
    keepsake_text->set_rect(Rect2(20, CARD_SIZE.y - 120, CARD_SIZE.x - 40, 90));
    keepsake_label->set_rect(Rect2({0, 0}, keepsake_text->size()));
    // Only the plain form is placed here, at (90, 70) for an icon of 170. In the keepsake form
    // reveal_present() moves the holder, and a later layout must not pull it back; an active tween
    // is left alone for the same reason.
    if (!bun_id && !tween->is_active())
        item_container->set_position({(card.x - holder_w) * 0.5f, std::round((card.y - item_container->size().y) * 0.5f) + 10});
}

int ItemGet::current_frame() const { return static_cast<const KeepsakeBun*>(keepsake_bun_sprite)->frame(); }

// The second scale track is delayed by the length of the first, so the card overshoots to 1.4 and
// settles at 1 after 0.4 seconds. Input is let through only then.
Task ItemGet::bounce_in() {
    set_bounce_pivot();
    tw_bouncein->interpolate_property(this, &Control::set_scale, Vec2{0.3f, 0.3f}, Vec2{1.4f, 1.4f}, 0.2, Trans::BACK,
                                      Ease::OUT);
    tw_bouncein->interpolate_property(this, &Control::set_scale, Vec2{1.4f, 1.4f}, Vec2{1, 1}, 0.2, Trans::BACK,
                                      Ease::OUT, 0.2);
    tw_bouncein->interpolate_alpha(this, 0.0f, 1.0f, 0.2);
    tw_bouncein->start();
    co_await *tw_bouncein;
    input_disabler->hide();
}

void ItemGet::_ready() {
    BouncyMenu::_ready();
    // Not awaited: _ready() returns while the sequence goes on over the following frames.
    run();
}

Task ItemGet::run() {
    Globals* g = Globals::get();
    revealed_ = false;
    // The keepsake form leaves these to load_bun_spritesheet_finished(), which swaps the caption
    // for the bun and its line.
    if (!bun_id) {
        keepsake_bun_sprite->hide();
        keepsake_text->hide();
        separator->show();
        item_container->set_scale({1, 1});
    }
    if (auto item = g ? g->get_item_resource(item_id) : nullptr) {
        item_texture->set_item(item);
        item_texture->update_icon_size();
    } else {
        // A missing record is only logged; the sequence still runs to its end, so the popup closes
        // by itself.
        log_error("ItemGet: no catalogue record with id " + std::to_string(item_id));
    }
    text->set_text(std::string(WAVE_OPEN) + tr("ITEM_GET_RECEIVED") + WAVE_CLOSE);
    text->show();
    // The card takes its form's size before it bounces in about its middle.
    queue_layout();
    settle_layout();
    // Not awaited, so it overlaps what follows. In the plain form the half second's wait below
    // outlasts the 0.4 second bounce, and the shake starts on a settled card.
    bounce_in();
    if (bun_id) {
        // Nothing to load for a drawn bun: the reveal is staged at the end of this frame.
        co_await next_idle();
        // The popup can be told to close during any wait, so closing() is asked again after the
        // waits before more is staged.
        if (closing()) co_return;
        co_await load_bun_spritesheet_finished();
        // revealed_ is still false if the staging gave up halfway; the shake must not follow then.
        if (closing() || !revealed_) co_return;
    }
    co_await wait_seconds(0.5);
    if (closing()) co_return;
    co_await expand_and_shake();
    co_await wait_seconds(0.5);
    if (closing()) co_return;
    request_disable();
}

Task ItemGet::load_bun_spritesheet_finished() {
    Globals* g = Globals::get();
    auto bun = g && bun_id ? g->get_bun_resource(*bun_id) : nullptr;
    if (!bun) {
        // Without its bun the popup still reveals the present and closes.
        log_warning("ItemGet: no bun " + std::to_string(bun_id.value_or(-1)) + " for the keepsake");
        // Set and announced here too: run() would stop at its revealed_ check otherwise, and
        // listeners of give_keepsake would never hear of the present.
        revealed_ = true;
        give_keepsake.emit();
        co_return;
    }
    auto* sprite = static_cast<KeepsakeBun*>(keepsake_bun_sprite);
    std::string anim_name = bun->name;
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // in UTF-8 names.
    for (char& c : anim_name) c = char(std::tolower(static_cast<unsigned char>(c)));
    animation_ = add_bun_keepsake_animation(anim_name, {FRAME_SIDE * SHEET_COLUMNS, FRAME_SIDE * SHEET_ROWS});
    sprite->bun = bun;
    sprite->frames = int(animation_.frames.size());
    sprite->fps = animation_.fps;
    sprite->loop = animation_.loop;
    sprite->show();
    text->hide();
    separator->hide();
    // Scale zero keeps the present out of sight until reveal_present() grows it at the bun's feet.
    // The keepsake line below waits in the same way.
    item_container->set_scale({0, 0});
    sprite->play();
    keepsake_text->show();
    keepsake_text->set_scale({0, 0});
    keepsake_label->set_text(std::string(WAVE_OPEN) + fill_name(tr("KEEPSAKE_EVENT"), g->get_bun_name(*bun_id)) +
                             WAVE_CLOSE);
    // One drawn frame passes before the size is read for the pivot, so that the line grows from
    // its middle.
    if (tree()) co_await tree()->frame_drawn;
    if (closing()) co_return;
    keepsake_text->set_pivot_offset(keepsake_text->size() * 0.5f);
    // At 16 frames a second this is about frame 28 of 32: the hops are over and the bun is in its
    // giving pose when the present appears.
    co_await wait_seconds(1.8);
    if (closing()) co_return;
    co_await reveal_present();
    if (closing()) co_return;
    // Set before the signal, so a listener that asks reveal_done() already gets true.
    revealed_ = true;
    give_keepsake.emit();
}

// In the content's unscaled units. With the sprite at (175, 250) and frames of 210 the foot is at
// (280, 460).
Vec2 ItemGet::get_bottom_position() const {
    Vec2 frame = animation_.frames.empty() ? Vec2{FRAME_SIDE, FRAME_SIDE} : animation_.frames.front().size;
    Vec2 centre = keepsake_bun_sprite->position() + keepsake_bun_sprite->size() * 0.5f;
    return centre + Vec2{0, frame.y * 0.5f};
}

// The sprite's position is relative to its parent, so the parent's transform is the one to apply;
// it brings in the content's scale.
Vec2 ItemGet::get_bottom_global_position() const {
    auto* holder = dynamic_cast<const CanvasItem*>(keepsake_bun_sprite->parent());
    return holder ? holder->get_global_transform().xform(get_bottom_position()) : get_bottom_position();
}

// The result is the holder's top left corner, not its centre. With the foot at (280, 460), a
// holder 300 wide and a picture of 170, it is (130, 55), which leaves 25 between picture and bun;
// headwear gets 70 and lands at y 10. The sizes are read from the controls, so a layout must have
// run first.
Vec2 ItemGet::get_top_position() const {
    Globals* g = Globals::get();
    auto item = g ? g->get_item_resource(item_id) : nullptr;
    Vec2 frame = animation_.frames.empty() ? Vec2{FRAME_SIDE, FRAME_SIDE} : animation_.frames.front().size;
    float margin = item && item->is_headwear() ? 70.0f : 25.0f;
    Vec2 foot = get_bottom_position();
    return {foot.x - item_container->size().x * 0.5f, foot.y - frame.y - item_texture->size().y - margin};
}

Task ItemGet::reveal_present() {
    // Half the holder's size is taken off so that its middle, which is also its pivot, sits on the
    // foot point. The x matches get_top_position(), so the present rises straight up, from y 320
    // to 55 in the usual layout.
    Vec2 from = get_bottom_position() - item_container->size() * 0.5f;
    tween->interpolate_property(keepsake_text, &Control::set_scale, Vec2{0, 0}, Vec2{1, 1}, 0.5, Trans::BACK,
                                Ease::OUT);
    tween->interpolate_property(item_container, &Control::set_position, from, get_top_position(), 0.6, Trans::BACK,
                                Ease::OUT);
    // Full size comes after 0.1 seconds, well before the 0.6 second rise ends, so the present is
    // seen travelling.
    tween->interpolate_property(item_container, &Control::set_scale, Vec2{0, 0}, Vec2{1, 1}, 0.1, Trans::BACK,
                                Ease::OUT);
    tween->start();
    co_await *tween;
}

// Adds its tracks to the tween that reveal_present() used, so it may start only once that one has
// finished.
Task ItemGet::expand_and_shake() {
    Menu_Button::add_expand_and_shake_tracks(*tween, *item_texture);
    tween->start();
    co_await *tween;
    set_modulate(Color::white());
}

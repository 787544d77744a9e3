/*
 * Shows one bun as a card that pops in, closes with an animation and sends the camera to the bun
 * when pressed. set_bun stores the bun three ways: a handle for the press, an id for drawing its
 * head, and a bare address for comparing. destroy_notif runs the way out and ends by freeing the
 * entry.
 */
#include "game/ui/hud/bun_notif.h"

#include "engine/core/log.h"
#include "engine/render/painter.h"
#include "game/catalog/catalog_art.h"
#include "game/state/globals.h"
#include "game/ui/hud/hud_art.h"
#include "game/ui/ui.h"

using namespace eng;

BunNotif::BunNotif() : Menu_Button("BunNotif") {
    set_size({float(WIDTH), HEIGHT});
    set_custom_minimum_size({float(WIDTH), HEIGHT});
    pressed.connect(this, &BunNotif::_on_pressed);
}

void BunNotif::set_bun(Bun* b) {
    bun = Handle<Bun>(b);
    bun_key_ = b;
    bun_id_ = b ? b->id : -1;
    Globals* g = Globals::get();
    notif_width = (g && b && g->is_bun_lop(b->id)) ? LOP_WIDTH : WIDTH;
    set_custom_minimum_size({float(notif_width), HEIGHT});
    set_size({float(notif_width), HEIGHT});
    invalidate_picture();
}

void BunNotif::_ready() {
    Menu_Button::_ready();
    // The pivot comes from the width set by then, so set_bun belongs before this: 60 wide pivots
    // at 30, a lop's 70 at 35.
    set_pivot_offset(size() * 0.5f);
    if (popped_) return;
    popped_ = true;
    tween->interpolate_property(this, &Control::set_scale, Vec2{0, 0}, Vec2{1.2f, 1.2f}, 0.1, Trans::BACK, Ease::OUT);
    tween->interpolate_property(this, &Control::set_scale, Vec2{1.2f, 1.2f}, Vec2{1, 1}, 0.1, Trans::BACK, Ease::OUT,
                                0.1);
    tween->start();
}

Task BunNotif::destroy_notif() {
    closing_ = true;
    set_disabled(true);
    // Drops a pop-in still under way, which would otherwise set the same scale.
    tween->remove_all();
    tween->interpolate_property(this, &Control::set_scale, Vec2{1, 1}, Vec2{1.2f, 1.2f}, 0.08, Trans::BACK, Ease::OUT);
    tween->interpolate_property(this, &Control::set_scale, Vec2{1.2f, 1.2f}, Vec2{0, 0}, 0.08, Trans::BACK, Ease::OUT,
                                0.06);
    tween->interpolate_alpha(this, 1.0f, 0.0f, 0.15);
    tween->start();
    // The last track ends at 0.15 s; destroyed goes out before queue_free, so listeners are told
    // while the entry still exists.
    co_await *tween;
    destroyed.emit();
    queue_free();
}

void BunNotif::_on_pressed() {
    Globals* g = Globals::get();
    UI* ui = UI::get();
    if (g && g->is_focus_out()) {
        log_info("BunNotif: focus is out, returning");
        return;
    }
    if ((g && g->dragging_in_progress) || (ui && ui->UI_is_busy())) return;
    // The handle is read at press time, as the bun may have been freed or taken out of the world
    // since the entry was made.
    Bun* b = bun.get();
    if (!b || !b->in_world) {
        log_info("BunNotif: bun not in world or deleted");
        return;
    }
    if (ui) ui->camera_lerp_to_target(b->get_bun_world_position());
}

void BunNotif::_draw_picture(Painter& p) {
    Rect2 r({2, 0}, size() - Vec2{4, 0});
    hud_art::card(p, r, 18);
    Globals* g = Globals::get();
    if (g) {
        BunPicture head = g->get_bun_avatar_head(bun_id_);
        CatalogArt::draw_bun(p, head, Rect2(r.position + Vec2{4, 4}, r.size - Vec2{8, 14}));
    }
    // The game asked for, on a small badge in the lower corner.
    if (const char* icon = hud_art::game_icon(gametype); icon && *icon) {
        float s = 30;
        Rect2 b(Vec2{r.end().x - s + 4, r.end().y - s + 2}, {s, s});
        hud_art::badge(p, b, false);
        hud_art::emoji(p, icon, Rect2(b.position + Vec2{6, 5}, b.size - Vec2{12, 12}));
    }
}

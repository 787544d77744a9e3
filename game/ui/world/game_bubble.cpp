/*
 * Draws a bun's game request and turns a tap on it into a call to the bun. A press sets
 * can_do_action unless the UI is busy, a vertical drag clears it, and a release with it still set
 * plays the sound and calls handle_game_request.
 */
#include "game/ui/world/game_bubble.h"

#include <cmath>

#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/ui/hud/hud_art.h"
#include "game/ui/ui.h"

using namespace eng;

GameBubble::GameBubble() : BunBubble("GameBubble") {
    press_sound = add<SoundEffect>("PressSound", "button_press");
}

void GameBubble::_ready() {
    BunBubble::_ready();
    // Scale zero keeps the bubble from showing at full size before the tween's first step. The
    // second track waits 0.1 s, so it takes over at 1.3 and settles at 1 after 0.2 s.
    set_scale({0, 0});
    tween->interpolate_property(this, &Control::set_scale, Vec2{0, 0}, Vec2{1.3f, 1.3f}, 0.1, Trans::BACK, Ease::OUT);
    tween->interpolate_property(this, &Control::set_scale, Vec2{1.3f, 1.3f}, Vec2{1, 1}, 0.1, Trans::BACK, Ease::OUT,
                                0.1);
    tween->start();
}

void GameBubble::_gui_input(InputEvent& e) {
    UI* ui = UI::get();
    if (e.is_action_pressed("ui_touch")) {
        if (ui && ui->UI_is_busy()) return;
        can_do_action = true;
        accept_event();
    } else if (can_do_action && e.is_motion() && std::abs(e.relative.y) >= 1) {
        // One unit up or down within a single motion event cancels the tap; sideways movement does
        // not.
        can_do_action = false;
    } else if (e.is_action_released("ui_touch") && can_do_action) {
        can_do_action = false;
        accept_event();
        play_press_sound();
        if (Bun* b = bun.get()) b->handle_game_request();
    }
}

void GameBubble::_draw(Painter& p) {
    Rect2 r({0, 0}, size());
    // A gentle bob so a waiting request catches the eye.
    double t = tree() ? tree()->elapsed() : 0;
    // Swings 2 units either way about every 2.1 s. Only the drawing shifts, so the control's
    // position and its follow logic are unaffected.
    float bob = float(std::sin(t * 3.0)) * 2.0f;
    Rect2 body(r.position + Vec2{0, bob}, r.size);
    hud_art::speech_bubble(p, body);
    const char* icon = hud_art::game_icon(game_type);
    if (icon && *icon) {
        float side = r.size.x * 0.56f;
        // Centred by width, not height: in a 72 by 82 bubble the icon's middle is 36 below the
        // top, 5 above the true middle.
        Vec2 c{body.center().x, body.position.y + (r.size.x * 0.5f)};
        hud_art::emoji(p, icon, Rect2(c - Vec2{side, side} * 0.5f, {side, side}));
    }
}

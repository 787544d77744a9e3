/*
 * Gives the flying particle a heart picture and aims it at the UI's "bunbook" reward target when a
 * UI exists.
 */
#include "game/ui/world/heart_win.h"

#include "game/ui/hud/hud_art.h"
#include "game/ui/ui.h"

using namespace eng;

HeartWin::HeartWin(Rng* rng) : HoningParticle(rng, "HeartWin") {
    set_picture([](Painter& p, const Rect2& box) { hud_art::emoji(p, hud_art::HEART, box); }, {36, 36});
    target_rect_size = {20, 20};
    if (UI* ui = UI::get()) target = ui->menu_reward_target("bunbook");
}

/*
 * Sets a carrot's picture and its aim at the counter, and reports the carrot to the UI if it is
 * destroyed with paid still false. set_gold_carrot changes look and target together and has to run
 * before the particle enters the tree, because the base works out its target rectangle in _ready.
 */
#include "game/ui/world/carrot_win.h"

#include "game/ui/hud/carrot_counter.h"
#include "game/ui/hud/hud_art.h"
#include "game/ui/ui.h"

using namespace eng;

CarrotWin::CarrotWin(Rng* rng) : HoningParticle(rng, "CarrotWin") {
    set_picture([](Painter& p, const Rect2& box) { hud_art::emoji(p, hud_art::CARROT, box); }, {40, 40});
    set_target_sprite(false);
}

CarrotWin::~CarrotWin() {
    // Freed before it landed (the layer went away, the game ends): its carrot is paid now.
    if (!paid)
        if (UI* ui = UI::get()) ui->_on_carrot_lost(this);
}

void CarrotWin::set_gold_carrot() {
    gold = true;
    set_picture([](Painter& p, const Rect2& box) { hud_art::gold_carrot(p, box); }, {36, 36});
    set_modulate(Color(1.1f, 1.1f, 1.1f, 1));
    set_target_sprite(true);
}

void CarrotWin::set_target_sprite(bool gold_target) {
    UI* ui = UI::get();
    CarrotCounter* counter = ui ? ui->carrot_counter() : nullptr;
    if (!counter) return;
    Rect2 r = gold_target ? counter->gold_carrot_icon_rect() : counter->carrot_icon_rect();
    target_rect_size = r.size;
    target = r.center();
}

#include "game/island/island.h"

#include <cmath>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"
#include "game/state/loading_screen.h"

Island::Island() : Loadable("Island") {}

void Island::_ready() {
    Loadable::_ready();
    // Until the world camera exists, the island sits in the middle of the view.
    if (tree()) set_position(tree()->visible_size() * 0.5f);
    if (Globals* g = Globals::get()) g->set_island(this);
}

void Island::load_first_stage(LoadingScreen* caller) {
    eng::log_info("island first stage");
    set_load_stage(SAVE_LOADED);
    set_load_stage(SAVE_BUNS_LOADED);
    eng::call_deferred(caller, [caller]() { caller->island_load_finished(); });
    eng::call_deferred(this, [this]() { set_load_stage(INITIALIZED); });
}

void Island::_draw(eng::Painter& p) {
    // Sea foam, sand and grass as soft nested ovals; the placed objects draw above.
    p.ellipse({0, 30}, {760, 400}, eng::Color::rgb8(190, 230, 245));
    p.ellipse({0, 20}, {700, 360}, eng::Color::rgb8(245, 224, 170));
    p.ellipse({0, 0}, {640, 320}, eng::Color::rgb8(126, 196, 110));
    p.ellipse({-120, -60}, {420, 200}, eng::Color::rgb8(142, 208, 120));
}

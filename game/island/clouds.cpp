/*
 * Restyles the whole cloud layer on each refresh by changing its own scale and position, then
 * brings its emitters in line. Transforms are computed from a remembered home position, never from
 * the previous result. A night refresh stops the emitters and draws no random numbers.
 */
#include "game/island/clouds.h"

#include "game/island/cloud_emitter.h"

namespace {
// "A draw below 50 of 100".
bool coin(eng::Rng& rng) { return rng.randi() % 100 < 50; }
}  // namespace

Clouds::Clouds() : eng::Node2D("Clouds") {}

CloudEmitter* Clouds::add_emitter(eng::Vec2 position) {
    auto* e = add<CloudEmitter>("CloudEmitter" + std::to_string(child_count()));
    e->set_position(position);
    return e;
}

void Clouds::refresh(bool daytime, eng::Rng& rng) {
    // Has to run before the layer is first moved below, or a turned position would be taken for
    // home.
    if (!home_set_) set_home_position(position());
    set_visible(daytime);
    if (!daytime) {
        // Out of sight all night: nothing to simulate.
        for (eng::Node* c : children())
            if (auto* e = dynamic_cast<CloudEmitter*>(c)) e->set_emitting(false);
        return;
    }
    const float s = float(rng.randf_range(1.0, 1.3));
    const float sx = coin(rng) ? -s : s;
    const bool turned = coin(rng);
    // From the scene's place every time, so refreshes never add up.
    set_scale(turned ? eng::Vec2{-sx, -s} : eng::Vec2{sx, s});
    set_position(turned ? home_ + eng::Vec2{0, -TURNED_RISE} : home_);
    for (eng::Node* c : children()) {
        auto* e = dynamic_cast<CloudEmitter*>(c);
        if (!e) continue;
        // Passed on every daytime refresh, so an earlier flip is also undone.
        e->set_flip(false, turned);
        if (e->amount() != CloudEmitter::AMOUNT) e->set_amount(CloudEmitter::AMOUNT);
        e->set_emitting(true);
    }
}

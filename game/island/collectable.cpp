/*
 * Puts pickups on the collectable collision layer with an empty mask, and queues a free whenever
 * one leaves the tree.
 */
#include "game/island/collectable.h"

#include "game/state/game_constants.h"

Collectable::Collectable(std::string name) : Prop(std::move(name)) {
    set_collision_layer(constants::COLLISION_COLLECTABLE_LAYER);
    set_collision_mask(0);
}

void Collectable::free_collectable() {
    ++free_requests_;
    queue_free();
}

void Collectable::_exit_tree() {
    Prop::_exit_tree();
    free_collectable();
}

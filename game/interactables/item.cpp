/*
 * Places the pop sprite, if there is one, once the base is ready.
 */
#include "game/interactables/item.h"

#include "game/island/prop_sprite.h"

void Item::_ready() {
    Interactable::_ready();
    if (popsprite) popsprite->set_position(get_sprite_offset() + pop_sprite_offset);
}

/*
 * Puts a tappable spot on its parent node and answers each accepted tap with a sound, a heart
 * bubble and one stroke of the petting hand. A tap arrives through the handler set in _ready, and
 * the cool-down timer that pet_shopkeeper starts decides whether the next one is accepted.
 */
#include "game/interactables/shop_keeper.h"

#include "engine/input/input_event.h"
#include "game/interactables/structure.h"
#include "game/island/cursor.h"
#include "game/sound/sfx.h"
#include "game/state/game_constants.h"
#include "game/ui/ui.h"

ShopKeeper::ShopKeeper() : Area2DInput("ShopKeeper") {
    bubble_cooldown_timer = add<eng::Timer>("BubbleCooldownTimer", BUBBLE_COOLDOWN, true);
    pet_sound = add<SFX>("PetSound", "shopkeeper_pet");
    bubble_marker = add<eng::Node2D>("ShopKeeperBubble");
    set_collision_layer(constants::COLLISION_SHOPKEEPER_LAYER);
    set_collision_mask(0);
    set_area(eng::Rect2(-30, -80, 60, 78));
}

void ShopKeeper::_ready() {
    Area2DInput::_ready();
    input_event_work = [this](eng::InputEvent& e, int) { on_tap(e); };
}

void ShopKeeper::set_structure(Structure* s) { structure = eng::Handle<Structure>(s); }

void ShopKeeper::set_area(const eng::Rect2& area) {
    // Old shapes go first, so a later call replaces the tap area instead of adding a second one.
    shapes().clear();
    add_shape(eng::CollisionShape::make_rect(area));
    // The heart's place is the middle of the top edge, raised by 24: the constructor's area (-30,
    // -80, 60, 78) puts it at (0, -104).
    bubble_marker->set_position({area.position.x + area.size.x * 0.5f, area.position.y - 24});
}

void ShopKeeper::on_tap(eng::InputEvent& e) {
    if (!bubble_cooldown_timer->is_stopped()) return;
    pet_shopkeeper();
    // The hand pets where the pointer is, in the structure's own units times its scale, so a
    // mirrored structure mirrors the offset.
    auto* owner = dynamic_cast<eng::Node2D*>(parent());
    Cursor* cursor = Cursor::get();
    if (!owner || !cursor) return;
    eng::Vec2 local = owner->to_local(event_world_position(e));
    eng::Vec2 s = structure ? structure->scale() : eng::Vec2{1, 1};
    cursor->pet_once(owner, {local.x * s.x, local.y * s.y});
}

void ShopKeeper::pet_shopkeeper() {
    bubble_cooldown_timer->start();
    ++pet_count_;
    pet_sound->play_sfx();
    if (UI* ui = UI::get()) ui->open_heart_bubble_shopkeeper(bubble_marker, structure.get());
}

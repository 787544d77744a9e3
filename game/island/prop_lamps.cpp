/*
 * Adds at most one Lantern, or a subclass of it, to a placed object. attach() checks through
 * lamp_of(), which looks at direct children only, so a second call on the same object returns null
 * and adds nothing.
 */
#include "game/island/prop_lamps.h"

#include "game/catalog/item_resource.h"
#include "game/island/boba_shop_lantern.h"
#include "game/island/island_life_data.h"
#include "game/island/moon_jellyfish_glow.h"
#include "game/island/night_light_lantern.h"
#include "game/island/prop.h"

Lantern* PropLamps::lamp_of(const Prop& object) {
    for (eng::Node* c : object.children())
        if (auto* l = dynamic_cast<Lantern*>(c)) return l;
    return nullptr;
}

Lantern* PropLamps::attach(Prop& object) {
    if (!object.resource || !object.resource->light || lamp_of(object)) return nullptr;
    const LampLook look = IslandLifeData::get().lamp(object.resource->id);
    Lantern* lamp = nullptr;
    switch (look.kind) {
        case LampLook::Kind::NIGHT_LIGHT: lamp = new NightLightLantern(); break;
        case LampLook::Kind::MOON_JELLYFISH: lamp = new MoonJellyfishGlow(); break;
        case LampLook::Kind::BOBA_SHOP: lamp = new BobaShopLantern(); break;
        case LampLook::Kind::LAMP: lamp = new Lantern(); break;
    }
    object.add_child(lamp);
    // The object's origin is at its feet and y grows downwards, so minus half the height is the
    // middle of the picture: a height of 112 puts the lamp at y = -56.
    lamp->set_position(look.at.value_or(eng::Vec2{0, -object.get_sprite_size().y * 0.5f}));
    lamp->set_radius(look.radius);
    if (look.color) lamp->set_color(*look.color);
    if (look.night_energy) lamp->night_energy = *look.night_energy;
    return lamp;
}

/*
 * A tappable character built from a named look: a sprite playing one sheet, a press sound, a
 * hidden footprint grid and a collision shape over the picture. A tap goes from the input callback
 * to on_tap(), which emits whichever signal `action_signal` names at that moment. _draw() adds
 * only the shadow and the outline's glow, sized to follow the sprite.
 */
#include "game/buns/npcs/npc_area.h"

#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/buns/bun_poses.h"
#include "game/buns/bun_sprite.h"
#include "game/buns/npcs/npc_looks.h"
#include "game/sound/sfx.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"

NPCArea::NPCArea(std::string name, std::string look) : Area2DInput(std::move(name)) {
    const NPCLook& l = NPCLooks::get().look(look);
    Globals* g = Globals::get();
    const float bun = (g && g->bun_poses) ? g->bun_poses->bun_size : 64.0f;
    sprite = add<BunSprite>();
    sprite->world_size = bun * l.size;
    // A pointer into the looks table, not a copy: the look has to outlive the sprite.
    sprite->art = &l.art;
    std::map<std::string, PoseFrames> sheets;
    sheets["default"] = NPCLooks::frames(look);
    sprite->set_sheets(std::move(sheets));
    sprite->play("default");
    press_sound = add<SFX>("PressSound", "select");
    footprint = add<eng::FootprintGrid>("TileMap", eng::Vec2{48, 48});
    footprint->hide();
    set_collision_layer(constants::COLLISION_NPC_LAYER);
    set_collision_mask(0);
    // Needs the world size set above, since the shape is taken from the sprite's frame.
    add_shape(eng::CollisionShape::make_rect(sprite->frame_rect()));
}

void NPCArea::_ready() {
    Area2DInput::_ready();
    input_event_work = [this](eng::InputEvent&, int) { on_tap(); };
}

bool NPCArea::can_mouseover() const { return !(tree() && tree()->is_touchscreen()); }

void NPCArea::on_tap() {
    auto it = signals_.find(action_signal);
    // A tap without a known signal does nothing at all: no sound, no count.
    if (action_signal.empty() || it == signals_.end()) return;
    press_sound->play_sfx();
    // Counted before the signal goes out, so its listeners already see this tap included.
    ++action_count_;
    it->second->emit();
}

float NPCArea::picture_size() const { return sprite->world_size; }

void NPCArea::set_footprint(std::vector<eng::Cell> cells) { footprint->set_used_cells(std::move(cells)); }

std::vector<eng::Vec2> NPCArea::get_tile_global_positions() const {
    std::vector<eng::Vec2> out;
    // From the grid's units through this node to the world; hiding the footprint does not affect
    // its cells.
    eng::Transform2D xf = get_global_transform() * footprint->get_transform();
    for (eng::Cell c : footprint->used_cells()) out.push_back(xf.xform(footprint->grid().cell_origin(c)));
    return out;
}

void NPCArea::_draw(eng::Painter& p) {
    // Follows the sprite's vertical scale, so the shadow shrinks with the character and is dropped
    // at half a unit or less.
    const float s = sprite->world_size * sprite->scale().y;
    if (s <= 0.5f) return;
    // A soft shadow, and a glow behind the character while it is outlined.
    p.ellipse({0, -1}, {s * 0.32f, s * 0.07f}, eng::Color(0.16f, 0.12f, 0.08f, 0.2f));
    if (material.outline_shader && material.enabled) {
        p.ellipse({0, -s * 0.42f}, {s * 0.5f, s * 0.52f}, eng::Color(1, 1, 0.94f, 0.35f));
        p.ellipse({0, -s * 0.42f}, {s * 0.42f, s * 0.45f}, eng::Color(1, 1, 0.96f, 0.45f));
    }
}

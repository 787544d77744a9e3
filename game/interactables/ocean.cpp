/*
 * Runs a lagoon whose slots hold floating items and whose seats can also take buns. An item enters
 * through add_item_to_ocean or restore_slots, both of which end in add_item_to_ip; that marks the
 * seat occupied and notes the item in ip_item_map_, the record that lookup, removal and saving
 * rely on. Every few frames resnap puts buns and items back on their seats by world position,
 * which also holds for upper pieces that set_up has mirrored. Saving stores each item's index, and
 * loading resolves it once the island's objects exist.
 */
#include "game/interactables/ocean.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/io/record.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/interactables/ocean_interactable.h"
#include "game/island/island.h"
#include "game/island/island_shores.h"
#include "game/island/prop_sprite.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/state/island_save.h"

namespace {

using eng::Color;
using eng::Vec2;

// The slots, then the bun-only seat, in the piece's own frame.
const Vec2 SEATS[Ocean::ITEM_SLOTS + 1] = {{-58, -150}, {56, -62}, {-52, 34}, {58, 124}, {-8, 196}};
// Upper pieces hang their slots a little lower once turned, so the floats sit in the water.
constexpr float UPPER_SEAT_SHIFT = 50;

Island* island() {
    Globals* g = Globals::get();
    return g ? g->island() : nullptr;
}

}  // namespace

void Ocean_Interactable::set_ocean(Ocean* o) { ocean_ = eng::Handle<eng::Node>(o); }

Ocean* Ocean_Interactable::get_ocean() const { return dynamic_cast<Ocean*>(ocean_.get()); }

Ocean::Ocean(std::string name) : Item(std::move(name)) {
    // Drawn before the objects on the island, so whatever floats in it lies on the water.
    set_z_index(-1);
    set_process(true);
}

void Ocean::init_prop(std::shared_ptr<Item_Resource> res) {
    // The seats are the lagoon's own, not the catalogue look's.
    for (int i = 0; i <= ITEM_SLOTS; ++i) {
        // These must exist before the base runs, because Interactable::init_prop makes catalogue
        // seats only when it finds none. The last one, at index ITEM_SLOTS, lies outside the slot
        // loops, so it takes no item.
        auto* ip = interaction_points_node->add<Interaction_Point>("InteractionPoint" + std::to_string(i + 1));
        ip->set_position(SEATS[i]);
        ip->flip_h = i % 2 == 1;
    }
    Item::init_prop(std::move(res));
    sprite->hide();
    // The base's shapes give way to one rectangle centred on the origin, with the half sizes that
    // _draw uses.
    shapes().clear();
    add_shape(eng::CollisionShape::make_rect(eng::Rect2(-HALF_WIDTH, -HALF_HEIGHT, HALF_WIDTH * 2, HALF_HEIGHT * 2)));
    // Only the grid's ocean test looks for it: taps and the arrange handling pass through.
    set_collision_layer(constants::COLLISION_OCEAN_LAYER);
}

void Ocean::_ready() {
    Item::_ready();
    if (set_up_started_) return;
    set_up_started_ = true;
    set_up();
}

eng::Task Ocean::set_up() {
    Island* isl = island();
    if (!isl) co_return;
    if (!isl->is_load_stage_finished(Island::INITIALIZED)) co_await isl->wait_for_load(Island::INITIALIZED);
    co_await eng::next_idle();
    if (!is_upper_ocean() || mirrored_up_) co_return;
    mirrored_up_ = true;
    // The absolute value keeps the piece flipped whatever sign it had. In the mirrored frame a
    // smaller y lies lower on screen: slot 0 moves from -150 to -200, which at scale -1 is 200
    // below the centre instead of 150.
    set_scale({scale().x, -std::abs(scale().y)});
    // Mirrored, the slots would float above the water line: shift them down in world space.
    for (int i = 0; i < ITEM_SLOTS; ++i)
        if (i < int(interaction_points.size())) interaction_points[size_t(i)]->set_position(SEATS[i] + Vec2{0, -UPPER_SEAT_SHIFT});
    // Seated buns stand upright.
    buns->set_scale({1, -1});
    // The beaches must be there before their waves are removed, so a fresh spawn gets one idle
    // step first. Where they already exist, only the waves go.
    if (isl->shores) {
        if (!isl->shores->does_island_have_upper_beaches()) {
            isl->shores->spawn_upper_beaches();
            co_await eng::next_idle();
        }
        isl->shores->remove_upper_beach_waves();
    }
}

// --- slots --------------------------------------------------------------------------------------

bool Ocean::is_ocean_full() const {
    // The bun-only seat does not count. Before _ready the seat list is empty and the ocean reads
    // as full.
    for (int i = 0; i < ITEM_SLOTS && i < int(interaction_points.size()); ++i)
        if (!interaction_points[size_t(i)]->is_occupied()) return false;
    return true;
}

void Ocean::add_item_to_ocean(Prop* item, Vec2 pos) {
    if (!item) return;
    // With free slots at distances 120, 80 and 95 the one at 80 wins. On a tie the lower index
    // stays, as the comparison is strict.
    int best = -1;
    float best_d = std::numeric_limits<float>::infinity();
    for (int i = 0; i < ITEM_SLOTS && i < int(interaction_points.size()); ++i) {
        Interaction_Point* ip = interaction_points[size_t(i)];
        if (ip->is_occupied()) continue;
        float d = (ip->global_position() - pos).length();
        if (d < best_d) {
            best_d = d;
            best = i;
        }
    }
    if (best < 0) {
        eng::log_error("Ocean: no free slot for " + item->prop_name + "; it floats where it was dropped");
        item->set_global_position(pos);
        return;
    }
    add_item_to_ip(item, best);
}

void Ocean::add_item_to_ip(Prop* item, int ip) {
    if (!item || ip < 0 || ip >= ITEM_SLOTS || ip >= int(interaction_points.size())) return;
    Interaction_Point* point = interaction_points[size_t(ip)];
    // Uses set_occupied and not link_bun, so get_bun gives nothing for this slot and the item is
    // known through ip_item_map_ alone.
    point->set_occupied(true);
    ip_item_map_[size_t(ip)] = eng::Handle<Prop>(item);
    if (auto* oi = dynamic_cast<Ocean_Interactable*>(item)) oi->set_ocean(this);
    item->set_global_position(point->global_position());
}

void Ocean::remove_item_from_ocean(Prop* item) {
    // Does not stop at the first match, so every slot naming the item is freed. The item keeps its
    // position.
    for (int i = 0; i < ITEM_SLOTS; ++i) {
        if (ip_item_map_[size_t(i)].get() != item) continue;
        ip_item_map_[size_t(i)].reset();
        if (i < int(interaction_points.size())) interaction_points[size_t(i)]->set_occupied(false);
        if (auto* oi = dynamic_cast<Ocean_Interactable*>(item)) oi->set_ocean(nullptr);
    }
}

Prop* Ocean::item_in_slot(int slot) const {
    return slot >= 0 && slot < ITEM_SLOTS ? ip_item_map_[size_t(slot)].get() : nullptr;
}

int Ocean::slot_of(const Prop* item) const {
    // Without the null test an empty slot would match a null item.
    for (int i = 0; i < ITEM_SLOTS; ++i)
        if (item && ip_item_map_[size_t(i)].get() == item) return i;
    return -1;
}

Ocean* Ocean::holding(const Prop* item) {
    Island* isl = island();
    if (!isl || !item) return nullptr;
    for (eng::Node* n : isl->interactables_node->children())
        if (auto* o = dynamic_cast<Ocean*>(n); o && o->slot_of(item) >= 0) return o;
    return nullptr;
}

void Ocean::_process(double dt) {
    Item::_process(dt);
    // The clock runs from the start because the water is drawn from it; resnapping waits for the
    // loaded save and then happens once every RESNAP_FRAMES frames.
    time_ += dt;
    Island* isl = island();
    if (!isl || !isl->is_load_stage_finished(Island::SAVE_LOADED)) return;
    if (++frame_counter_ < RESNAP_FRAMES) return;
    frame_counter_ = 0;
    resnap();
}

void Ocean::resnap() {
    ++resnaps_;
    for (eng::Node* b : buns->children()) {
        auto* bun = dynamic_cast<eng::Node2D*>(b);
        if (!bun) continue;
        for (Interaction_Point* ip : interaction_points)
            if (ip->get_bun() == b) bun->set_global_position(ip->global_position());
    }
    Island* isl = island();
    for (int i = 0; i < ITEM_SLOTS && i < int(interaction_points.size()); ++i) {
        Prop* item = ip_item_map_[size_t(i)].get();
        // An item that is not interactable just now, or is outside the island's tree, keeps its
        // slot but is not pulled back to it.
        if (!item || !item->is_interactable() || !isl || !isl->is_ancestor_of(item)) continue;
        item->set_global_position(interaction_points[size_t(i)]->global_position());
    }
}

// --- save ----------------------------------------------------------------------------------------

void Ocean::save(IslandSave& savefile, const eng::Value& dict_to_append) {
    eng::Value slots = eng::Value::object();
    Island* isl = island();
    for (int i = 0; i < ITEM_SLOTS; ++i) {
        Prop* item = ip_item_map_[size_t(i)].get();
        // Stays -1 for an empty slot or an item not directly under interactables_node. An item
        // that is the eighth child there is stored as 7.
        int idx = -1;
        if (item && isl && item->parent() == isl->interactables_node) idx = int(item->index());
        slots[std::to_string(i)] = idx;
    }
    eng::Value mine = eng::Value::object();
    mine["ocean_items"] = slots;
    // Copied last, so the caller's keys win over ocean_items.
    if (dict_to_append.is_object())
        for (auto it = dict_to_append.begin(); it != dict_to_append.end(); ++it) mine[it.key()] = it.value();
    Item::save(savefile, mine);
}

void Ocean::load(const eng::Value& savedict) {
    Item::load(savedict);
    if (!savedict.is_object()) return;
    auto it = savedict.find("ocean_items");
    if (it != savedict.end() && it->is_object()) restore_slots(*it);
}

// Takes its value by copy, because the task may still be waiting for the load stage after load has
// returned and savedict is gone.
eng::Task Ocean::restore_slots(eng::Value ocean_items) {
    Island* isl = island();
    if (!isl) co_return;
    if (!isl->is_load_stage_finished(Island::SAVE_LOADED)) co_await isl->wait_for_load(Island::SAVE_LOADED);
    for (auto it = ocean_items.begin(); it != ocean_items.end(); ++it) {
        auto slot = eng::parse_int(it.key());
        // One malformed entry is passed over without stopping the others.
        if (!slot || *slot < 0 || *slot >= ITEM_SLOTS || !it->is_number_integer()) continue;
        int idx = it->get<int>();
        if (idx < 0) continue;
        // Through the saved index: an entry left out at load does not shift the others.
        Prop* item = isl->object_for_saved_index(idx);
        if (!item || !item->is_ocean_item()) {
            eng::log_warning("Ocean: slot " + it.key() + " names no ocean item; it stays free");
            continue;
        }
        add_item_to_ip(item, *slot);
    }
}

// --- look ----------------------------------------------------------------------------------------

void Ocean::_draw(eng::Painter& p) {
    const float w = HALF_WIDTH, h = HALF_HEIGHT;
    const float bob = std::sin(float(time_) * 1.6f) * 3.0f;
    // A sheltered lagoon: a soft foam rim, clear water deepening towards the middle, a rope of
    // floats marking it, ripples and glints that drift.
    p.ellipse({0, 6}, {w + 22, h + 24}, Color(0.1f, 0.32f, 0.48f, 0.18f));
    p.ellipse({0, 0}, {w + 14, h + 14}, Color(1, 1, 1, 0.55f));
    // Painted from the outside in: each smaller ellipse covers the middle of the one before, so
    // the order matters.
    p.ellipse({0, 0}, {w + 4, h + 4}, Color::rgb8(150, 226, 232));
    p.ellipse({0, 0}, {w - 10, h - 12}, Color::rgb8(104, 200, 222));
    p.ellipse({0, 4}, {w - 40, h - 46}, Color::rgb8(78, 176, 210));
    p.ellipse({-8, 10}, {w - 80, h - 100}, Color::rgb8(64, 160, 200));
    for (int i = 0; i < 7; ++i) {
        float ph = float(time_) * 0.9f + float(i) * 1.3f;
        // Swings between 0.05 and 0.65. The seven rows below spread evenly from 60 inside the top
        // edge to 60 inside the bottom one, before the bob.
        float a = 0.35f + 0.3f * std::sin(ph);
        Vec2 at{std::sin(float(i) * 2.3f) * (w - 50), -h + 60 + float(i) * (2 * h - 120) / 6 + bob};
        p.ellipse(at, {18 + 6 * std::sin(ph * 0.7f), 3.5f}, Color(1, 1, 1, a));
    }
    // The rope of floats round the rim.
    const int floats = 22;
    // An even count keeps the two colours alternating where the ring closes: float 21 is pale,
    // float 0 red.
    for (int i = 0; i < floats; ++i) {
        float t = eng::PI * 2 * float(i) / float(floats);
        Vec2 at{std::cos(t) * (w - 2), std::sin(t) * (h - 2) + bob * 0.5f};
        p.circle(at + Vec2{0, 2}, 6.5f, Color(0.1f, 0.25f, 0.35f, 0.25f));
        p.circle(at, 6, i % 2 ? Color::rgb8(255, 250, 244) : Color::rgb8(240, 110, 96));
        p.circle(at + Vec2{-1.5f, -2}, 2, Color(1, 1, 1, 0.7f));
    }
    // Where the slots are: faint rings on the water.
    for (int i = 0; i < ITEM_SLOTS && i < int(interaction_points.size()); ++i) {
        if (interaction_points[size_t(i)]->is_occupied()) continue;
        Vec2 at = interaction_points[size_t(i)]->position();
        // Pulses between 0.13 and 0.37, shifted by slot so that the rings do not beat together.
        float a = 0.25f + 0.12f * std::sin(float(time_) * 2 + float(i));
        p.ellipse(at, {30, 11}, Color(1, 1, 1, a));
        p.ellipse(at, {22, 7}, Color::rgb8(92, 188, 216));
    }
}

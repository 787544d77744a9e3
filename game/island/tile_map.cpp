/*
 * Decides where objects may stand on the island and records which cells they hold. A placement
 * request goes through drag_and_snap, which tests the snapped cell and then its neighbours with
 * allowed_to_move, moves the node and claims its footprint through occupy_tiles. All tests and
 * claims share occupied_tiles_ and get their cells from footprint_cells_at, so a tested cell and a
 * claimed cell agree. Claims are computed from the node's current position: release a node's cells
 * before moving it, and claim them after.
 */
#include "game/island/tile_map.h"

#include "engine/core/log.h"
#include "engine/physics/physics_space.h"
#include "engine/scene/scene_tree.h"
#include "game/island/grid_placeable.h"
#include "game/island/island.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"

Tile_Map::Tile_Map(eng::Vec2 cell_size) : eng::Node2D("Tiles"), grid_(cell_size) {}

void Tile_Map::_ready() {
    eng::Node2D::_ready();
    start();
}

// Waits in two steps, first for an island to exist and then for its saved state, and gives up if
// there is still no island after the signal. Since the first living claim wins, painted cells
// claimed this late do not displace an object that took its cell earlier.
eng::Task Tile_Map::start() {
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->island()) co_await g->island_set;
    Island* island = g->island();
    if (!island) co_return;
    if (!island->is_load_stage_finished(Island::SAVE_LOADED)) co_await island->wait_for_load(Island::SAVE_LOADED);
    claim_painted_cells(island);
}

void Tile_Map::claim_painted_cells(eng::Node* island) {
    for (eng::Cell c : painted_) occupy_tile(island, c);
}

// Null means the node cannot be placed; callers then refuse, or work with an empty footprint. A
// null node gives null without a log entry.
const GridPlaceable* Tile_Map::placeable(const eng::Node2D* node) {
    auto* p = dynamic_cast<const GridPlaceable*>(node);
    if (!p && node) eng::log_error("Tile_Map: " + node->name() + " has no footprint");
    return p;
}

void Tile_Map::occupy_tile(eng::Node* node, eng::Cell cell) {
    auto it = occupied_tiles_.find(cell);
    // First claim wins, but a claim left by an object that no longer exists is no claim.
    if (it != occupied_tiles_.end() && it->second) return;
    occupied_tiles_[cell] = eng::Handle<eng::Node>(node);
}

void Tile_Map::unoccupy_tile(eng::Node* node, eng::Cell cell) {
    auto it = occupied_tiles_.find(cell);
    if (it == occupied_tiles_.end()) return;
    // Another living owner's claim is left alone, so releasing a footprint that overlaps a
    // neighbour cannot free the neighbour's cell. A dead owner's entry goes whoever asks.
    if (it->second.get() == node || !it->second) occupied_tiles_.erase(it);
}

bool Tile_Map::tile_is_occupied(eng::Cell cell) const { return tile_owner(cell) != nullptr; }

eng::Node* Tile_Map::tile_owner(eng::Cell cell) const {
    auto it = occupied_tiles_.find(cell);
    return it == occupied_tiles_.end() ? nullptr : it->second.get();
}

std::vector<eng::Cell> Tile_Map::footprint_cells_at(eng::Node2D* node, eng::Vec2 position) const {
    std::vector<eng::Cell> out;
    const GridPlaceable* p = placeable(node);
    if (!p) return out;
    // The footprint is reported for where the node stands now, so each point is shifted by the
    // distance to the wanted position. With the node at (100, 100) and the target (148, 100), a
    // footprint point at (124, 100) is looked up at (172, 100).
    eng::Vec2 shift = position - node->global_position();
    for (eng::Vec2 q : p->get_tile_global_positions()) out.push_back(grid_.world_to_cell(q + shift));
    return out;
}

// The node's own claims count as blocked too, so an object being moved must give up its cells
// before it is tested near its old place.
std::optional<eng::Cell> Tile_Map::first_blocked_cell(eng::Node2D* node, eng::Vec2 target) const {
    for (eng::Cell c : footprint_cells_at(node, target))
        if (tile_is_occupied(c)) return c;
    return std::nullopt;
}

bool Tile_Map::outside_bounds(eng::Vec2 target) const {
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    // Without an island there are no bounds to break. Otherwise the origin of the target's cell is
    // tested, not the raw point, so all points of one cell get the same answer.
    if (!island) return false;
    return island->is_position_outside_boundaries(grid_.cell_origin(grid_.world_to_cell(target)));
}

eng::Area2D* Tile_Map::is_node_on_ocean(eng::Node2D* node, eng::Vec2 world_position) const {
    if (!tree()) return nullptr;
    for (const eng::PointHit& h : tree()->physics_space().intersect_point(world_position, constants::COLLISION_OCEAN_LAYER)) {
        // An ocean area being placed must not find itself under the point.
        if (h.area == node) continue;
        if (dynamic_cast<OceanArea*>(h.area)) return h.area;
    }
    return nullptr;
}

bool Tile_Map::allowed_to_move(eng::Node2D* node, eng::Vec2 target) const {
    const GridPlaceable* p = placeable(node);
    if (!p || outside_bounds(target)) return false;
    // Over an ocean the answer depends on the object's kind and on whether the ocean is full;
    // claimed cells are not consulted. On land, ocean interactables are refused and the footprint
    // must be free.
    if (eng::Area2D* ocean = is_node_on_ocean(node, target)) {
        if (p->grid_is_collectable() || p->grid_is_npc_area()) return false;
        return p->grid_is_ocean_item() && !dynamic_cast<OceanArea*>(ocean)->is_ocean_full();
    }
    if (p->grid_is_ocean_interactable()) return false;
    return !first_blocked_cell(node, target);
}

bool Tile_Map::allowed_to_move_lenient(eng::Node2D* node, eng::Vec2 target) const {
    const GridPlaceable* p = placeable(node);
    if (!p || outside_bounds(target)) return false;
    if (eng::Area2D* ocean = is_node_on_ocean(node, target))
        return p->grid_is_ocean_item() && !dynamic_cast<OceanArea*>(ocean)->is_ocean_full();
    if (p->grid_is_ocean_interactable()) return false;
    // From here the target is on land. The snapped origin is tried before the neighbours, as in
    // drag_and_snap.
    if (allowed_to_move(node, grid_.cell_origin(grid_.world_to_cell(target)))) return true;
    // The very search drag_and_snap makes, so an accepted drop always finds its place.
    for (eng::Cell c : try_tile_list(grid_.world_to_cell(target)))
        if (allowed_to_move(node, grid_.cell_origin(c))) return true;
    return false;
}

eng::Node* Tile_Map::allowed_to_move_tile_owner(eng::Node2D* node, eng::Vec2 target) const {
    const GridPlaceable* p = placeable(node);
    if (!p || outside_bounds(target)) return nullptr;
    Globals* g = Globals::get();
    eng::Node* island = g ? static_cast<eng::Node*>(g->island()) : nullptr;
    eng::Area2D* ocean = is_node_on_ocean(node, target);
    // An ocean with room has no blocker to name. A full one falls through, so an ocean
    // interactable gets the island as the answer and other objects get the owner of the first
    // blocked cell. Null therefore does not mean that the move is allowed.
    if (ocean && !dynamic_cast<OceanArea*>(ocean)->is_ocean_full()) return nullptr;
    if (p->grid_is_ocean_interactable()) return island;
    if (auto c = first_blocked_cell(node, target)) return tile_owner(*c);
    return nullptr;
}

void Tile_Map::occupy_tiles(eng::Node2D* node) {
    for (eng::Cell c : footprint_cells_at(node, node->global_position())) occupy_tile(node, c);
}

void Tile_Map::unoccupy_tiles(eng::Node2D* node) {
    // Uses the node's present position, so it must run before the node is moved; afterwards it
    // would look at the new cells and leave the old claims standing.
    for (eng::Cell c : footprint_cells_at(node, node->global_position())) unoccupy_tile(node, c);
}

std::vector<eng::Cell> Tile_Map::try_tile_list(eng::Cell cell) {
    // The order is the order of preference and is not sorted by distance: for cell (5, 5) it gives
    // (6, 6), (7, 7), (3, 3), (4, 4), then (6, 5). The cell itself is not in the list, because
    // callers try it first.
    static const eng::Cell offsets[20] = {{1, 1},  {2, 2},   {-2, -2}, {-1, -1}, {1, 0},  {0, 1},  {-1, 0},
                                          {0, -1}, {1, -1},  {-1, 1},  {1, 2},   {2, 1},  {1, -2}, {-2, 1},
                                          {-1, 2}, {2, -1},  {0, 2},   {2, 0},   {-2, 0}, {0, -2}};
    std::vector<eng::Cell> out;
    out.reserve(20);
    for (eng::Cell o : offsets) out.push_back(cell + o);
    return out;
}

bool Tile_Map::drag_and_snap(eng::Node2D* node, eng::Vec2 pos, bool force) {
    const GridPlaceable* p = placeable(node);
    if (!p) return false;
    // A forced placement, or one without a footprint, skips every test and keeps the exact
    // position without snapping. Even when forced, occupy_tile does not take a cell from a living
    // owner.
    if (force || p->get_tile_global_positions().empty()) {
        node->set_global_position(pos);
        occupy_tiles(node);
        return true;
    }
    eng::Vec2 remembered = node->global_position();
    eng::Vec2 origin = grid_.cell_origin(grid_.world_to_cell(pos));
    // The footprint is tested where it will be claimed: at the snapped cell origin.
    if (allowed_to_move(node, origin)) {
        // The move comes before the claim because occupy_tiles reads the node's position.
        node->set_global_position(origin);
        occupy_tiles(node);
        return true;
    }
    for (eng::Cell c : try_tile_list(grid_.world_to_cell(pos))) {
        eng::Vec2 o = grid_.cell_origin(c);
        if (allowed_to_move(node, o)) {
            node->set_global_position(o);
            occupy_tiles(node);
            return true;
        }
    }
    node->set_global_position(remembered);
    return false;
}

bool Tile_Map::drag_and_snap_random(eng::Node2D* node, eng::Vec2 origin, float max_x, float max_y, float margin) {
    Globals* g = Globals::get();
    last_random_attempts = 0;
    for (int i = 0; i < RANDOM_ATTEMPTS; ++i) {
        ++last_random_attempts;
        float x = origin.x, y = origin.y;
        if (g) {
            // The margin narrows the rectangle on both sides: origin 100, max_x 200 and margin 20
            // draw x from -80 to 280. Without globals each attempt uses the origin itself.
            x = float(g->world_rng().randf_range(origin.x - max_x + margin, origin.x + max_x - margin));
            y = float(g->world_rng().randf_range(origin.y - max_y + margin, origin.y + max_y - margin));
        }
        if (drag_and_snap(node, {x, y})) return true;
    }
    return false;
}

/*
 * Holds the island's entries between the live island and the save file, and gives the helpers that
 * build and read such entries. The save methods append to three lists or replace the single island
 * entry, and declare_fields exposes these four containers to the record system through getter and
 * setter lambdas. The type functions at the top serve twice: they are the schema declare_fields
 * hands out and the source of the key names is_known_key tests. A key added there is therefore
 * typed on load and no longer passed on by carry_unknown_keys. Reading goes through to_vec2,
 * to_color, item_of and bun_of, which answer bad input with a default or null.
 */
#include "game/state/island_save.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "game/catalog/bun_resource.h"
#include "game/catalog/item_resource.h"
#include "game/state/globals.h"

using eng::FieldType;
using eng::Value;

namespace {

FieldType vec2_type() { return FieldType::entry({{"x", FieldType::real()}, {"y", FieldType::real()}}); }

FieldType color_type() {
    return FieldType::entry(
        {{"r", FieldType::real()}, {"g", FieldType::real()}, {"b", FieldType::real()}, {"a", FieldType::real()}});
}

// Every key a placed object may write: the base keys of every object, then those of
// structures, the tutorial shop, the ocean, the boombox and the night light.
FieldType placed_entry_type() {
    // The first group holds the keys common to all placed objects, the second those that just some
    // kinds write. Plants are declared with this same type, so a new key for either goes here.
    return FieldType::entry({{"global_position", vec2_type()},
                             {"saved_position", vec2_type()},
                             {"resource", FieldType::ref("Item_Resource")},
                             {"flipped", FieldType::boolean()}},
                            {{"creation_time", FieldType::real()},
                             {"under_construction", FieldType::boolean()},
                             {"force_finish", FieldType::boolean()},
                             {"finished_shop_tutorial", FieldType::boolean()},
                             {"ocean_items", FieldType::dict(FieldType::integer(), true)},
                             {"playing", FieldType::boolean()},
                             {"song_idx", FieldType::integer()},
                             {"rgb_mode", FieldType::boolean()},
                             {"rgb_color", color_type()},
                             {"enabled", FieldType::boolean()}});
}

// All keys stand in the first group: unlike a placed object, a bun entry has no optional part.
FieldType bun_entry_type() {
    return FieldType::entry({{"id", FieldType::integer()},
                             {"interactable_id", FieldType::integer()},
                             {"interactable_idx", FieldType::integer()},
                             {"ip_idx", FieldType::integer()},
                             {"resource", FieldType::ref("Bun_Resource")},
                             {"friendship", FieldType::integer()},
                             {"visits", FieldType::integer()},
                             {"resident", FieldType::boolean()},
                             {"interacted", FieldType::boolean()},
                             {"num_games_played", FieldType::integer()},
                             {"pet", FieldType::boolean()}});
}

// Both keys are in the second, optional group, because the entry may be empty or carry just one of
// them.
FieldType island_entry_type() {
    return FieldType::entry({}, {{"next_bun_spawn_time", FieldType::real()}, {"tutorial_mode", FieldType::boolean()}});
}

Value list_value(const std::vector<Value>& list) {
    // Starting from an explicit array keeps an empty list an empty array; a default-made value
    // would be null.
    Value out = Value::array();
    for (const auto& e : list) out.push_back(e);
    return out;
}

// Clears first, so reading a file replaces the list instead of adding to what was there.
void assign_list(std::vector<Value>& list, const Value& v) {
    list.clear();
    for (const auto& e : v) list.push_back(e);
}

}  // namespace

// island() dereferences the pointer without a test, so every constructor has to fill it.
IslandSave::IslandSave() : island_(std::make_unique<Value>(Value::object())) {}
// A unique_ptr can't be copied, so the copy gets a Value of its own and later changes to one save
// don't show in the other.
IslandSave::IslandSave(const IslandSave& o)
    : eng::Record(o),
      interactables(o.interactables),
      plants(o.plants),
      buns(o.buns),
      island_(std::make_unique<Value>(*o.island_)) {}
// Assigns into the existing Value and leaves the pointer alone, so a reference obtained from
// island() stays valid and shows the new content.
IslandSave& IslandSave::operator=(const IslandSave& o) {
    if (this == &o) return *this;
    eng::Record::operator=(o);
    interactables = o.interactables;
    plants = o.plants;
    buns = o.buns;
    *island_ = *o.island_;
    return *this;
}
IslandSave::~IslandSave() = default;

// The save methods for plants, interactables and buns append, so a rebuild has to start here or
// the entries of the previous save would stay in the lists beside the new ones.
void IslandSave::clear_save() {
    interactables.clear();
    plants.clear();
    buns.clear();
    *island_ = Value::object();
}

void IslandSave::save_plant(const Value& plant_dict) { plants.push_back(plant_dict); }
void IslandSave::save_interactable(const Value& interactable_dict) { interactables.push_back(interactable_dict); }
void IslandSave::save_bun(const Value& bun_dict) { buns.push_back(bun_dict); }
void IslandSave::save_island(const Value& island_dict) { *island_ = island_dict; }

Value IslandSave::vec2(eng::Vec2 v) { return vec2(double(v.x), double(v.y)); }
Value IslandSave::vec2(double x, double y) { return Value{{"x", x}, {"y", y}}; }
namespace {
// A saved real as a float the world can use: infinity stays (a place not taken yet), finite
// numbers beyond any island are held at its edge, and what is no number becomes `fallback`.
float world_float(const Value& v, float fallback) {
    if (!v.is_number()) return fallback;
    double d = v.get<double>();
    // Tested before the clamp: NaN compares false with both bounds and would pass through it.
    if (std::isnan(d)) return fallback;
    // Also has to come before the clamp, which would turn infinity into 1e9 and lose the mark of a
    // place not taken yet.
    if (std::isinf(d)) return d > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return float(std::clamp(d, -1e9, 1e9));
}
}  // namespace

// A missing coordinate gives the default vector, but a wrongly typed one costs just itself: x 5
// with a text for y gives (5, 0).
eng::Vec2 IslandSave::to_vec2(const Value& v) {
    if (!v.is_object() || !v.contains("x") || !v.contains("y")) return {};
    return {world_float(v["x"], 0), world_float(v["y"], 0)};
}
Value IslandSave::color(const eng::Color& c) {
    return Value{{"r", double(c.r)}, {"g", double(c.g)}, {"b", double(c.b)}, {"a", double(c.a)}};
}
// Each part stands alone: a missing or non-numeric one becomes 1 and the rest are clamped to 0..1,
// so r 2 and g 0.5 with no b or a give (1, 0.5, 1, 1).
eng::Color IslandSave::to_color(const Value& v) {
    if (!v.is_object()) return eng::Color::white();
    auto part = [&v](const char* k) { return v.contains(k) ? std::clamp(world_float(v[k], 1), 0.0f, 1.0f) : 1.0f; };
    return {part("r"), part("g"), part("b"), part("a")};
}

// A declared key that new_entry lacks is left out on purpose: its absence is part of the new
// state, and copying the old value would bring back, say, a finished construction.
void IslandSave::carry_unknown_keys(const Value& loaded_entry, Value& new_entry) {
    if (!loaded_entry.is_object() || !new_entry.is_object()) return;
    for (auto it = loaded_entry.begin(); it != loaded_entry.end(); ++it)
        if (!new_entry.contains(it.key()) && !is_known_key(it.key())) new_entry[it.key()] = it.value();
}

bool IslandSave::is_known_key(const std::string& key) {
    // Built once, on the first call, from all three entry kinds together. A bun's key such as
    // "pet" thus counts as known in a plant's entry too.
    static const std::vector<std::string> known = [] {
        std::vector<std::string> k;
        for (const FieldType& t : {placed_entry_type(), bun_entry_type(), island_entry_type()})
            for (const auto& name : t.key_names()) k.push_back(name);
        return k;
    }();
    return std::find(known.begin(), known.end(), key) != known.end();
}

std::shared_ptr<Item_Resource> IslandSave::item_of(const Value& entry) {
    Globals* g = Globals::get();
    auto it = entry.find("resource");
    // find gives end() for a value that isn't an object, so such an entry ends here as well. A
    // real such as 3.0 is refused, not rounded.
    if (!g || it == entry.end() || !it->is_number_integer()) return nullptr;
    auto id64 = it->get<std::int64_t>();
    // Without the range test the cast could wrap: 4294967297 would become 1 and name another
    // record.
    if (id64 < std::numeric_limits<int>::min() || id64 > std::numeric_limits<int>::max()) return nullptr;
    int id = int(id64);
    // The ocean's record is compared first, through its own pointer in Globals, before the general
    // item lookup.
    if (g->OceanResource && g->OceanResource->id == id) return g->OceanResource;
    return g->get_item_resource(id);
}

// Applies the same tests as item_of, then looks among the buns, so the caller must know which kind
// of entry it holds.
std::shared_ptr<Bun_Resource> IslandSave::bun_of(const Value& entry) {
    Globals* g = Globals::get();
    auto it = entry.find("resource");
    if (!g || it == entry.end() || !it->is_number_integer()) return nullptr;
    auto id64 = it->get<std::int64_t>();
    if (id64 < std::numeric_limits<int>::min() || id64 > std::numeric_limits<int>::max()) return nullptr;
    return g->get_bun_resource(int(id64));
}

// Getters copy the content out and setters replace it whole. The names are the keys in the file,
// so renaming one cuts off existing saves.
void IslandSave::declare_fields(eng::RecordFields& f) const {
    using S = IslandSave;
    f.add<S>(
        "interactables", FieldType::list(placed_entry_type()), Value::array(),
        [](const S& s) { return list_value(s.interactables); },
        [](S& s, const Value& v) { assign_list(s.interactables, v); });
    f.add<S>(
        "plants", FieldType::list(placed_entry_type()), Value::array(), [](const S& s) { return list_value(s.plants); },
        [](S& s, const Value& v) { assign_list(s.plants, v); });
    f.add<S>(
        "buns", FieldType::list(bun_entry_type()), Value::array(), [](const S& s) { return list_value(s.buns); },
        [](S& s, const Value& v) { assign_list(s.buns, v); });
    f.add<S>(
        "island", island_entry_type(), Value::object(), [](const S& s) { return *s.island_; },
        [](S& s, const Value& v) { *s.island_ = v; });
}

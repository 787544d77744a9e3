#pragma once
// The island's whole placed state: every placed item, structure and ocean (in the child order
// of the island's interactables), every placed plant, every visiting bun and the island entry
// (the next spawn time, or the tutorial flag). Rebuilt from the live island at each save, read
// once by the island's first load stage.
//
// Entries are dictionaries of decoded values (eng::Value): reals may be infinite, "resource"
// holds the catalogue id (resolve it with item_of / bun_of), positions are {"x", "y"} and
// colours {"r", "g", "b", "a"}. Every key an entry may carry is declared with its type: a
// wrongly typed entry is dropped at load (logged), and keys this version does not know are
// kept in the entry. Whoever rebuilds an entry from a loaded one passes them on
// (carry_unknown_keys), so a newer version's keys survive this one.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/io/record.h"

class Item_Resource;
class Bun_Resource;

class IslandSave : public eng::Record {
public:
    IslandSave();
    IslandSave(const IslandSave& other);
    IslandSave& operator=(const IslandSave& other);
    ~IslandSave() override;

    std::vector<eng::Value> interactables;
    std::vector<eng::Value> plants;
    std::vector<eng::Value> buns;
    // Empty, {"next_bun_spawn_time": t} or {"tutorial_mode": true}.
    const eng::Value& island() const { return *island_; }

    // Empties the three lists and the island entry.
    void clear_save();
    void save_plant(const eng::Value& plant_dict);
    void save_interactable(const eng::Value& interactable_dict);
    void save_bun(const eng::Value& bun_dict);
    // Replaces the island entry.
    void save_island(const eng::Value& island_dict);

    // Value helpers for the entries' positions and colours.
    static eng::Value vec2(eng::Vec2 v);
    static eng::Value vec2(double x, double y);
    static eng::Vec2 to_vec2(const eng::Value& v);
    static eng::Value color(const eng::Color& c);
    static eng::Color to_color(const eng::Value& v);
    // Copies into `new_entry` the keys of `loaded_entry` that no entry type declares.
    static void carry_unknown_keys(const eng::Value& loaded_entry, eng::Value& new_entry);
    static bool is_known_key(const std::string& key);
    // The shared catalogue record an entry's "resource" names; none for an unknown id.
    static std::shared_ptr<Item_Resource> item_of(const eng::Value& entry);
    static std::shared_ptr<Bun_Resource> bun_of(const eng::Value& entry);

    std::string record_type() const override { return "IslandSave"; }
    void declare_fields(eng::RecordFields& fields) const override;

private:
    std::unique_ptr<eng::Value> island_;
};

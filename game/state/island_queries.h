#pragma once
// What the catalogue's rules ask of the island: which objects and plants stand on it. The
// island offers it through Globals (island_queries) while it exists; a dragged object is off
// the island and not counted.

#include <vector>

class IslandQueries {
public:
    virtual ~IslandQueries() = default;
    // An active placed item, structure or ocean with this item id.
    virtual bool has_interactable(int item_id) const = 0;
    // An active placed plant with this item id.
    virtual bool has_plant(int item_id) const = 0;
    // The item ids of every placed item, structure and ocean (one per copy), and of every plant.
    virtual std::vector<int> interactable_ids() const = 0;
    virtual std::vector<int> plant_ids() const = 0;
};

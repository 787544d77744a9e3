/*
 * Looks records up across the catalogue's lists, walking them in the order that decides which
 * record wins a repeated id; the tutorial lists are left out because they share records with the
 * main ones.
 */
#include "game/catalog/catalog.h"

#include "game/catalog/item_resource.h"

std::vector<ItemPtr> Catalog::all_items() const {
    std::vector<ItemPtr> out;
    for (const auto* list : {&items.itemslist, &plants.plantslist, &structures.structureslist,
                             &headwear.headwearlist, &keepsakes.itemslist})
        out.insert(out.end(), list->begin(), list->end());
    if (ocean) out.push_back(ocean);
    return out;
}

ItemPtr Catalog::find(int id) const {
    for (auto& r : all_items())
        if (r->id == id) return r;
    return nullptr;
}

Catalog::Origin Catalog::origin_of(const void* record) const {
    auto it = origins.find(record);
    return it == origins.end() ? Origin{} : it->second;
}

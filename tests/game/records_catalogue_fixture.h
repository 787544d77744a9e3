#pragma once
// The records fixture with catalogue records made on the spot and registered with Globals,
// so that files referring to them by id resolve.

#include <memory>
#include <string>

#include "game/catalog/item_resource.h"
#include "records_fixture.h"

struct CatalogueRecordsFixture : RecordsFixture {
    std::shared_ptr<Item_Resource> item(int id, Item_Resource::Type type = Item_Resource::ITEM,
                                        const std::string& name = {}) {
        auto r = std::make_shared<Item_Resource>();
        r->id = id;
        r->type = type;
        r->name = name.empty() ? "item" + std::to_string(id) : name;
        switch (type) {
            case Item_Resource::PLANT: g().PlantResourceList.push_back(r); break;
            case Item_Resource::STRUCTURE: g().StructureResourceList.push_back(r); break;
            case Item_Resource::HEADWEAR: g().HeadwearResourceList.push_back(r); break;
            default: g().ItemResourceList.push_back(r); break;
        }
        return r;
    }
};

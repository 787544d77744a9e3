#pragma once
// The catalogue record of one item, plant, structure, hat, keepsake or the ocean. Records are
// loaded once and shared: the catalogue lists, inventory slots, shop stock, placed objects and
// saves all hold the same object, so one id has exactly one record. Read-only but for
// `quantity`, the stack count of the inventory slot that holds it.

#include <string>

#include "engine/core/object.h"
#include "engine/core/task.h"
#include "game/catalog/carrot_type.h"
#include "game/catalog/item_art.h"

class ItemSave;
class Item_Resource;

// `bool ok = co_await record.wait_unlocked();` in a coroutine: answers at once when the rule
// can, otherwise waits (on the main thread) until the stage it needs is loaded.
struct UnlockAwaiter {
    const Item_Resource* record;
    bool await_ready() const;
    bool await_suspend(eng::Task::Handle h);
    bool await_resume() const;
};

class Item_Resource : public eng::Object {
public:
    enum Type : int { NONE = 0, ITEM = 1, PLANT = 2, STRUCTURE = 3, HEADWEAR = 4 };

    Item_Resource() = default;
    ~Item_Resource() override = default;

    std::string name;
    std::string scene_path;
    // The icon: how shop cells, inventory cells, popups and placed objects draw it.
    ItemArt art;
    int id = 0;
    int price = 0;
    CarrotType price_type = CarrotType::CARROT;
    Type type = NONE;
    bool seen = false;
    int quantity = 1;
    int default_shop_quantity = 1;
    int num_poses = 0;
    bool allowed_only_once = false;
    bool light = false;
    bool ocean_item = false;

    bool is_plant() const { return type == PLANT; }
    bool is_item() const { return type == ITEM; }
    bool is_structure() const { return type == STRUCTURE; }
    bool is_headwear() const { return type == HEADWEAR; }
    Type get_type() const { return type; }
    CarrotType get_price_type() const { return price_type; }
    int get_buy_price() const { return price; }

    virtual CarrotType get_sell_price_type() const;
    // Half the price, rounded up.
    virtual int get_sell_price() const;
    // The unlock rule, answered now. A rule that reads the achievements answers false until
    // Globals has reached ACHIEVEMENTS; use wait_unlocked() where that can happen.
    virtual bool is_unlocked() const { return true; }
    // True while is_unlocked() cannot give its real answer yet.
    virtual bool is_unlock_pending() const { return false; }
    UnlockAwaiter wait_unlocked() const { return UnlockAwaiter{this}; }

    // The stack count of an inventory slot, to and from its save record.
    void load(const ItemSave& itemsave);
    void save(ItemSave& itemsave) const;

    // The record class as the catalogue data names it.
    virtual const char* class_name() const { return "Item_Resource"; }

    // Translation keys of the displayed name and description: "STRUCT_", "ITEM_", "PLANT_" or
    // "HEADWEAR_" by type, then the name upper-cased with blanks as "_" and apostrophes
    // removed; the description adds "_DESCR".
    std::string get_name_key() const;
    std::string get_description_key() const { return get_name_key() + "_DESCR"; }
    std::string get_display_name() const;
    std::string get_description() const;

    // The upper-cased key form of a name ("Maron's Hard Hat" -> "MARONS_HARD_HAT").
    static std::string key_form(const std::string& text);
    static const char* type_name(Type t);
};

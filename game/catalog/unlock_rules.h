/*
 * Ties catalogue records to what unlocks them through two virtual hooks. The achievement classes
 * only return a key, which the inherited rule looks up; the keepsake classes replace is_unlocked
 * and ask for a bun's rank instead. Keys are plain text compared elsewhere, so a misspelt one
 * still compiles.
 */
#pragma once
// The unlock rule classes the catalogue data names for its records. Each is tiny: an
// achievement to wait for, or a bun that must be a bestie.

#include "game/catalog/headwear_resource.h"
#include "game/catalog/special_item_resource.h"

// Dotty's spawn rule checks the same key, so one achievement both admits that bun and unlocks
// these records.
class BeachItemResource : public Special_Item_Resource {
public:
    const char* class_name() const override { return "BeachItemResource"; }
    const char* unlock_achievement() const override { return "bun_beach"; }
};

// Shares its key with BeachItemResource and Dotty; a renamed achievement has to change in all
// three.
class HibiscusHat : public Headwear_Resource {
public:
    const char* class_name() const override { return "HibiscusHat"; }
    const char* unlock_achievement() const override { return "bun_beach"; }
};

class CozyHouse_Resource : public Special_Item_Resource {
public:
    const char* class_name() const override { return "CozyHouse_Resource"; }
    const char* unlock_achievement() const override { return "cozy_home"; }
};

class GiantCarrot_Resource : public Special_Item_Resource {
public:
    const char* class_name() const override { return "GiantCarrot_Resource"; }
    const char* unlock_achievement() const override { return "bun_tycoon"; }
};

// The key is also the one that lets Mofu visit.
class MushroomTree : public Special_Item_Resource {
public:
    const char* class_name() const override { return "MushroomTree"; }
    const char* unlock_achievement() const override { return "island_rejuvenation"; }
};

class Ocean_Required_Plant : public Special_Item_Resource {
public:
    const char* class_name() const override { return "Ocean_Required_Plant"; }
    const char* unlock_achievement() const override { return "ocean_explorer"; }
};

class Tiara : public Headwear_Resource {
public:
    const char* class_name() const override { return "Tiara"; }
    const char* unlock_achievement() const override { return "track_star"; }
};

// Leaves unlock_achievement null, so is_unlock_pending stays false and only the bun's current rank
// decides.
class BooKeepsake : public Special_Item_Resource {
public:
    // A bun id, looked up with get_bun_resource, not an item id.
    static constexpr int BOO_ID = 27;
    const char* class_name() const override { return "BooKeepsake"; }
    bool is_unlocked() const override { return bun_is_bestie(BOO_ID); }
};

// The two keepsake hats sell for a token carrot whatever they cost.
class MaronKeepsake : public Headwear_Resource {
public:
    static constexpr int MARON_ID = 34;
    const char* class_name() const override { return "MaronKeepsake"; }
    bool is_unlocked() const override { return bun_is_bestie(MARON_ID); }
    // The amount is counted in the type returned below; overriding only one would pair it with the
    // base's value for the other.
    int get_sell_price() const override { return 1; }
    CarrotType get_sell_price_type() const override { return CarrotType::CARROT; }
};

class MugiKeepsake : public Headwear_Resource {
public:
    static constexpr int MUGI_ID = 29;
    const char* class_name() const override { return "MugiKeepsake"; }
    bool is_unlocked() const override { return bun_is_bestie(MUGI_ID); }
    int get_sell_price() const override { return 1; }
    CarrotType get_sell_price_type() const override { return CarrotType::CARROT; }
};

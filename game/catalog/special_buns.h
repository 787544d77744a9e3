#pragma once
// The special buns' rule classes, one per bun of the catalogue that names it. Each carries the
// ids its rule looks for. Presence and counting rules read the island's placed objects and
// plants (Globals' island_queries) and are false while no island exists; the clock rule reads
// the clock service; the achievement rules answer false until the achievements are loaded
// (spawn passes only run after that). Residents come whatever their rule says.

#include <array>

#include "game/catalog/special_bun_resource.h"

class Boo : public Special_Bun_Resource {
public:
    static constexpr int SHRINE_ID = 15;
    const char* class_name() const override { return "Boo"; }
    // The shrine stands and it is night, sunset or sunrise (never with daytime-only on).
    bool can_spawn() const override;
};

class Buttercup : public Special_Bun_Resource {
public:
    static constexpr int BAKERY_ID = 84;
    const char* class_name() const override { return "Buttercup"; }
    bool can_spawn() const override;
};

class Cloud : public Special_Bun_Resource {
public:
    static constexpr int PAGODA_ID = 156;
    static constexpr int SHRINE_ID = 15;
    static constexpr int TORII_ID = 107;
    const char* class_name() const override { return "Cloud"; }
    // The pagoda, the shrine and the torii plant all stand.
    bool can_spawn() const override;
};

class Dotty : public Special_Bun_Resource {
public:
    const char* class_name() const override { return "Dotty"; }
    bool can_spawn() const override;
};

class Ebi : public Special_Bun_Resource {
public:
    static constexpr int SUSHI_SHOP_ID = 120;
    static constexpr int RAMEN_SHOP_ID = 5;
    const char* class_name() const override { return "Ebi"; }
    // Either shop is enough.
    bool can_spawn() const override;
};

class Kinoko : public Special_Bun_Resource {
public:
    static constexpr std::array<int, 5> mushrooms = {28, 55, 56, 86, 62};
    static constexpr int NUM_MUSHROOMS_REQUIRED = 3;
    const char* class_name() const override { return "Kinoko"; }
    // Plants and placed objects of the list together, each copy counted.
    bool can_spawn() const override;
};

class Maron_Resource : public Special_Bun_Resource {
public:
    static constexpr int NUM_BUILDINGS_REQUIRED = 15;
    const char* class_name() const override { return "Maron_Resource"; }
    // Placed structures, finished or under construction.
    bool can_spawn() const override;
};

class Mofu : public Special_Bun_Resource {
public:
    const char* class_name() const override { return "Mofu"; }
    bool can_spawn() const override;
};

class Mugi : public Special_Bun_Resource {
public:
    const char* class_name() const override { return "Mugi"; }
    bool can_spawn() const override;
};

class Nukomi : public Special_Bun_Resource {
public:
    static constexpr int RAMEN_SHOP_ID = 5;
    static constexpr int SUSHI_SHOP_ID = 120;
    const char* class_name() const override { return "Nukomi"; }
    bool can_spawn() const override;
};

class Poppy : public Special_Bun_Resource {
public:
    static constexpr std::array<int, 8> flowers = {26, 27, 68, 70, 45, 111, 147, 175};
    static constexpr int NUM_REQUIRED_FLOWERS = 4;
    const char* class_name() const override { return "Poppy"; }
    // Plants only.
    bool can_spawn() const override;
};

class Toshi : public Special_Bun_Resource {
public:
    static constexpr std::array<int, 10> trees = {21, 23, 24, 29, 31, 32, 36, 86, 155, 172};
    static constexpr int NUM_TREES_REQUIRED = 15;
    const char* class_name() const override { return "Toshi"; }
    // Plants only.
    bool can_spawn() const override;
};

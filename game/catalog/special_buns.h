#pragma once
// The special buns' rule classes, one per bun of the catalogue that names it. Each carries the
// ids its rule looks for. The achievement rules answer false until the achievements are
// loaded; spawn passes only run after that. The presence, counting and clock rules need the
// island's placed-object queries and the clock service: until those exist these buns stay
// away (residents still come, whatever the rule).

#include <array>

#include "game/catalog/special_bun_resource.h"

class Boo : public Special_Bun_Resource {
public:
    static constexpr int SHRINE_ID = 15;
    const char* class_name() const override { return "Boo"; }
    bool can_spawn() const override { return false; }
};

class Buttercup : public Special_Bun_Resource {
public:
    static constexpr int BAKERY_ID = 84;
    const char* class_name() const override { return "Buttercup"; }
    bool can_spawn() const override { return false; }
};

class Cloud : public Special_Bun_Resource {
public:
    static constexpr int PAGODA_ID = 156;
    static constexpr int SHRINE_ID = 15;
    static constexpr int TORII_ID = 107;
    const char* class_name() const override { return "Cloud"; }
    bool can_spawn() const override { return false; }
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
    bool can_spawn() const override { return false; }
};

class Kinoko : public Special_Bun_Resource {
public:
    static constexpr std::array<int, 5> mushrooms = {28, 55, 56, 86, 62};
    static constexpr int NUM_MUSHROOMS_REQUIRED = 3;
    const char* class_name() const override { return "Kinoko"; }
    bool can_spawn() const override { return false; }
};

class Maron_Resource : public Special_Bun_Resource {
public:
    static constexpr int NUM_BUILDINGS_REQUIRED = 15;
    const char* class_name() const override { return "Maron_Resource"; }
    bool can_spawn() const override { return false; }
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
    bool can_spawn() const override { return false; }
};

class Poppy : public Special_Bun_Resource {
public:
    static constexpr std::array<int, 8> flowers = {26, 27, 68, 70, 45, 111, 147, 175};
    static constexpr int NUM_REQUIRED_FLOWERS = 4;
    const char* class_name() const override { return "Poppy"; }
    bool can_spawn() const override { return false; }
};

class Toshi : public Special_Bun_Resource {
public:
    static constexpr std::array<int, 10> trees = {21, 23, 24, 29, 31, 32, 36, 86, 155, 172};
    static constexpr int NUM_TREES_REQUIRED = 15;
    const char* class_name() const override { return "Toshi"; }
    bool can_spawn() const override { return false; }
};

#pragma once
// How a bun is drawn: a sitting rabbit made of shapes in its own fur colours, with an optional
// marking pattern, a fluffy mane and an accessory drawn on its head. Lop ears follow the bun
// record's is_lop. CatalogArt turns this into the bun's portraits.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "game/catalog/item_art.h"

class Bun_Resource;

// The portraits menus and notices ask for (avatar_body, avatar_head, avatar_head_alt,
// avatar_happy, avatar_special).
enum class BunPose { BODY, HEAD, HEAD_ALT, HAPPY, SPECIAL };

class BunArt {
public:
    enum class Pattern { SOLID, DUTCH, SPOTS, POINTS, PATCH };

    eng::Color fur = eng::Color::rgb8(236, 226, 214);
    // Muzzle, chest and the light parts of a pattern.
    eng::Color belly = eng::Color::rgb8(252, 248, 242);
    // The dark parts of a pattern.
    eng::Color marking = eng::Color::rgb8(110, 84, 66);
    eng::Color eyes = eng::Color::rgb8(52, 34, 30);
    eng::Color inner_ear = eng::Color::rgb8(246, 176, 184);
    Pattern pattern = Pattern::SOLID;
    // A ring of tufts around the head (lionheads, very fluffy buns).
    bool fluffy = false;
    // Drawn over the head, in the head's unit box.
    ItemArt accessory;

    // Reads {"fur", "belly", "marking", "eyes", "inner_ear", "pattern", "fluffy", "accessory"};
    // problems are appended as lines starting with "art".
    static BunArt from_json(const nlohmann::json& j, std::vector<std::string>* problems);
};

// A bun's portrait: which bun, in which pose. Empty for an id that no bun has.
struct BunPicture {
    const Bun_Resource* bun = nullptr;
    BunPose pose = BunPose::BODY;
    explicit operator bool() const { return bun != nullptr; }
};

#pragma once
// What the island's living parts look like, read once from data/island/: the pickups lying
// about (collectables.json: carrot, gold and shell pictures, size, touch area, footprint), how
// plants sway, shed leaves and grow carrots (plants.json), and the lamps of objects with a
// light (lamps.json). Problems are logged; what can be read is kept.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/cell_grid.h"
#include "game/catalog/item_art.h"

struct CollectableLooks {
    float size = 60;  // the picture's box, world units, standing on the feet
    eng::Rect2 touch{-32, -58, 64, 62};
    std::vector<eng::Cell> footprint{{-1, -1}};
    std::vector<ItemArt> carrot, gold, shell;
    // Where shells wash up while the island has no beach strips of its own.
    std::vector<eng::Vec2> shell_spots;
};

struct PlantLife {
    bool sway = false;
    bool grow = true;
    std::string leaf_emoji;  // empty: no falling leaves
    eng::Vec2 leaves_at{0, -100};
    eng::Vec2 crown{40, 20};
    std::vector<eng::Vec2> carrot_spots;
};

struct LampLook {
    enum class Kind { LAMP, NIGHT_LIGHT, MOON_JELLYFISH, BOBA_SHOP };
    Kind kind = Kind::LAMP;
    std::optional<eng::Vec2> at;  // none: the middle of the object's picture
    float radius = 110;
    std::optional<eng::Color> color;
    std::optional<float> night_energy;
};

class IslandLifeData {
public:
    // The files under data_dir (read once; later calls return the same table).
    static const IslandLifeData& get(const std::string& data_dir);
    static const IslandLifeData& get();
    // Reads the three texts; each problem is appended as "<file>: ...".
    static IslandLifeData from_json_texts(const std::string& collectables, const std::string& plants,
                                          const std::string& lamps, std::vector<std::string>* problems);

    CollectableLooks collectables;
    // The plant's own life, or the defaults.
    const PlantLife& plant(int item_id) const;
    // The lamp of an object with a light.
    LampLook lamp(int item_id) const;

private:
    std::map<int, PlantLife> plants_;
    PlantLife default_plant_;
    std::map<int, LampLook> lamps_;
    LampLook default_lamp_;
};

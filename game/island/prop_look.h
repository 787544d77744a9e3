#pragma once
// How a placed object stands on the island, read from data/island/objects.json by kind (item,
// plant, structure, ocean) with per-id changes: its picture's size (the origin at its feet), its
// footprint cells, its touch area and its bun seats.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/cell_grid.h"

class Item_Resource;

struct SeatLook {
    eng::Vec2 position;
    bool flip_h = false;
};

struct PropLook {
    eng::Vec2 size{112, 112};
    std::vector<eng::Cell> footprint;
    eng::Rect2 touch{-40, -90, 80, 92};
    std::vector<SeatLook> points;
};

class PropLooks {
public:
    // Loads the file once (later calls return the same table); problems are logged.
    static const PropLooks& get(const std::string& data_dir);
    static const PropLooks& get();

    eng::Vec2 cell_size() const { return cell_size_; }
    PropLook look_for(const Item_Resource& record) const;
    // Reads a table from JSON text; problems are appended as "objects.json: ..." lines.
    static PropLooks from_json_text(const std::string& text, std::vector<std::string>* problems);

private:
    eng::Vec2 cell_size_{48, 48};
    PropLook item_, plant_, structure_, ocean_;
    std::vector<std::pair<int, std::string>> overrides_;  // id -> JSON text of its changes
};

#pragma once
// The island's ground, drawn by the game from the island's data: the sea, soft shallows with
// moving foam, a sand rim, the grass with lighter meadows and small flowers, and the pond.
// While something is being arranged the free cells of the placement grid show faintly.

#include <cstdint>

#include "engine/render/renderer.h"
#include "engine/scene/canvas_item.h"
#include "game/island/island_data.h"

class IslandGround : public eng::Node2D {
public:
    explicit IslandGround(const IslandData& data);
    void _draw(eng::Painter& p) override;
    bool show_grid = false;

    // More land drawn like the island's own (the upper extension and the land joining it),
    // a pond on it, the free cells tufts grow on and the grid shows, and the whole area the
    // ground covers; all before the ground is first drawn.
    void add_land(const std::vector<eng::Vec2>& coast);
    void add_pond(eng::Vec2 centre, eng::Vec2 radii);
    void add_free_cells(const std::vector<eng::Cell>& cells);
    void set_area(const eng::Rect2& area) { area_ = area; }
    const eng::Rect2& area() const { return area_; }
    std::size_t land_count() const { return lands_.size(); }

protected:
    void _process(double dt) override;

private:
    static constexpr float BAKE_SCALE = 0.6f;
    static constexpr float MAX_BAKE_PIXELS = 3.2e6f;
    // The still layers: sea, shallows, foam, sand, grass, meadows, the pond's water.
    void bake(eng::Painter& p) const;
    struct Tuft {
        eng::Vec2 at;
        int kind;
        float size;
    };
    struct Land {
        std::vector<eng::Vec2> coast, sand_edge, shallows_edge;
        eng::Vec2 centre;
    };
    struct Pond {
        eng::Vec2 centre, radii;
    };
    void add_tufts(const std::vector<eng::Cell>& cells, std::uint32_t seed);
    const IslandData& data_;
    std::vector<Land> lands_;
    std::vector<Pond> ponds_;
    std::vector<eng::Cell> free_cells_;
    eng::Rect2 area_;
    std::vector<Tuft> tufts_;
    double time_ = 0;
    eng::TexturePtr baked_;
    bool bake_failed_ = false;
};

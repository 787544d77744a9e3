#pragma once
// The island's ground, drawn by the game from the island's data: the sea, soft shallows with
// moving foam, a sand rim, the grass with lighter meadows and small flowers, and the pond.
// While something is being arranged the free cells of the placement grid show faintly.

#include "engine/render/renderer.h"
#include "engine/scene/canvas_item.h"
#include "game/island/island_data.h"

class IslandGround : public eng::Node2D {
public:
    explicit IslandGround(const IslandData& data);
    void _draw(eng::Painter& p) override;
    bool show_grid = false;

protected:
    void _process(double dt) override;

private:
    static constexpr float BAKE_SCALE = 0.6f;
    // The still layers: sea, shallows, foam, sand, grass, meadows, the pond's water.
    void bake(eng::Painter& p) const;
    struct Tuft {
        eng::Vec2 at;
        int kind;
        float size;
    };
    const IslandData& data_;
    std::vector<eng::Vec2> sand_edge_, shallows_edge_;
    std::vector<Tuft> tufts_;
    eng::Vec2 centre_;
    double time_ = 0;
    eng::TexturePtr baked_;
    bool bake_failed_ = false;
};

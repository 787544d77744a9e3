#pragma once
// The island's ground, drawn by the game from the island's data: the sea, soft shallows with
// moving foam, a sand rim, the grass with lighter meadows and small flowers, and the pond.
// While something is being arranged the free cells of the placement grid show faintly.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/thread.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/scene/canvas_item.h"
#include "game/island/island_data.h"

class IslandGround : public eng::Node2D {
public:
    explicit IslandGround(const IslandData& data);
    ~IslandGround() override;
    void _draw(eng::Painter& p) override;
    bool show_grid = false;
    // True while something opaque hides the ground (the loading screen): its still layers are
    // then baked on a worker from the first draw on and the ground stays undrawn until they
    // are ready, rather than the frame waiting for them. Unset or false: a draw waits.
    std::function<bool()> covered;
    // False: no picture at the first blit's size is made; the painter scales the baked one.
    bool on_screen_copy = true;
    // Runs on the worker before it bakes (tests hold it there).
    std::function<void()> before_bake;
    // The still layers are being baked on the worker.
    bool baking() const { return bake_thread_ && bake_thread_->is_alive(); }
    bool has_on_screen_copy() const { return on_screen_ != nullptr; }
    // Thread id of the last bake (tests: it is not the main thread's).
    std::thread::id baked_on() const { return baked_on_; }

    // More land drawn like the island's own (the upper extension and the land joining it),
    // a pond on it, the free cells tufts grow on and the grid shows, and the whole area the
    // ground covers; all before the ground is first drawn.
    void add_land(const std::vector<eng::Vec2>& coast);
    void add_pond(eng::Vec2 centre, eng::Vec2 radii);
    void add_free_cells(const std::vector<eng::Cell>& cells);
    void set_area(const eng::Rect2& area);
    const eng::Rect2& area() const { return area_; }
    std::size_t land_count() const { return lands_.size(); }

protected:
    void _process(double dt) override;
    void _notification(int what) override;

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
    // On the worker: the still layers, and for the software renderer the same picture at the
    // size it is first blitted at (what the painter's scaled copy would hold), so neither
    // filling nor scaling it falls on the main thread.
    void start_bake(eng::Painter& p);
    // Joins the worker and turns its pictures into textures (main thread).
    void take_bake(eng::Painter& p);
    // Drops a bake started before the ground changed.
    void drop_bake();
    const IslandData& data_;
    std::vector<Land> lands_;
    std::vector<Pond> ponds_;
    std::vector<eng::Cell> free_cells_;
    eng::Rect2 area_;
    std::vector<Tuft> tufts_;
    // Boxes around runs of RUN tufts (and of the shallows' glints, land by land), holding all
    // they draw: most of a large island is off the window, and a run there is skipped whole.
    static constexpr std::size_t RUN = 16;
    void update_runs();
    std::vector<eng::Rect2> tuft_runs_;
    std::vector<std::vector<eng::Rect2>> glint_runs_;
    std::size_t runs_for_tufts_ = 0, runs_for_lands_ = 0;
    double time_ = 0;
    eng::TexturePtr baked_;
    // baked_ at the size it was first blitted at; dropped when that size changes (the painter's
    // own scaled copies take over).
    eng::TexturePtr on_screen_;
    bool bake_failed_ = false;
    std::unique_ptr<eng::Thread> bake_thread_;
    // Written by the worker, read after it is joined.
    eng::Image bake_picture_, bake_on_screen_;
    std::thread::id baked_on_;
};

// The save maker writes a folder the game accepts: the asked numbers of placed objects and
// plants, none on another's cells; the game starts on it headless and its camera pans and zooms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sys/wait.h>

#include "engine/io/files.h"
#include "engine/render/image.h"
#include "game/state/island_save.h"
#include "island_fixture.h"
#include "support/game_process.h"

namespace {

using test_support::run_make_save;

// Share of pixels that differ between two pictures of the same size.
double difference(const eng::Image& a, const eng::Image& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.width() == 0) return 1;
    long differ = 0, total = 0;
    for (int y = 0; y < a.height(); y += 4)
        for (int x = 0; x < a.width(); x += 4) {
            ++total;
            eng::Color ca = a.get_pixel(x, y), cb = b.get_pixel(x, y);
            if (std::abs(ca.r - cb.r) + std::abs(ca.g - cb.g) + std::abs(ca.b - cb.b) > 0.1f) ++differ;
        }
    return double(differ) / double(total);
}

}  // namespace

TEST(SaveMaker, AFolderOf150ObjectsAnd30PlantsThatTheGameAccepts) {
    test_support::TempDir dir;
    std::string user = dir.path() + "user/";
    ASSERT_EQ(run_make_save(user, "--items 140 --structures 10 --plants 30 --seed 3"), 0)
        << eng::read_file(user + "make_save.log").value_or("");
    // The game starts on it and every object stands on cells of its own.
    test_support::GameHarness game(user);
    ASSERT_TRUE(game.run_start());
    Island& island = *game.world().island;
    ASSERT_TRUE(game.run_until([&] { return island.is_load_stage_finished(Island::INITIALIZED); }));
    // The first pass's buns sit down.
    ASSERT_TRUE(game.run_until([&] { return !island.spawn_in_progress(); }));
    EXPECT_EQ(island.get_interactables().size(), 150u);
    EXPECT_EQ(island.get_plants().size(), 30u);
    std::map<std::pair<int, int>, Prop*> claimed;
    int structures = 0, flipped = 0;
    std::vector<eng::Node*> all = island.get_interactables();
    for (eng::Node* n : island.get_plants()) all.push_back(n);
    for (eng::Node* n : all) {
        auto* p = dynamic_cast<Prop*>(n);
        ASSERT_TRUE(p);
        structures += p->is_structure();
        flipped += p->is_flipped();
        for (eng::Cell c : island.tiles->footprint_cells_at(p, p->global_position())) {
            auto [it, fresh] = claimed.emplace(std::make_pair(c.x, c.y), p);
            EXPECT_TRUE(fresh) << p->prop_name << " and " << it->second->prop_name << " share a cell";
            EXPECT_EQ(island.tiles->tile_owner(c), p);
            EXPECT_FALSE(island.is_position_outside_boundaries(p->global_position()));
        }
    }
    EXPECT_EQ(structures, 10);
    EXPECT_GT(flipped, 0);
    EXPECT_LT(flipped, 180);
    if (auto* s = dynamic_cast<Structure*>(island.get_interactables()[0])) EXPECT_TRUE(s->is_structure_ready());
    EXPECT_GT(island.max_occupancy, 140);
    // The first pass has seated its buns; every other seat is free.
    EXPECT_EQ(island.free_spots, island.max_occupancy - int(island.get_buns_on_island().size()));
}

TEST(SaveMaker, TheGameStartsOnItAndTheCameraPansAndZooms) {
    test_support::TempDir dir;
    ASSERT_EQ(run_make_save(dir.path() + "user/", "--items 140 --structures 10 --plants 30"), 0);
    auto run = test_support::run_game_script(dir.path(), "island_camera.txt");
    ASSERT_EQ(run.exit_code, 0) << run.log;
    eng::Image start = eng::Image::load_png(dir.path() + "island_start.png");
    eng::Image far = eng::Image::load_png(dir.path() + "island_far.png");
    eng::Image panned = eng::Image::load_png(dir.path() + "island_panned.png");
    eng::Image near = eng::Image::load_png(dir.path() + "island_near.png");
    ASSERT_EQ(start.width(), 1280);
    EXPECT_GT(difference(start, far), 0.3);
    EXPECT_GT(difference(far, panned), 0.3);
    EXPECT_GT(difference(panned, near), 0.3);
}

// The real program, headless, on a save from the save maker: a cottage taken from the
// inventory and placed is built with the builder and the countdown, a pass seats buns at it,
// and it stands built with them after a restart (tests/scripts/construction.txt).
#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "engine/render/image.h"
#include "game/buns/bun.h"
#include "game/interactables/interaction_point.h"
#include "game/interactables/structure.h"
#include "game/state/inventory_resource.h"
#include "island_fixture.h"
#include "support/game_process.h"
#include "support/image_diff.h"

TEST(ConstructionScriptedRun, ACottageFromTheInventoryIsBuiltWithTheBuilderAndTheCountdown) {
    test_support::TempDir dir;
    const std::string user = dir.path() + "user/";
    ASSERT_EQ(test_support::run_make_save(user, "--items 2 --structures 0 --plants 12 --give 41"), 0)
        << eng::read_file(user + "make_save.log").value_or("");
    auto run = test_support::run_game_script(dir.path(), "construction.txt");
    ASSERT_EQ(run.exit_code, 0) << run.log;
    eng::Image site = eng::Image::load_png(dir.path() + "construction_site.png");
    eng::Image built = eng::Image::load_png(dir.path() + "construction_built.png");
    ASSERT_EQ(site.width(), 1280);
    ASSERT_EQ(built.width(), 1280);
    EXPECT_EQ(eng::Image::load_png(dir.path() + "construction_buns.png").width(), 1280);
    // The site and the building differ where they stand.
    EXPECT_GT(test_support::sampled_pixels_differing(site, built), 300);
    // The next start finds the cottage built and no longer in the inventory.
    test_support::GameHarness game(user);
    ASSERT_TRUE(game.run_start());
    Island& island = *game.world().island;
    ASSERT_TRUE(game.run_until([&] { return island.is_load_stage_finished(Island::INITIALIZED); }));
    int cottages = 0;
    for (eng::Node* n : island.get_interactables())
        if (auto* s = dynamic_cast<Structure*>(n); s && s->id == 41 && s->is_structure_ready()) ++cottages;
    EXPECT_GE(cottages, 1);
    // The pass after it stood seated buns at its seats (the island's only free ones but two
    // items'), and they are still there.
    int at_cottage = 0;
    for (Bun* b : island.get_buns_on_island()) {
        Interaction_Point* ip = b->interaction_point.get();
        if (ip && ip->parent_interactable && ip->parent_interactable->id == 41) ++at_cottage;
    }
    EXPECT_GE(at_cottage, 1);
    EXPECT_FALSE(game.g().inventory->has_item(41));
}

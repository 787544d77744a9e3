// The special buns' spawn rules over a hand-made island and a hand-set clock: presence,
// counting (copies count twice, plants and objects kept apart where the rule says so), the
// night-only bun and the daytime-only setting, and the achievement rules.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "catalog_fixture.h"
#include "game/catalog/bun_data.h"
#include "game/catalog/special_buns.h"
#include "game/state/island_queries.h"
#include "game/state/settings.h"
#include "game/state/time.h"

namespace {

// An island made of two id lists.
struct FakeIsland : IslandQueries {
    // Repeated ids stand for several copies of one thing. The has_ queries only tell whether an id
    // is there, while the id lists hand the copies on for counting.
    std::vector<int> objects, plants;
    bool has_interactable(int id) const override {
        return std::find(objects.begin(), objects.end(), id) != objects.end();
    }
    bool has_plant(int id) const override { return std::find(plants.begin(), plants.end(), id) != plants.end(); }
    std::vector<int> interactable_ids() const override { return objects; }
    std::vector<int> plant_ids() const override { return plants; }
};

class SpecialBunRules : public catalog_test::CatalogFixture {
protected:
    // The base set-up runs first because the lines after it write to globals. The achievement
    // callback reads earned at the time of the call, so a test can change the set later and the
    // next can_spawn sees it.
    void SetUp() override {
        CatalogFixture::SetUp();
        time = std::make_unique<Time>(clock);
        settings = std::make_shared<Settings>();
        globals->set_settings(settings);
        globals->set_load_stage(Globals::ACHIEVEMENTS);
        globals->achievements_has = [this](const std::string& id) { return earned.count(id) > 0; };
        // globals gets the address of a member of this fixture, so a test changes the island
        // simply by assigning to its lists.
        globals->island_queries = &island;
        at_hour(10);
    }
    // Undoes the set-up in reverse: the pointer to island is cleared and the Time built on clock
    // is destroyed before the base fixture takes down its own state.
    void TearDown() override {
        globals->island_queries = nullptr;
        time.reset();
        CatalogFixture::TearDown();
    }
    // Only the hour varies. The day stays fixed, so nothing in these tests depends on today's
    // date.
    void at_hour(int h) { clock.set_local(2026, 5, 1, h, 0, 0); }
    // The catalogue's bun that uses this rule class.
    const Bun_Resource& bun(const char* rule) {
        for (auto& b : globals->get_bun_resource_list())
            if (std::string(b->class_name()) == rule) return *b;
        ADD_FAILURE() << "no bun uses " << rule;
        static Bun_Resource none;
        return none;
    }
    // n placed structures from the catalogue (the shop building left out), cycling.
    std::vector<int> structures(int n) {
        std::vector<int> ids, out;
        for (auto& s : globals->StructureResourceList) ids.push_back(s->id);
        // Wraps round when n exceeds the number of structures: with ten ids, structures(15)
        // repeats the first five. The list must not be empty when n is above zero.
        for (int i = 0; i < n; ++i) out.push_back(ids[std::size_t(i) % ids.size()]);
        return out;
    }

    FakeIsland island;
    std::set<std::string> earned;
    std::unique_ptr<Time> time;
    std::shared_ptr<Settings> settings;
};

TEST_F(SpecialBunRules, PresenceRules) {
    struct Case {
        const char* name;
        const char* rule;
        std::vector<int> objects, plants;
        bool comes;
    };
    // Several rows put a right id in the wrong list, such as 84 among the plants or 107 among the
    // objects, to prove that a rule reads the list it is meant to.
    const Case cases[] = {
        {"bakery placed", "Buttercup", {84}, {}, true},
        {"no bakery", "Buttercup", {5}, {}, false},
        {"bakery only as a plant id does not count", "Buttercup", {}, {84}, false},
        {"pagoda, shrine and torii", "Cloud", {156, 15}, {107}, true},
        {"torii removed", "Cloud", {156, 15}, {}, false},
        {"torii as a placed object is no plant", "Cloud", {156, 15, 107}, {}, false},
        {"ramen shop alone brings Ebi", "Ebi", {5}, {}, true},
        {"sushi shop alone brings Ebi", "Ebi", {120}, {}, true},
        {"ramen shop alone brings Nukomi", "Nukomi", {5}, {}, true},
        {"sushi shop alone brings Nukomi", "Nukomi", {120}, {}, true},
        {"neither shop", "Nukomi", {84}, {}, false},
    };
    for (const Case& c : cases) {
        // Both lists are replaced for each case, so nothing is left over from the one before.
        island.objects = c.objects;
        island.plants = c.plants;
        EXPECT_EQ(bun(c.rule).can_spawn(), c.comes) << c.name;
    }
}

TEST_F(SpecialBunRules, CountingRulesAtTheirThresholds) {
    struct Case {
        const char* name;
        const char* rule;
        std::vector<int> objects, plants;
        bool comes;
    };
    // Ten different ids, then 21 and 23 twice more each, which makes fourteen.
    const std::vector<int> fourteen_trees = {21, 23, 24, 29, 31, 32, 36, 86, 155, 172, 21, 21, 23, 23};
    std::vector<int> fifteen_trees = fourteen_trees;
    // A second 172 brings the total to fifteen with still only ten different ids, so the rule can
    // hold only if copies are counted.
    fifteen_trees.push_back(172);
    // The rows sit just below and exactly at each threshold. Kinoko adds up both lists, so two
    // objects and one plant make three. Poppy needs four plants and accepts 26, 27, 27, 68, though
    // only three ids differ.
    const Case cases[] = {
        {"two stools and a mushroom tree", "Kinoko", {28, 28}, {86}, true},
        {"two stools alone", "Kinoko", {28, 28}, {}, false},
        {"three mushroom plants", "Kinoko", {}, {55, 56, 55}, true},
        {"three flowers", "Poppy", {}, {26, 27, 68}, false},
        {"four flowers, one rose twice", "Poppy", {}, {26, 27, 27, 68}, true},
        {"flowers as placed objects do not count", "Poppy", {26, 27, 68, 70}, {}, false},
        {"fourteen trees", "Toshi", {}, fourteen_trees, false},
        {"fifteen trees", "Toshi", {}, fifteen_trees, true},
        {"fifteen tree ids placed as objects", "Toshi", fifteen_trees, {}, false},
        {"fourteen structures", "Maron_Resource", structures(14), {}, false},
        {"fifteen structures, copies counted", "Maron_Resource", structures(15), {}, true},
        {"fifteen items are no structures", "Maron_Resource", std::vector<int>(15, 39), {}, false},
    };
    for (const Case& c : cases) {
        island.objects = c.objects;
        island.plants = c.plants;
        EXPECT_EQ(bun(c.rule).can_spawn(), c.comes) << c.name;
    }
}

TEST_F(SpecialBunRules, TheShrineBunComesFromSunsetToSunriseAndNeverUnderDaytimeOnly) {
    island.objects = {Boo::SHRINE_ID};
    for (int h = 0; h < 24; ++h) {
        at_hour(h);
        // The span crosses midnight, hence the "or": hours 17 to 23 and 0 to 6 count. The edges
        // are 16 no, 17 yes, 6 yes, 7 no.
        const bool night_side = h >= 17 || h < 7;
        EXPECT_EQ(bun("Boo").can_spawn(), night_side) << "hour " << h;
    }
    // The shrine is still placed and the hours below all passed in the loop above, so the setting
    // alone must keep the bun away.
    settings->set_daytime_only(true);
    for (int h : {0, 3, 17, 19, 23}) {
        at_hour(h);
        EXPECT_FALSE(bun("Boo").can_spawn()) << "daytime-only, hour " << h;
    }
    // The setting is lifted and the hour put at night again, leaving the absent shrine as the only
    // reason for the refusal.
    settings->set_daytime_only(false);
    at_hour(22);
    island.objects = {};
    EXPECT_FALSE(bun("Boo").can_spawn()) << "night without the shrine";
}

TEST_F(SpecialBunRules, WithoutAnIslandNoPlaceRuleHolds) {
    globals->island_queries = nullptr;
    // A night hour, so that Boo is refused for want of an island and not because of the clock.
    at_hour(22);
    for (const char* rule : {"Boo", "Buttercup", "Cloud", "Ebi", "Kinoko", "Maron_Resource", "Nukomi", "Poppy", "Toshi"})
        EXPECT_FALSE(bun(rule).can_spawn()) << rule;
}

TEST_F(SpecialBunRules, AchievementRules) {
    EXPECT_FALSE(bun("Dotty").can_spawn());
    EXPECT_FALSE(bun("Mofu").can_spawn());
    EXPECT_FALSE(bun("Mugi").can_spawn());
    // The three achievements are granted together, so this shows that the rules open but not which
    // id belongs to which bun. The island stays empty throughout, so these rules need nothing
    // placed.
    earned = {"bun_beach", "island_rejuvenation", "bun_tycoon"};
    EXPECT_TRUE(bun("Dotty").can_spawn());
    EXPECT_TRUE(bun("Mofu").can_spawn());
    EXPECT_TRUE(bun("Mugi").can_spawn());
}

TEST_F(SpecialBunRules, OrdinaryBunsAlwaysMayCome) {
    globals->island_queries = nullptr;
    int ordinary = 0;
    for (auto& b : globals->get_bun_resource_list()) {
        // The exact name check leaves out the buns with a rule class of their own.
        if (std::string(b->class_name()) != "Bun_Resource") continue;
        ++ordinary;
        EXPECT_TRUE(b->can_spawn()) << b->name;
    }
    // Guards against a loop that matched no bun and so checked nothing.
    EXPECT_GT(ordinary, 20);
}

}  // namespace

// The island record: every entry kind through its file (infinity, positions, colours, the
// ocean's slots, references), the operations that fill it, and wrongly typed entries.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/io/record.h"
#include "game/state/island_save.h"
#include "records_catalogue_fixture.h"

namespace {

using eng::Value;

struct IslandSaveTest : CatalogueRecordsFixture {};

TEST_F(IslandSaveTest, EveryEntryKindComesBackExactlyAndResolvesToTheSharedRecords) {
    auto shop = item(20, Item_Resource::STRUCTURE, "Shop");
    auto light = item(62, Item_Resource::ITEM, "Night Light");
    IslandSave save;
    Value ocean{{"0", -1}, {"1", 2}, {"2", -1}, {"3", -1}};
    save.save_interactable(Value{{"global_position", IslandSave::vec2(12.5, -40)},
                                 {"saved_position", IslandSave::vec2(INFINITY, INFINITY)},
                                 {"resource", shop->id},
                                 {"flipped", true},
                                 {"creation_time", INFINITY},
                                 {"under_construction", false},
                                 {"force_finish", true},
                                 {"finished_shop_tutorial", true},
                                 {"ocean_items", ocean}});
    save.save_interactable(Value{{"global_position", IslandSave::vec2(1, 2)},
                                 {"saved_position", IslandSave::vec2(1, 2)},
                                 {"resource", light->id},
                                 {"flipped", false},
                                 {"rgb_mode", true},
                                 {"rgb_color", IslandSave::color(eng::Color(0.25f, 0.5f, 1, 1))},
                                 {"enabled", false},
                                 {"playing", true},
                                 {"song_idx", -1}});
    save.save_plant(Value{{"global_position", IslandSave::vec2(3, 4)},
                          {"saved_position", IslandSave::vec2(3, 4)},
                          {"resource", light->id},
                          {"flipped", false}});
    save.save_bun(Value{{"id", 4}, {"interactable_id", shop->id}, {"interactable_idx", 0}, {"ip_idx", 1},
                        {"resource", 4}, {"friendship", 60}, {"visits", 3}, {"resident", false},
                        {"interacted", true}, {"num_games_played", 2}, {"pet", true}});
    save.save_island(Value{{"next_bun_spawn_time", 1.76e9}});

    IslandSave back;
    eng::RecordError err;
    ASSERT_TRUE(eng::record_from_text(back, eng::record_to_text(save), "Island.res", &err)) << err.message();
    // The same entries (keys come back in their declared order).
    EXPECT_EQ(nlohmann::json::parse(eng::record_to_text(back)), nlohmann::json::parse(eng::record_to_text(save)));
    ASSERT_EQ(back.interactables.size(), 2u);
    EXPECT_EQ(IslandSave::item_of(back.interactables[0]), shop);
    EXPECT_TRUE(std::isinf(IslandSave::to_vec2(back.interactables[0]["saved_position"]).x));
    EXPECT_TRUE(std::isinf(back.interactables[0]["creation_time"].get<double>()));
    EXPECT_EQ(back.interactables[0]["ocean_items"], ocean);
    EXPECT_EQ(IslandSave::to_color(back.interactables[1]["rgb_color"]), eng::Color(0.25f, 0.5f, 1, 1));
    EXPECT_EQ(back.plants.size(), 1u);
    EXPECT_EQ(back.buns[0]["ip_idx"], 1);
    EXPECT_EQ(back.island()["next_bun_spawn_time"].get<double>(), 1.76e9);

    back.clear_save();
    EXPECT_TRUE(back.interactables.empty() && back.plants.empty() && back.buns.empty() && back.island().empty());
}

TEST_F(IslandSaveTest, AWronglyTypedEntryIsAFailedLoadThatLeavesTheRecord) {
    const char* bad[] = {
        R"({"interactables": [{"global_position": {"x": 1, "y": 2}, "resource": 20, "flipped": false}]})",
        R"({"buns": [{"id": "four"}]})",
        R"({"island": {"tutorial_mode": 1}})",
        R"({"plants": [{"global_position": [1, 2], "saved_position": {"x": 1, "y": 2}, "resource": 3, "flipped": false}]})",
    };
    for (const char* fields : bad) {
        SCOPED_TRACE(fields);
        IslandSave save;
        save.save_island(Value{{"tutorial_mode", true}});
        eng::RecordError err;
        std::string text = std::string(R"({"record": "IslandSave", "fields": )") + fields + "}";
        EXPECT_FALSE(eng::record_from_text(save, text, "Island.res", &err));
        EXPECT_NE(err.message().find("Island.res"), std::string::npos);
        EXPECT_EQ(save.island(), (Value{{"tutorial_mode", true}}));
    }
}

}  // namespace

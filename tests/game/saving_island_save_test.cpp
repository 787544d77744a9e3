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

// Fills an IslandSave through its save methods, turns it into record text and reads that text into
// a second record, which is then compared with what went in. One test sends well-formed entries
// through, one swaps a single field of a valid file for a damaged one, and one follows a key the
// record does not know through a read and a rebuild. The tests share nothing but the catalogue
// fixture, which makes the items that stored ids resolve to.
struct IslandSaveTest : CatalogueRecordsFixture {};

TEST_F(IslandSaveTest, EveryEntryKindComesBackExactlyAndResolvesToTheSharedRecords) {
    auto shop = item(20, Item_Resource::STRUCTURE, "Shop");
    auto light = item(62, Item_Resource::ITEM, "Night Light");
    IslandSave save;
    Value ocean{{"0", -1}, {"1", 2}, {"2", -1}, {"3", -1}};
    // JSON has no number for infinity, so saved_position and creation_time survive only if the
    // record's text spells them some other way. The finite position beside them must come through
    // the same entry unchanged.
    save.save_interactable(Value{{"global_position", IslandSave::vec2(12.5, -40)},
                                 {"saved_position", IslandSave::vec2(INFINITY, INFINITY)},
                                 {"resource", shop->id},
                                 {"flipped", true},
                                 {"creation_time", INFINITY},
                                 {"under_construction", false},
                                 {"force_finish", true},
                                 {"finished_shop_tutorial", true},
                                 {"ocean_items", ocean}});
    // Carries other optional keys than the first entry, since entries of one list need not have
    // the same set. The colour parts 0.25, 0.5 and 1 are exact in binary, so the equality check on
    // them needs no tolerance.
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
    // Later lines index into back, so a failed read has to end the test here. Success alone does
    // not prove that each entry was kept, which is why the two texts are compared next.
    ASSERT_TRUE(eng::record_from_text(back, eng::record_to_text(save), "Island.res", &err)) << err.message();
    // The same entries (keys come back in their declared order).
    EXPECT_EQ(nlohmann::json::parse(eng::record_to_text(back)), nlohmann::json::parse(eng::record_to_text(save)));
    ASSERT_EQ(back.interactables.size(), 2u);
    // Compares pointers, so item_of must find the very record made above; another item with the
    // same id and name would fail.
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

// A wrong entry is dropped (the island entry takes its default), named with its reason; the
// entries beside it and the other lists read as written.
TEST_F(IslandSaveTest, AWronglyTypedEntryIsDroppedAndTheRestIsKept) {
    const std::string good_plant =
        R"({"global_position": {"x": 1, "y": 2}, "saved_position": {"x": 1, "y": 2}, "resource": 3, "flipped": false})";
    // The last character has to stay the closing brace: a case below cuts it off to append one
    // more key.
    const std::string good_bun =
        R"({"id": 4, "interactable_id": 20, "interactable_idx": 0, "ip_idx": 1, "resource": 4, "friendship": 60,
            "visits": 3, "resident": false, "interacted": true, "num_games_played": 2, "pet": true})";
    // fields replaces a top-level field of the valid file, named must occur in the first problem
    // reported, and the counts are what is left after the read. With island_kept false the island
    // entry is expected to be an empty object.
    struct Case {
        std::string fields;
        const char* named;
        std::size_t plants, buns;
        bool island_kept;
    };
    // The last case repeats friendship within one bun: the parser keeps the later value,
    // 99999999999, which is above the 32-bit limit of 2147483647. That bun is alone in its list,
    // so 0 remain, while the "four" case has a good bun after the bad one and keeps 1.
    const Case cases[] = {
        {R"("interactables": [{"global_position": {"x": 1, "y": 2}, "resource": 20, "flipped": false}])",
         "field \"interactables\"[0][\"saved_position\"]: missing", 1, 1, true},
        {R"("buns": [{"id": "four"}, )" + good_bun + "]", "field \"buns\"[0][\"id\"]", 1, 1, true},
        {R"("island": {"tutorial_mode": 1})", "field \"island\"[\"tutorial_mode\"]", 1, 1, false},
        {R"("plants": [{"global_position": [1, 2], "saved_position": {"x": 1, "y": 2}, "resource": 3, "flipped": false}, )" +
             good_plant + "]",
         "field \"plants\"[0][\"global_position\"]", 1, 1, true},
        {R"("buns": [)" + good_bun.substr(0, good_bun.size() - 1) + R"(, "friendship": 99999999999}])",
         "field \"buns\"[0][\"friendship\"]", 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        auto file = nlohmann::ordered_json::parse(R"({"record": "IslandSave", "fields": {"interactables": [],
            "plants": [)" + good_plant + R"(], "buns": [)" + good_bun + R"(], "island": {"next_bun_spawn_time": 5}}})");
        auto bad = nlohmann::ordered_json::parse("{" + c.fields + "}");
        // Assignment replaces the whole list instead of adding to it, so the one plant or bun
        // expected afterwards is the good neighbour inside the case, not the one from the valid
        // file.
        for (auto it = bad.begin(); it != bad.end(); ++it) file["fields"][it.key()] = it.value();
        IslandSave save;
        eng::RecordError err;
        // A wrong entry must not fail the read: the result is still true and the entry is reported
        // through err.problems.
        ASSERT_TRUE(eng::record_from_text(save, file.dump(), "Island.res", &err)) << err.message();
        ASSERT_FALSE(err.problems.empty());
        EXPECT_NE(err.problems[0].find(c.named), std::string::npos) << err.problems[0];
        EXPECT_EQ(save.plants.size(), c.plants);
        EXPECT_EQ(save.buns.size(), c.buns);
        Value island = c.island_kept ? Value{{"next_bun_spawn_time", 5.0}} : Value::object();
        EXPECT_EQ(save.island(), island);
    }
}

TEST_F(IslandSaveTest, KeysOfANewerVersionStayInTheirEntryAndCanBeCarriedOn) {
    IslandSave save;
    save.save_plant(Value{{"global_position", IslandSave::vec2(1, 2)},
                          {"saved_position", IslandSave::vec2(1, 2)},
                          {"resource", 3},
                          {"flipped", false},
                          {"bloom", {{"petals", 5}}}});
    IslandSave back;
    eng::RecordError err;
    ASSERT_TRUE(eng::record_from_text(back, eng::record_to_text(save), "Island.res", &err)) << err.message();
    ASSERT_EQ(back.plants.size(), 1u);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(back.plants[0]["bloom"], (Value{{"petals", 5}}));
    // An entry rebuilt from the live plant gets them back; the keys it writes itself win.
    Value rebuilt{{"global_position", IslandSave::vec2(7, 7)}, {"resource", 3}};
    // Only bloom is copied here: the old (1, 2) does not replace (7, 7), and saved_position stays
    // out although the old entry has it and the rebuilt one does not.
    IslandSave::carry_unknown_keys(back.plants[0], rebuilt);
    EXPECT_EQ(rebuilt["bloom"], (Value{{"petals", 5}}));
    EXPECT_EQ(rebuilt["global_position"], IslandSave::vec2(7, 7));
    EXPECT_FALSE(rebuilt.contains("saved_position"));  // known keys are the rebuilder's to write
}

}  // namespace

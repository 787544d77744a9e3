// The shipped catalogue passes the data check and can stock every shop category; a broken
// copy fails it with messages that name the file and the entry; pictures draw in the
// records' own colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/i18n/translation.h"
#include "engine/io/files.h"
#include "engine/render_fixture.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/catalog_art.h"
#include "game/catalog/catalog_loader.h"
#include "game/catalog/item_resource.h"
#include "game/catalog/special_bun_resource.h"
#include "support/game_harness.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The loader calls this with a translation key. A key whose lookup comes back empty counts as
// having no English text.
bool has_english(const std::string& key) { return !eng::Translations::get().lookup(key, "en").empty(); }

// Puts one problem on each line for failure messages, and lets a test search the whole report for
// part of a line.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l + "\n";
    return out;
}

// Needs the whole line to match. Where a message ends in text the test does not pin down, the
// tests search the joined report instead.
bool has_line(const Catalog& cat, const std::string& line) {
    return std::find(cat.problems.begin(), cat.problems.end(), line) != cat.problems.end();
}

class ShippedCatalog : public ::testing::Test {
protected:
    // Runs once for the suite, so the tests share one catalogue and must only read it. The
    // translations have to be loaded first, because has_english is consulted during the load.
    // Logging to stdout is off just for that time.
    static void SetUpTestSuite() {
        eng::log_set_stdout(false);
        test_support::load_game_translations();
        cat = new Catalog(CatalogLoader::load(find_data_dir(), has_english));
        eng::log_set_stdout(true);
    }
    static void TearDownTestSuite() {
        delete cat;
        cat = nullptr;
    }
    static Catalog* cat;
};
Catalog* ShippedCatalog::cat = nullptr;

TEST_F(ShippedCatalog, PassesTheDataCheck) { EXPECT_TRUE(cat->ok()) << joined(cat->problems); }

TEST_F(ShippedCatalog, EveryShopCategoryCanOfferNineOnAFreshGame) {
    // No achievements and no besties yet: only the plain rules hold.
    auto offerable = [](const std::vector<ItemPtr>& list, bool skip_once) {
        // With skip_once set, a record that may be owned only once is not counted even if it is
        // unlocked, which models a player who has bought them all.
        return std::count_if(list.begin(), list.end(), [skip_once](const ItemPtr& r) {
            return r->is_unlocked() && !(skip_once && r->allowed_only_once);
        });
    };
    EXPECT_GE(offerable(cat->items.itemslist, false), 9);
    EXPECT_GE(offerable(cat->plants.plantslist, false), 9);
    // Even once the player owns every structure that is allowed only once.
    EXPECT_GE(offerable(cat->structures.structureslist, true), 9);
    EXPECT_GE(offerable(cat->headwear.headwearlist, false), 9);

    EXPECT_GE(cat->items.itemslist.size(), 20u);
    EXPECT_GE(cat->plants.plantslist.size(), 20u);
    // An exact count, unlike its neighbours: adding or removing a structure means changing this
    // number too.
    EXPECT_EQ(cat->structures.structureslist.size(), 20u);
    EXPECT_GE(cat->headwear.headwearlist.size(), 12u);
    // Compares the two sizes only; it does not check which keepsake belongs to which bun.
    EXPECT_EQ(cat->keepsakes.itemslist.size(), cat->buns.bun_resource_list.size()) << "one keepsake per bun";
}

TEST_F(ShippedCatalog, CarriesBothCurrenciesAndTheMarks) {
    auto all = cat->all_items();
    // Takes any predicate, so each line below states only its own condition. The list holds every
    // kind of item together, so the minimums apply to the catalogue as a whole.
    auto count = [&all](auto pred) { return std::count_if(all.begin(), all.end(), pred); };
    EXPECT_GT(count([](const ItemPtr& r) { return r->price_type == CarrotType::GOLD_CARROT; }), 10);
    EXPECT_GT(count([](const ItemPtr& r) { return r->price_type == CarrotType::CARROT && r->price >= 250; }), 5);
    EXPECT_GE(count([](const ItemPtr& r) { return r->allowed_only_once; }), 2);
    EXPECT_GE(count([](const ItemPtr& r) { return r->light; }), 5);
    EXPECT_GE(count([](const ItemPtr& r) { return r->ocean_item; }), 3);
    EXPECT_TRUE(std::all_of(all.begin(), all.end(), [](const ItemPtr& r) { return !r->art.empty(); }));
}

TEST_F(ShippedCatalog, SpecialBunsAreTheOnesTheGameNames) {
    auto& buns = cat->buns.bun_resource_list;
    // Must stop the test when it fails, because index 34 below needs at least 35 entries.
    ASSERT_GE(buns.size(), 35u);
    EXPECT_STREQ(buns[27]->class_name(), "Boo");
    EXPECT_STREQ(buns[29]->class_name(), "Mugi");
    EXPECT_STREQ(buns[34]->class_name(), "Maron_Resource");
    int special = 0;
    // Adds 1 for each bun whose record derives from Special_Bun_Resource, and 0 for the rest.
    for (auto& b : buns) special += dynamic_cast<const Special_Bun_Resource*>(b.get()) != nullptr;
    EXPECT_EQ(special, 12);
    // The list position doubles as the bun's id, since the catalogue requires ids to run from 0 in
    // order.
    for (int id : {21, 22, 23}) EXPECT_TRUE(dynamic_cast<const Special_Bun_Resource*>(buns[id].get())) << id;
}

// --- a broken copy ------------------------------------------------------------------------------

class BrokenCatalog : public ::testing::Test {
protected:
    // Each test gets its own copy of the shipped files in a temporary directory, so it may damage
    // them freely. The copy keeps the "catalog" folder name because the loader is given the
    // directory above it.
    void SetUp() override {
        fs::copy(find_data_dir() + "catalog", dir.path() + "catalog", fs::copy_options::recursive);
    }
    // The file must exist and hold valid JSON: the read result is dereferenced unchecked, and
    // parse throws on bad text.
    json read(const std::string& file) {
        return json::parse(*eng::read_file(dir.path() + "catalog/" + file));
    }
    // A fatal assertion can only be used in a function returning void. When it fails it leaves
    // this helper, not the test that called it.
    void write(const std::string& file, const json& j) { ASSERT_TRUE(eng::write_file_atomic(dir.path() + "catalog/" + file, j.dump(2))); }

    test_support::TempDir dir;
};

TEST_F(BrokenCatalog, EveryProblemNamesTheFileAndTheEntry) {
    json items = read("items.json");
    // This is a copy, so the first item stays as it was. The new id and name keep the unknown key
    // as the fault under test, not a clash with the original.
    json prize = items["itemslist"][0];
    prize["id"] = 42;
    prize["name"] = "Prize Box";
    prize["prize"] = 5;
    items["itemslist"].push_back(prize);
    // Copied from the first item again and not from prize, so it does not carry the extra key.
    json fancy = items["itemslist"][0];
    fancy["id"] = 43;
    fancy["name"] = "Fancy Box";
    fancy["class"] = "Fancy_Resource";
    items["itemslist"].push_back(fancy);
    write("items.json", items);

    json plants = read("plants.json");
    // One edit causes two problems: id 39 now clashes with the item that has it, and id 21, which
    // this plant gave up, is no longer defined anywhere.
    plants["plantslist"][0]["id"] = 39;
    write("plants.json", plants);

    json buns = read("buns.json");
    // The braces make a JSON array with the single element 777, an id that no record has.
    buns["bun_resource_list"][0]["favorites"] = {777};
    // The entry at index 5 must have id 5. The report names the bun by the id it found, 50, and
    // states the one it expected.
    buns["bun_resource_list"][5]["id"] = 50;
    write("buns.json", buns);

    // The text breaks off after the key, so the file fails in the parser before any record is
    // looked at.
    std::ofstream(dir.path() + "catalog/tutorial_plants.json") << "{ \"list\": ";

    // The lambda stands in for the translations and denies a single key, so no translation files
    // have to be loaded or damaged.
    Catalog cat = CatalogLoader::load(dir.path(), [](const std::string& key) { return key != "ITEM_BALL_DESCR"; });
    EXPECT_FALSE(cat.ok());
    const std::string all = joined(cat.problems);
    EXPECT_TRUE(has_line(cat, "data/catalog/items.json: item 42: unknown key \"prize\"")) << all;
    EXPECT_TRUE(has_line(cat, "data/catalog/items.json: item 43: unknown class \"Fancy_Resource\"")) << all;
    EXPECT_TRUE(has_line(cat, "data/catalog/plants.json: plant 39: id 39 is already used by item 39 \"Ball\" in "
                              "data/catalog/items.json"))
        << all;
    EXPECT_TRUE(has_line(cat, "data/catalog/buns.json: bun 0: favourite 777 is used but never defined")) << all;
    EXPECT_TRUE(has_line(cat, "data/catalog/buns.json: bun 50: bun ids run from 0 in catalogue order: this entry "
                              "must have id 5"))
        << all;
    EXPECT_TRUE(has_line(cat, "data/catalog/items.json: item 39: no English text for \"ITEM_BALL_DESCR\" in "
                              "data/translations/"))
        << all;
    // Searched as part of the report, because only the start of this message is fixed here.
    EXPECT_NE(all.find("data/catalog/tutorial_plants.json: is not valid JSON"), std::string::npos) << all;
    // The plant whose id 21 was taken over is gone: the tree list needs it.
    EXPECT_NE(all.find("id 21 (a tree) is used by the game but never defined"), std::string::npos) << all;

    // Loading went on past every problem.
    EXPECT_GE(cat.items.itemslist.size(), 40u);
    // The bun with the wrong id and the one with the unknown favourite are reported without the
    // list shrinking below its usual minimum.
    EXPECT_GE(cat.buns.bun_resource_list.size(), 35u);
    EXPECT_TRUE(cat.tutorial_plants.plantslist.empty());
}

TEST_F(BrokenCatalog, AMissingFileIsReportedAndTheRestLoads) {
    fs::remove(dir.path() + "catalog/headwear.json");
    Catalog cat = CatalogLoader::load(dir.path());
    // Stops here on an empty list, since front() below needs at least one problem.
    ASSERT_FALSE(cat.problems.empty());
    // rfind with position 0 tries only the start of the string, so this checks that the first
    // problem begins with the given text.
    EXPECT_EQ(cat.problems.front().rfind("data/catalog/headwear.json: cannot be read", 0), 0u) << joined(cat.problems);
    EXPECT_TRUE(cat.headwear.headwearlist.empty());
    EXPECT_FALSE(cat.items.itemslist.empty());
}

TEST_F(BrokenCatalog, BadArtKindsAndMissingPoseObjectsAreCaught) {
    json hats = read("headwear.json");
    hats["headwearlist"][0]["class"] = "Item_Resource";
    // A list of pairs that each begin with a string becomes a JSON object, here one with the
    // single key "shape".
    hats["headwearlist"][1]["art"] = {{"shape", "hexagon"}};
    hats["headwearlist"][2]["art"] = {{"emoji", "🎩"}, {"tint", "pink"}};
    write("headwear.json", hats);
    json items = read("items.json");
    auto& list = items["itemslist"];
    // remove_if moves the kept records forward and erase cuts off the rest. Nothing in items.json
    // refers to id 6 by position; the game's own list of bun poses is what misses it.
    list.erase(std::remove_if(list.begin(), list.end(), [](const json& e) { return e["id"] == 6; }), list.end());
    write("items.json", items);
    Catalog cat = CatalogLoader::load(dir.path());
    const std::string all = joined(cat.problems);
    // Messages name a hat by its id and not by its place in the list, so the ids are read from the
    // records instead of being written out here.
    int a = hats["headwearlist"][0]["id"], b = hats["headwearlist"][1]["id"], c = hats["headwearlist"][2]["id"];
    EXPECT_TRUE(has_line(cat, "data/catalog/headwear.json: hat " + std::to_string(a) +
                                  ": a hat needs a hat class (Headwear_Resource or a hat rule)"))
        << all;
    EXPECT_TRUE(has_line(cat, "data/catalog/headwear.json: hat " + std::to_string(b) + ": art: unknown shape \"hexagon\""))
        << all;
    EXPECT_TRUE(has_line(cat, "data/catalog/headwear.json: hat " + std::to_string(c) +
                                  ": art: \"tint\" must be a colour \"#rrggbb\" or \"#rrggbbaa\""))
        << all;
    // No file name comes after "data/catalog" here, as an id that is defined nowhere belongs to no
    // file.
    EXPECT_TRUE(has_line(cat, "data/catalog: id 6 (a bun pose) is used by the game but never defined")) << all;
}

// --- pictures -----------------------------------------------------------------------------------

class CatalogPictures : public eng::test::RenderFixture {};

TEST_F(CatalogPictures, BunsAreDrawnInTheirFurAndShapesInTheirColours) {
    Bun_Resource grey;
    grey.art.fur = eng::Color::rgb8(167, 167, 173);
    // Box 100 px square at (0, 10): the body's flank sits at unit (0.2, 0.2).
    CatalogArt::draw_bun(*painter, grey, BunPose::BODY, eng::Rect2(0, 10, 100, 100));
    Item_Resource pond;
    ArtLayer water;
    water.kind = ArtLayer::Kind::ELLIPSE;
    water.color = eng::Color::rgb8(95, 182, 220);
    water.size = {0.45f, 0.3f};
    pond.art.layers.push_back(water);
    // The second box lies to the right of the first, so both pictures fit in one frame. Its
    // middle, (150, 60), is inside the ellipse.
    CatalogArt::draw_item(*painter, pond, eng::Rect2(100, 10, 100, 100));
    eng::Image img = renderer.read_pixels();
    EXPECT_TRUE(eng::test::near_rgb(img, 70, 80, {167, 167, 173, 255}));
    EXPECT_TRUE(eng::test::near_rgb(img, 150, 60, {95, 182, 220, 255}));
    // Mirrored, the other flank is fur.
    renderer.begin_frame(eng::Color::black());
    // The frame was started again on black, so fur from the first drawing cannot satisfy the
    // check. Mirroring turns the x offset from +20 to -20, which moves the sample from 70 to 30.
    CatalogArt::draw_bun(*painter, grey, BunPose::BODY, eng::Rect2(0, 10, 100, 100), true);
    img = renderer.read_pixels();
    EXPECT_TRUE(eng::test::near_rgb(img, 30, 80, {167, 167, 173, 255}));
}

TEST_F(CatalogPictures, EmojiIconsDrawSomething) {
    // Without a colour emoji font there is nothing to measure, so the test is skipped and not
    // failed.
    if (!fonts.has_emoji_font()) GTEST_SKIP() << "no colour emoji font";
    Item_Resource bed;
    ArtLayer emoji;
    emoji.emoji = "🛏️";
    bed.art.layers.push_back(emoji);
    CatalogArt::draw_item(*painter, bed, eng::Rect2(0, 0, 120, 120));
    eng::Image img = renderer.read_pixels();
    int lit = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 120; ++x) {
            auto c = eng::test::rgba_at(img, x, y);
            // Counts a pixel as lit when its three channels sum to more than 60, which leaves out
            // black and very dark ones.
            lit += (c.r + c.g + c.b) > 60;
        }
    // The box holds 120 * 120 = 14400 pixels, so a little over a tenth must be lit. This shows
    // that something was drawn, not that it is the right picture.
    EXPECT_GT(lit, 1500);
}

}  // namespace

// The cloud-save document and the saved-games flow in the running game: a state saved as a
// snapshot comes back whole on another computer through the desktop's list, a damaged or
// crafted document is refused whole and changes no file, an import that fails part-way (or
// loses the power) leaves the old save folder, and the restore never hangs start-up.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <tuple>

#include "engine/core/deferred.h"
#include "engine/io/record.h"
#include "engine/platform/local_games_service.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/item_resource.h"
#include "game/interactables/item.h"
#include "game/island/island.h"
#include "game/island/prop.h"
#include "game/state/cloud_save_document.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/state/save_folder_swap.h"
#include "game/state/wallet.h"
#include "game/ui/long_notification.h"
#include "game/ui/saved_games_list.h"
#include "game/ui/ui.h"
#include "engine/render/image.h"
#include "saving_fixture.h"
#include "support/game_process.h"

using eng::Value;

namespace {

// Holds the desktop service, so that it outlives the game that uses it.
struct LocalHolder {
    // Members are built in the order they are declared, and the service is given this clock, so
    // the clock has to stay above it.
    eng::ManualClock service_clock{1.77e9};
    eng::LocalGamesService service;
    explicit LocalHolder(const std::string& dir) : service(dir, service_clock) {}
};

// The order of the bases matters. The recorder and the service come before GameHarness, so they
// exist when its constructor takes their addresses, and they are destroyed after it. As plain
// members they would be built too late and gone too early.
class LocalGame : private saving_test::RecordingAnalyticsHolder, public LocalHolder, public test_support::GameHarness {
public:
    LocalGame(const std::string& user_dir, const std::string& snapshots)
        : LocalHolder(snapshots), GameHarness(user_dir, true, "en_GB", &recording, 1234, &service) {}
    saving_test::RecordingAnalytics& analytics() { return recording; }
};

// A games service that answers only when the test says so.
class ScriptedGames : public eng::GamesService {
public:
    // The test sets this by hand. It is kept apart from the sign-in answer, so a test can also
    // send a success while the service still says that nobody is signed in.
    bool signed_in = false;
    // Calls are only counted. A test reads these to see whether the game asked again, opened the
    // list or took it down.
    int sign_ins = 0, lists = 0, hides = 0;
    struct Save {
        std::string name, data, description;
    };
    std::vector<Save> saves;
    bool is_signed_in() const override { return signed_in; }
    // Nothing is answered here: the game stays waiting until the test emits sign_in_success
    // itself.
    void sign_in() override { ++sign_ins; }
    void sign_out() override { signed_in = false; }
    void show_saved_games(const std::string&, bool, bool, int) override { ++lists; }
    void hide_saved_games() override { ++hides; }
    // Keeps what the game hands over, in order, so a test can compare the count and read the
    // newest with back(). No success signal is sent.
    void save_snapshot(const std::string& name, const std::string& data, const std::string& description) override {
        saves.push_back({name, data, description});
    }
};

// Holds the service in a base class for the same reason as LocalHolder: the harness needs its
// address while it is being built.
struct ScriptedHolder {
    ScriptedGames games;
};

class ScriptedGame : private saving_test::RecordingAnalyticsHolder, public ScriptedHolder, public test_support::GameHarness {
public:
    explicit ScriptedGame(const std::string& user_dir)
        : GameHarness(user_dir, true, "en_GB", &recording, 1234, &games) {}
    saving_test::RecordingAnalytics& analytics() { return recording; }
    bool finished() { return world().loading_screen->finished(); }
};

using Folder = std::map<std::string, std::string>;

// Maps each file's path inside the folder to its text. Comparing two such maps then finds a
// changed, missing or extra file in one step, which is how the tests below show that a folder was
// left untouched.
Folder folder_of(const std::string& dir) {
    Folder out;
    for (const auto& f : saving_test::files_under(dir)) out[f] = saving_test::read_text(dir + f);
    return out;
}

// The swap works with three folders beside the save folder. Whatever is found under one of these
// names, be it a file or a folder, means that a swap was not cleared up.
bool leftovers(const std::string& user_dir) {
    SaveFolderSwap s(user_dir);
    return eng::path_kind(s.incoming_dir()) != eng::PathKind::NOTHING ||
           eng::path_kind(s.ready_dir()) != eng::PathKind::NOTHING ||
           eng::path_kind(s.replaced_dir()) != eng::PathKind::NOTHING;
}

// Takes its own copy, so the caller's document keeps the key.
Value without(Value v, const char* key) {
    v.erase(key);
    return v;
}

struct CloudSave : ::testing::Test {
    // Two computers and the snapshot folder they share; the only thing that passes from the first
    // to the second is what lies in the third.
    test_support::TempDir first, second, cloud;
    void SetUp() override { eng::log_set_stdout(false); }
    void TearDown() override { eng::log_set_stdout(true); }
    std::string snapshots() const { return cloud.path() + "CloudSaves/"; }
    // Not known until a game with the catalogue runs on the second computer. The crafted case
    // captures this object and reads the field when it is applied, so the table can be written
    // before the value is set.
    int plant_id = 0;

    // A player's island on the first computer: stacks in slots 3 and 10 of the items list, a
    // bun with a hat, carrots and a tip, a placed item and a plant, a faster camera.
    struct Sent {
        // The document is kept beside the ids it was made with, since they come from the catalogue
        // and a test should not assume their numbers.
        Value document;
        int first_item = 0, second_item = 0, hat = 0;
    };
    // Plays on the first computer and returns the exported document. The game is a local and is
    // gone on return, so a later game in the test does not share its state. Without to_cloud only
    // the document is made; snapshot_dir replaces the shared folder when it is given.
    Sent play_and_save(bool to_cloud = true, const std::string& snapshot_dir = {}) {
        saving_test::plant_settings(first.path());
        Sent out;
        LocalGame a(first.path(), snapshot_dir.empty() ? snapshots() : snapshot_dir);
        EXPECT_TRUE(a.run_start());
        Globals& g = a.g();
        auto one = g.ItemResourceList.at(0), two = g.ItemResourceList.at(1);
        one->quantity = 4;
        two->quantity = 2;
        // The gaps are deliberate: slots 3 and 10 have to come back as slots 0 and 1, which tells
        // a kept order from kept positions.
        g.inventory->items[3] = one;
        g.inventory->items[10] = two;
        out.first_item = one->id;
        out.second_item = two->id;
        g.wallet->add_carrots(1234, Wallet::CarrotType::CARROT);
        g.wallet->add_carrots(56, Wallet::CarrotType::GOLD_CARROT);
        g.wallet->add_tip(3, one->id, Wallet::CarrotType::CARROT, 12);
        out.hat = g.HeadwearResourceList.at(0)->id;
        auto bun = g.get_bun_resource(5);
        bun->set_friendship_points(130);
        bun->resident = true;
        bun->add_headwear(out.hat);
        g.settings()->set_camera_speed(1.75);
        Island* island = a.world().island;
        auto* item = new Item("Ball");
        item->init_prop(one);
        EXPECT_TRUE(island->add_item_to_island(item, {96, 48}, -1.0f));
        auto* plant = new Prop("Plant");
        plant->init_prop(g.PlantResourceList.at(0));
        EXPECT_TRUE(island->add_item_to_island(plant, {-300, 200}));
        // Exported after the last change to the state, so the document holds all that the tests
        // compare with later.
        out.document = g.create_save_dict();
        if (!to_cloud) return out;
        bool saved = false;
        // Connected before save_to_cloud is called, so a success sent at once is not missed. The
        // lambda refers to a local, which is still alive while run_until waits for it.
        a.service.game_saved_success.connect([&saved]() { saved = true; });
        g.save_to_cloud();
        EXPECT_TRUE(a.run_until([&saved] { return saved; }));
        EXPECT_TRUE(a.analytics().errors().empty());
        return out;
    }
};

TEST_F(CloudSave, AStateSavedAsASnapshotComesBackWholeOnAComputerWithNoSave) {
    Sent sent = play_and_save();
    std::string why;
    const Value& doc = sent.document;
    // Slot positions are not carried, only the order.
    EXPECT_EQ(doc["inventory"]["items"],
              (Value{{std::to_string(sent.first_item), 4}, {std::to_string(sent.second_item), 2}}));
    EXPECT_EQ(doc["buns"]["buns"]["5"]["headwear"], Value::array({sent.hat}));
    // The list is searched instead of reading a fixed index, so other objects on the island do not
    // disturb the check. Both the record id and the position must match in the same entry.
    bool ball = false;
    for (const auto& e : doc["island"]["interactables"])
        ball = ball || (e["resource"] == sent.first_item && e["global_position"] == Value::array({96.0, 48.0}));
    EXPECT_TRUE(ball);
    // These settings belong to the computer and not to the player's progress, so a document must
    // not carry them to another one.
    for (const char* key : {"cloud_save", "signed_in", "language", "analytics"})
        EXPECT_FALSE(doc["settings"].contains(key)) << key;

    saving_test::plant_settings(second.path());
    LocalGame b(second.path(), snapshots());
    // With no save on this computer the start stops and shows the list. Waiting for it gives the
    // test the point at which a player would choose.
    ASSERT_TRUE(b.run_until([] { return SavedGamesList::current() != nullptr; }));
    Globals& g = b.g();
    EXPECT_EQ(g.load_stage(), Globals::CLOUD_REQUEST_SHOW_SNAPSHOTS);
    // Before the island has restored its saved state an export has no island and is refused.
    Value early = g.create_save_dict();
    // The export itself succeeds, but with an empty island. Validation is what keeps such a
    // half-started state from being used as a save, so the reason is checked word for word.
    EXPECT_TRUE(early["island"].empty());
    EXPECT_FALSE(g.validate_save_dict(early, &why));
    EXPECT_EQ(why, "island: empty");

    // The newest first: the timer may have saved too while the first computer started.
    SavedGamesList* list = SavedGamesList::current();
    ASSERT_GE(list->rows().size(), 1u);
    list->_on_restore_pressed(list->rows()[0].name);
    ASSERT_TRUE(b.run_start());
    EXPECT_EQ(SavedGamesList::current(), nullptr);
    ASSERT_TRUE(g.save_timestamp.has_value());
    // Asserted before the slots are used, because an empty slot is a null pointer and the next
    // lines read through it.
    ASSERT_TRUE(g.inventory->items[0] && g.inventory->items[1]);
    EXPECT_EQ(g.inventory->items[0]->id, sent.first_item);
    EXPECT_EQ(g.inventory->items[0]->quantity, 4);
    EXPECT_EQ(g.inventory->items[1]->id, sent.second_item);
    EXPECT_EQ(g.inventory->items[1]->quantity, 2);
    EXPECT_EQ(g.inventory->items[2], nullptr);

    // Exporting again lets the two computers be compared in the same form, section by section,
    // after the values have passed through the snapshot, the save files and the loaded game.
    Value back = g.create_save_dict();
    EXPECT_EQ(back["inventory"], doc["inventory"]);
    // A pass during the start may add tips of its own (the start's frames are game minutes).
    EXPECT_EQ(back["wallet"]["carrots"], doc["wallet"]["carrots"]);
    EXPECT_EQ(back["wallet"]["gold_carrots"], doc["wallet"]["gold_carrots"]);
    const Value& tips = doc["wallet"]["tip_jar"];
    // The jar may have grown since, so the old tips must form its beginning, in the same order;
    // the lengths need not be equal.
    ASSERT_GE(back["wallet"]["tip_jar"].size(), tips.size());
    for (std::size_t i = 0; i < tips.size(); ++i) EXPECT_EQ(back["wallet"]["tip_jar"][i], tips[i]);
    // The version is taken out of both sides, as the restored settings carry that of the running
    // game; the next line checks this on its own.
    EXPECT_EQ(without(back["settings"], "version_string"), without(doc["settings"], "version_string"));
    EXPECT_EQ(back["settings"]["version_string"], Globals::version_string);
    EXPECT_EQ(back["island"]["interactables"], doc["island"]["interactables"]);
    EXPECT_EQ(back["island"]["plants"], doc["island"]["plants"]);
    const Value& bun = back["buns"]["buns"]["5"];
    EXPECT_EQ(bun["headwear"], Value::array({sent.hat}));
    EXPECT_EQ(bun["friendship_points"], 130);
    EXPECT_EQ(bun["resident"], true);
    // The fields a document does not carry are this computer's.
    EXPECT_TRUE(g.settings()->cloud_save());
    EXPECT_TRUE(g.settings()->signed_in);
    EXPECT_TRUE(b.analytics().errors().empty());
}

// A document as it comes back from the service: every number a real, and a night light.
TEST_F(CloudSave, NumbersComeBackAsTheGameKeepsThemAndANightLightKeepsItsColour) {
    Sent sent = play_and_save();
    Value doc = sent.document;
    // Whole numbers are turned into reals on purpose. The import has to accept 130.0 or 4.0 and
    // give back whole numbers, while a true fraction such as 2.5 is refused in the test below.
    doc["buns"]["buns"]["5"]["headwear"] = Value::array({double(sent.hat)});
    doc["buns"]["buns"]["5"]["friendship_points"] = 130.0;
    doc["wallet"]["carrots"] = 2034.0;
    doc["inventory"]["items"][std::to_string(sent.first_item)] = 4.0;
    // A placed object already in the document serves as the pattern, so the entry has all the
    // other fields an object needs and only the id, position and colour are replaced.
    Value light = doc["island"]["interactables"][0];
    light["resource"] = 60.0;  // the night light
    light["global_position"] = Value::array({-40.0, 16.0});
    light["rgb_color"] = Value::array({1, 0.5, 0, 1});
    doc["island"]["interactables"].push_back(light);
    const std::size_t placed = doc["island"]["interactables"].size();

    saving_test::plant_settings(second.path());
    LocalGame b(second.path(), snapshots());
    ASSERT_TRUE(b.run_until([] { return SavedGamesList::current() != nullptr; }));
    Globals& g = b.g();
    std::string why;
    // Imports directly while the game is still waiting at the list, so the files can be read back
    // before a loaded island has had a chance to save over them.
    ASSERT_TRUE(g.import_save_dict(doc, &why)) << why;
    EXPECT_EQ(g.get_bun_resource(5)->headwear, std::vector<int>{sent.hat});
    IslandSave island;
    eng::RecordError err;
    ASSERT_TRUE(eng::read_record_file(island, g.island_save_path(), &err)) << err.message();
    ASSERT_EQ(island.interactables.size(), placed);
    // The light was added last and the import keeps the order of the objects, so it is the last
    // entry here too.
    const Value& lamp = island.interactables.back();
    EXPECT_EQ(IslandSave::to_color(lamp["rgb_color"]), eng::Color(1, 0.5f, 0, 1));
    EXPECT_EQ(IslandSave::to_vec2(lamp["global_position"]), eng::Vec2(-40, 16));
    Wallet wallet;
    ASSERT_TRUE(eng::read_record_file(wallet, g.wallet_save_path(), &err)) << err.message();
    EXPECT_EQ(wallet.carrots(), 2034);
    // Nothing else the old folder held was lost: the settings are the document's, the time
    // stamp is new.
    EXPECT_TRUE(eng::file_exists(g.timestamp_path()));
    EXPECT_FALSE(eng::file_exists(g.post_tutorial_path()));
}

TEST_F(CloudSave, ACraftedOrDamagedDocumentIsRefusedWholeAndChangesNoFile) {
    Sent sent = play_and_save();
    const Value& good = sent.document;
    std::string item = std::to_string(sent.first_item);
    // One member past the limit of 48. The expected message speaks of the count, so the limit has
    // to be reported whichever of the ids 1 to 49 the catalogue knows.
    Value many = Value::object();
    for (int i = 1; i <= 49; ++i) many[std::to_string(i)] = 1;
    Value favourites = Value::array();
    for (int i = 0; i < 49; ++i) favourites.push_back(sent.first_item);
    // Each craft changes one thing in a copy of the good document, so the refusal can have no
    // other cause. The text expected is a part of the message and usually gives the path to the
    // value.
    struct Case {
        const char* name;
        std::function<void(Value&)> craft;
        const char* why;
    };
    // Positions in the messages count from zero: the good document holds two stacks, so a third
    // one is reported as inventory.items[2]. The table also tries both a wrong kind of value and a
    // wrong size, since these are refused for different reasons.
    const std::vector<Case> cases = {
        {"empty settings", [](Value& d) { d["settings"] = Value::object(); }, "settings: empty"},
        {"no buns", [](Value& d) { d.erase("buns"); }, "buns: missing"},
        {"null wallet", [](Value& d) { d["wallet"] = nullptr; }, "wallet: empty"},
        {"no time stamp", [](Value& d) { d.erase("save_timestamp"); }, "save_timestamp: missing"},
        {"carrots as text", [](Value& d) { d["wallet"]["carrots"] = "100"; }, "wallet.carrots: not a number"},
        {"a half carrot", [](Value& d) { d["wallet"]["carrots"] = 2.5; }, "wallet.carrots: not a whole number"},
        {"negative carrots", [](Value& d) { d["wallet"]["carrots"] = -5; }, "wallet.carrots: out of range"},
        {"huge carrots", [](Value& d) { d["wallet"]["carrots"] = 1e300; }, "wallet.carrots: out of range"},
        {"carrots past 32 bits", [](Value& d) { d["wallet"]["carrots"] = 3000000000LL; }, "wallet.carrots: out of range"},
        {"huge friendship", [](Value& d) { d["buns"]["buns"]["5"]["friendship_points"] = 1e9; },
         "buns.buns[5].friendship_points: out of range"},
        {"menu side as a number", [](Value& d) { d["settings"]["right_menu_bar"] = 1; },
         "settings.right_menu_bar: not true or false"},
        {"loud music", [](Value& d) { d["settings"]["bgm_volume"] = 7; }, "settings.bgm_volume: out of range"},
        {"an unknown item", [](Value& d) { d["inventory"]["items"]["999999"] = 1; },
         "inventory.items[2]: no item of the catalogue has this id"},
        {"a plant among the items",
         [this](Value& d) { d["inventory"]["items"][std::to_string(plant_id)] = 1; },
         "inventory.items[2]: an item of another kind"},
        {"49 items", [many](Value& d) { d["inventory"]["items"] = many; }, "inventory.items: more than 48 members"},
        {"49 seen favourites", [favourites](Value& d) { d["buns"]["buns"]["5"]["seen_favorites"] = favourites; },
         "buns.buns[5].seen_favorites: more than 48 members"},
        {"an unknown bun", [](Value& d) { d["buns"]["buns"]["424242"] = d["buns"]["buns"]["5"]; }, "no bun of the catalogue"},
        {"an unknown placed item", [](Value& d) { d["island"]["interactables"][0]["resource"] = 999999; },
         "island.interactables[0].resource: no item of the catalogue has this id"},
        {"a position far away", [](Value& d) { d["island"]["interactables"][0]["global_position"] = Value::array({1e308, 0}); },
         "island.interactables[0].global_position[0]: out of range"},
        {"a position of one number", [](Value& d) { d["island"]["plants"][0]["saved_position"] = Value::array({1}); },
         "island.plants[0].saved_position: not a position [x, y]"},
        {"a hat that is no hat", [item](Value& d) { d["buns"]["buns"]["5"]["headwear"] = Value::array({std::stoi(item)}); },
         "buns.buns[5].headwear[0]: an item of another kind"},
        {"a scene path among the hints",
         [](Value& d) { d["post_tutorial"] = Value{{"popups", Value::array({"res://Evil.tscn"})}}; },
         "post_tutorial.popups[0]: not a hint of this game"},
        {"hints naming their scenes",
         [](Value& d) { d["post_tutorial"] = Value{{"popups", Value{{"shop", "res://Evil.tscn"}}}}; },
         "post_tutorial.popups: not a list"},
        {"a tip from nobody", [](Value& d) { d["wallet"]["tip_jar"][0]["bun_id"] = 424242; },
         "wallet.tip_jar[0].bun_id: no bun of the catalogue has this id"},
        {"a time stamp of the far future", [](Value& d) { d["save_timestamp"] = 1e300; }, "save_timestamp: out of range"},
        {"a shop entry without its item", [](Value& d) { d["shop_stock"]["item_stock"] = Value::array({Value{{"sold", true}}}); },
         "shop_stock.item_stock[0].item: missing"},
    };

    saving_test::plant_settings(second.path());
    // A file that no document carries. It belongs to the folder compared below, so an import that
    // dropped or rewrote it would be noticed.
    saving_test::write_text(second.path() + "SaveData/Achievements.res", "kept as it is");
    LocalGame b(second.path(), snapshots());
    ASSERT_TRUE(b.run_until([] { return SavedGamesList::current() != nullptr; }));
    Globals& g = b.g();
    // Has to be set before the cases are applied, because one of them puts this id among the
    // items.
    plant_id = g.PlantResourceList.at(0)->id;
    // Taken once the start has come to rest at the list, so files written by the start itself
    // already belong to the picture.
    const Folder before = folder_of(g.save_dir());
    std::string why;
    // The unchanged document must pass first; otherwise the refusals below would prove nothing
    // about the single change each case makes.
    ASSERT_TRUE(g.validate_save_dict(good, &why)) << why;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value doc = good;
        c.craft(doc);
        // Cleared so that a message left by the case before cannot satisfy the check.
        why.clear();
        EXPECT_FALSE(g.validate_save_dict(doc, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        // The import is tried even though validation has already said no: it has to refuse by
        // itself and not rely on the caller having asked first.
        EXPECT_FALSE(g.import_save_dict(doc, &why));
        // The message says where, never what the document held.
        EXPECT_EQ(why.find("Evil"), std::string::npos);
    }
    // Compared once after all the cases, so a change made by any of the refused imports would show
    // here.
    EXPECT_EQ(folder_of(g.save_dir()), before);
    EXPECT_FALSE(leftovers(second.path()));
    EXPECT_FALSE(g.save_timestamp.has_value());
    // An empty shop is fine; so are the hints given by their keys.
    Value empty_shop = good;
    // An empty object is a valid shop but not valid settings, as the first case above shows.
    empty_shop["shop_stock"] = Value::object();
    EXPECT_TRUE(g.validate_save_dict(empty_shop, &why)) << why;
    // Text that is no document.
    for (const char* text : {"not json", "[1, 2]", "{}", "\"text\""}) {
        SCOPED_TRACE(text);
        auto parsed = CloudSaveDocument::parse(text, &why);
        // Either step may refuse. An empty object is correct JSON, for example, so parsing can
        // succeed and validation then has to turn it down.
        EXPECT_TRUE(!parsed || !g.validate_save_dict(*parsed));
    }
    // A hundred lists inside one another are well-formed JSON, yet parse must return nothing: the
    // depth of a document is limited as well as its content.
    EXPECT_FALSE(CloudSaveDocument::parse(std::string(100, '[') + std::string(100, ']')));
}

// An ocean with a duck in its first slot, as the service gives it back (every number a real):
// its slots come into the island record as whole child indices. A slot naming no object
// refuses the document whole, and the restore shows its notice with the folder untouched.
TEST_F(CloudSave, AnOceanKeepsItsSlotsAndABadSlotRefusesTheWholeDocument) {
    Sent sent = play_and_save();
    Value doc = sent.document;
    // A reference into the document, so the objects pushed below are added to doc itself; duck and
    // ocean are copies made from its first object.
    Value& placed = doc["island"]["interactables"];
    Value duck = placed[0];
    duck["resource"] = 85.0;  // the rubber duck, an ocean item
    duck["global_position"] = Value::array({1200.0, 300.0});
    duck["saved_position"] = Value::array({1200.0, 300.0});
    placed.push_back(duck);
    // Slots point at objects by their index in this list. The duck has just been added at the end,
    // and the ocean goes in after it, so the index stays right.
    const int duck_idx = int(placed.size()) - 1;
    Value ocean = placed[0];
    ocean["resource"] = double(Island::OCEAN_ID);
    ocean["global_position"] = Value::array({1200.0, 260.0});
    ocean["saved_position"] = Value::array({1200.0, 260.0});
    // The four slots are keyed 0 to 3, and -1 marks an empty one. The numbers are written as
    // reals, the way the service returns them.
    ocean["ocean_items"] = Value{{"0", double(duck_idx)}, {"1", -1.0}, {"2", -1.0}, {"3", -1.0}};
    placed.push_back(ocean);
    const std::size_t count = placed.size();

    struct Bad {
        const char* name;
        Value slots;
        const char* why;
    };
    // The ocean was pushed last, so its index is count - 1, and that index is part of the path in
    // the message.
    const std::string where = "island.interactables[" + std::to_string(count - 1) + "].ocean_items";
    // Valid indices run from -1 to count - 1, so count itself is the first one too large and -2
    // the first too small. The keys are checked as text: +1 is refused although it would read as a
    // number.
    const std::vector<Bad> bad = {
        {"an index past the objects", Value{{"0", double(count)}}, "[0]: out of range"},
        {"an index below -1", Value{{"1", -2}}, "[1]: out of range"},
        {"half an index", Value{{"0", 0.5}}, "[0]: not a whole number"},
        {"an index as text", Value{{"0", "2"}}, "[0]: not a number"},
        {"a fifth slot", Value{{"4", -1}}, ": a slot other than 0 to 3"},
        {"a slot key that is no number", Value{{"first", -1}}, ": a slot other than 0 to 3"},
        {"a slot key with a sign", Value{{"+1", -1}}, ": a slot other than 0 to 3"},
        {"the slots as a list", Value::array({-1, -1, -1, -1}), ": not an object"},
        {"five slots", Value{{"0", -1}, {"1", -1}, {"2", -1}, {"3", -1}, {"00", -1}}, ": not the ocean's four slots"},
    };

    {  // The second computer: the crafted slots refused, then the good document imported.
        saving_test::plant_settings(second.path());
        LocalGame b(second.path(), snapshots());
        ASSERT_TRUE(b.run_until([] { return SavedGamesList::current() != nullptr; }));
        Globals& g = b.g();
        const Folder before = folder_of(g.save_dir());
        std::string why;
        for (const Bad& c : bad) {
            SCOPED_TRACE(c.name);
            Value crafted = doc;
            // The whole slot table is replaced while the rest of the document stays good, so the
            // refusal has to come from the slots.
            crafted["island"]["interactables"][count - 1]["ocean_items"] = c.slots;
            why.clear();
            EXPECT_FALSE(g.validate_save_dict(crafted, &why));
            EXPECT_NE(why.find(where + c.why), std::string::npos) << why;
            EXPECT_FALSE(g.import_save_dict(crafted, &why));
        }
        EXPECT_EQ(folder_of(g.save_dir()), before);
        EXPECT_FALSE(leftovers(second.path()));

        // The same running game accepts the good document straight after nine refusals, so a
        // refused import leaves nothing behind that blocks the next one.
        ASSERT_TRUE(g.import_save_dict(doc, &why)) << why;
        IslandSave island;
        eng::RecordError err;
        ASSERT_TRUE(eng::read_record_file(island, g.island_save_path(), &err)) << err.message();
        ASSERT_EQ(island.interactables.size(), count);
        EXPECT_EQ(IslandSave::item_of(island.interactables.back()), g.OceanResource);
        const Value& slots = island.interactables.back()["ocean_items"];
        EXPECT_EQ(slots, (Value{{"0", duck_idx}, {"1", -1}, {"2", -1}, {"3", -1}}));
        // Needed beside the comparison above, because JSON numbers compare by value: 1.0 equals 1,
        // and only the stored type shows that the reals were turned into whole indices.
        for (const auto& s : slots) EXPECT_TRUE(s.is_number_integer()) << s;
        EXPECT_EQ(IslandSave::item_of(island.interactables[std::size_t(duck_idx)])->id, 85);
    }

    // The same document with a slot past the objects, picked from the list on a third computer.
    test_support::TempDir third;
    Value crafted = doc;
    // A single slot now points past the list. This time the refusal is followed through the list
    // and the start-up, not through a direct call to the import.
    crafted["island"]["interactables"][count - 1]["ocean_items"]["0"] = double(count + 3);
    {
        // A service of its own plants the snapshot before the game exists. It ends with this
        // block, and the deferred calls are cleared so that nothing it queued runs later in the
        // game.
        eng::ManualClock c{1.77e9};
        eng::LocalGamesService s(third.path() + "CloudSaves/", c);
        s.save_snapshot("Pome-Lune-2026-04-30-09-00-00.png", CloudSaveDocument::to_text(crafted),
                        "Pome Lune save from Thursday, Apr 30 2026, 09:00 from device x");
        eng::clear_deferred();
    }
    saving_test::plant_settings(third.path());
    LocalGame t(third.path(), third.path() + "CloudSaves/");
    ASSERT_TRUE(t.run_until([] { return SavedGamesList::current() != nullptr; }));
    Folder at_end;
    const Folder third_before = folder_of(t.g().save_dir());
    // The folder is read at the moment the restore ends. The start then goes on as a new game and
    // may write files, so reading it after run_start would compare the wrong state.
    t.g().cloud_load_finished.connect([&]() { at_end = folder_of(t.g().save_dir()); });
    SavedGamesList* list = SavedGamesList::current();
    list->_on_restore_pressed(list->rows()[0].name);
    ASSERT_TRUE(t.run_start());
    EXPECT_EQ(at_end, third_before);
    EXPECT_FALSE(leftovers(third.path()));
    // Looks through the open windows for the notice by its translated title, so the test does not
    // depend on the wording or the language.
    auto notice_shown = [] {
        for (const auto& entry : UI::get()->captive_UI())
            if (auto* n = dynamic_cast<LongNotification*>(entry.node.get()))
                if (n->title && n->title->text() == eng::tr("ERROR_GPS_CORRUPT_CLOUD")) return true;
        return false;
    };
    EXPECT_TRUE(t.run_until(notice_shown));
}

// A damaged snapshot picked in the list: the notice after the loading screen, and the start
// goes on as a first start with the folder as it was.
TEST_F(CloudSave, ADamagedSnapshotShowsTheNoticeAndTheStartGoesOn) {
    {
        eng::ManualClock c{1.77e9};
        eng::LocalGamesService s(snapshots(), c);
        // The text breaks off in the middle of an object, so it already fails at parsing, whereas
        // the crafted slots in the test before pass parsing and fail validation.
        s.save_snapshot("Pome-Lune-2026-04-30-09-00-00.png", "{\"buns\": ", "Pome Lune save from Thursday, Apr 30 2026, 09:00 from device x");
        eng::clear_deferred();
    }
    saving_test::plant_settings(second.path());
    LocalGame b(second.path(), snapshots());
    ASSERT_TRUE(b.run_until([] { return SavedGamesList::current() != nullptr; }));
    Globals& g = b.g();
    Folder at_end;
    // Both pictures are taken around the restore alone, the second from the signal that ends it,
    // before the new game can add files.
    const Folder before = folder_of(g.save_dir());
    g.cloud_load_finished.connect([&]() { at_end = folder_of(g.save_dir()); });
    SavedGamesList* list = SavedGamesList::current();
    list->_on_restore_pressed(list->rows()[0].name);
    ASSERT_TRUE(b.run_start());
    EXPECT_EQ(at_end, before);
    auto notice_shown = [] {
        for (const auto& entry : UI::get()->captive_UI())
            if (auto* n = dynamic_cast<LongNotification*>(entry.node.get()))
                if (n->title && n->title->text() == eng::tr("ERROR_GPS_CORRUPT_CLOUD")) return true;
        return false;
    };
    EXPECT_TRUE(b.run_until(notice_shown));
}

// The list's bin asks first and deletes on the second tap; Start fresh leaves the list and
// the start goes on with a new island, the snapshots kept.
TEST_F(CloudSave, TheBinDeletesOnItsSecondTapAndStartFreshLeavesTheList) {
    {
        eng::ManualClock c{1.77e9};
        eng::LocalGamesService s(snapshots(), c);
        s.save_snapshot("Pome-Lune-2026-04-29-09-00-00.png", "{}", "Pome Lune save from Wednesday, Apr 29 2026, 09:00 from device a");
        // A minute lies between the two snapshots, so the later one is plainly newer and has to
        // come first in the list.
        c.advance(60);
        s.save_snapshot("Pome-Lune-2026-04-30-09-00-00.png", "{}", "Pome Lune save from Thursday, Apr 30 2026, 09:00 from device b");
        eng::clear_deferred();
    }
    saving_test::plant_settings(second.path());
    LocalGame b(second.path(), snapshots());
    ASSERT_TRUE(b.run_until([] { return SavedGamesList::current() != nullptr; }));
    SavedGamesList* list = SavedGamesList::current();
    ASSERT_EQ(list->rows().size(), 2u);
    EXPECT_EQ(list->rows()[0].name, "Pome-Lune-2026-04-30-09-00-00.png");
    // The description is split into the date and the device it names, which the list can then show
    // apart.
    EXPECT_EQ(SavedGamesList::describe("Pome Lune save from Thursday, Apr 30 2026, 09:00 from device b"),
              (std::pair<std::string, std::string>{"Thursday, Apr 30 2026, 09:00", "b"}));
    // Copied out of the row, because the row disappears with the second tap and the name is still
    // needed at the end.
    const std::string newest = list->rows()[0].name;
    list->_on_bin_pressed(newest);
    // The first tap only arms the bin. The service must still hold both snapshots, and the second
    // tap on the same name then removes both the row and the snapshot.
    EXPECT_TRUE(list->rows()[0].bin_armed);
    EXPECT_EQ(b.service.snapshots().size(), 2u);
    list->_on_bin_pressed(newest);
    ASSERT_EQ(list->rows().size(), 1u);
    EXPECT_EQ(b.service.snapshots().size(), 1u);
    list->_on_start_fresh_pressed();
    ASSERT_TRUE(b.run_start());
    EXPECT_EQ(SavedGamesList::current(), nullptr);
    // The starting amount shows that no snapshot was loaded on the way.
    EXPECT_EQ(b.g().wallet->carrots(), Wallet::START_CARROTS);
    // (The timer may have added snapshots of its own by now.)
    EXPECT_TRUE(eng::file_exists(snapshots() + "Pome-Lune-2026-04-29-09-00-00.png.snapshot"));
    EXPECT_FALSE(eng::file_exists(snapshots() + newest + ".snapshot"));
}

// The import writes a whole new folder beside the old one and swaps it in: a failure at any
// step leaves the old folder, and so does a power cut at any moment (a start then finishes a
// swap whose folder was complete, or drops it).
TEST_F(CloudSave, AnImportThatFailsPartWayOrLosesThePowerLeavesTheOldSave) {
    Sent sent = play_and_save();
    test_support::MemoryTempDir user;
    saving_test::plant_settings(user.path());
    saving_test::write_text(user.path() + "SaveData/Achievements.res", "kept as it is");
    // Plain text where a wallet record would be. It makes the old folder easy to tell from an
    // imported one, so a mixture of the two cannot pass for either.
    saving_test::write_text(user.path() + "SaveData/Wallet.res", "the old wallet");
    LocalGame b(user.path(), snapshots());
    ASSERT_TRUE(b.run_until([] { return SavedGamesList::current() != nullptr; }));
    Globals& g = b.g();
    const std::string save = g.save_dir();
    const Folder old_folder = folder_of(save);
    // An untouched copy of the old folder, from which it is rebuilt before each simulated power
    // cut.
    test_support::MemoryTempDir kept;
    std::filesystem::copy(save, kept.path(), std::filesystem::copy_options::recursive);
    auto put_back = [&]() {
        // The whole folder is removed before copying. Copying over it would leave files that exist
        // only in the imported folder, and the comparison with the old one would fail.
        std::filesystem::remove_all(user.path() + "SaveData");
        std::filesystem::copy(kept.path(), save, std::filesystem::copy_options::recursive);
    };

    // Failures at chosen steps.
    // Fails the writes of paths holding `write_part`, or the rename of the folder `rename_from`.
    struct FailingLayer : eng::SystemFileLayer {
        std::string write_part, rename_from;
        bool write_file(const std::string& p, std::string_view d, bool s, std::string* e) override {
            // The check for an empty part is needed because an empty string is found in every
            // path, and then each write would fail in the cases meant for a rename.
            if (!write_part.empty() && p.find(write_part) != std::string::npos) {
                if (e) *e = "cannot write " + p;
                return false;
            }
            return SystemFileLayer::write_file(p, d, s, e);
        }
        bool rename(const std::string& f, const std::string& t, std::string* e) override {
            // The full path is compared, so failing the rename of SaveData does not also catch
            // SaveData.incoming or SaveData.ready. An empty rename_from matches no real path and
            // lets all renames through.
            if (f == rename_from) {
                if (e) *e = "cannot rename " + f;
                return false;
            }
            return SystemFileLayer::rename(f, t, e);
        }
    };
    const std::string u = user.path();
    // One half of each pair is empty, so a case fails at a single kind of step. The first five
    // stop the writing of the new folder at different files; the last three stop a rename of the
    // incoming folder, of the old save folder and of the ready folder.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"Settings.res", ""}, {"Achievements.res", ""}, {"Buns/", ""}, {"Island.res", ""}, {"ShopStock.res", ""},
        {"", u + "SaveData.incoming"}, {"", u + "SaveData"}, {"", u + "SaveData.ready"}};
    for (const auto& [write_part, rename_from] : steps) {
        SCOPED_TRACE(write_part + rename_from);
        FailingLayer layer;
        layer.write_part = write_part;
        layer.rename_from = rename_from;
        eng::set_file_layer(&layer);
        std::string why;
        bool ok = g.import_save_dict(sent.document, &why);
        // The normal layer is put back before anything is checked. The failing one is a local that
        // ends with this round and must not stay in use after it.
        eng::set_file_layer(nullptr);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(folder_of(save), old_folder);
        EXPECT_FALSE(leftovers(user.path()));
        // A failed import must not mark the running game as having a save either.
        EXPECT_FALSE(g.save_timestamp.has_value());
    }

    // The whole import once, to count its steps and see the new folder.
    long total = 0;
    {
        test_support::SimulatedDisk disk(user.path());
        std::string why;
        ASSERT_TRUE(g.import_save_dict(sent.document, &why)) << why;
        // The number of disk operations in one complete import; it sets the range of moments at
        // which the power is cut below.
        total = disk.operations();
    }
    const Folder new_folder = folder_of(save);
    // If both folders were equal, each cut would count as old and new at once and the loop would
    // prove nothing.
    ASSERT_NE(new_folder, old_folder);
    // This file is not in the document, so it has to be carried over from the old folder into the
    // new one.
    EXPECT_EQ(new_folder.at("Achievements.res"), "kept as it is");
    EXPECT_NE(new_folder.at("Wallet.res"), "the old wallet");
    ASSERT_GT(total, 20);
    int olds = 0, news = 0;
    // Every step near the swap, a sample of the many file writes before it.
    const long stride = std::max<long>(1, total / 60);
    // The stride is at least 1, so the loop moves on. With 600 operations, for example, it is 10:
    // the cuts are 0, 10 and so on to 570, then each one up to 600, where the import has finished
    // all its operations.
    for (long cut = 0; cut <= total; cut += (cut > total - 40 ? 1 : stride)) {
        SCOPED_TRACE("power cut after " + std::to_string(cut) + " of " + std::to_string(total));
        put_back();
        {
            test_support::SimulatedDisk disk(user.path());
            disk.cut_after(cut);
            // The result is ignored, since a program that loses power has no use for it. What
            // counts is the state of the folder after recovery.
            g.import_save_dict(sent.document);
            disk.cut_power();
        }
        // A fresh object knows nothing of the import that was cut off, so recovery has to work
        // from the folders on the disk alone, as it would at the next start.
        SaveFolderSwap(user.path()).recover();
        Folder now = folder_of(save);
        // The folder must equal one of the two in full. A mixture of old and new files matches
        // neither and fails.
        bool as_old = now == old_folder, as_new = now == new_folder;
        EXPECT_TRUE(as_old || as_new);
        EXPECT_FALSE(leftovers(user.path()));
        olds += as_old;
        news += as_new;
        // Stops at the first cut that goes wrong, so its trace is not buried under many failures
        // that follow from it.
        if (HasFailure()) break;
    }
    // Both outcomes must have occurred. If one count stayed at zero, the cuts would have missed
    // one side of the swap.
    EXPECT_GT(olds, 0);
    EXPECT_GT(news, 0);
}

// The real program, headless (tests/scripts/cloud_restore.txt): a first start on a computer
// with no save asks its questions, then offers the snapshots kept in the user folder; Restore
// brings back the island saved on the first computer.
TEST_F(CloudSave, TheProgramOffersTheSavedGamesAtAFirstStartAndRestoresThePickedOne) {
    test_support::TempDir run_dir;
    const std::string user = run_dir.path() + "user/";
    // The snapshot is written straight into the user folder that the program will use, so the list
    // has something to offer although there is no save.
    Sent sent = play_and_save(true, user + "CloudSaves/");
    auto run = test_support::run_game_script(run_dir.path(), "cloud_restore.txt");
    // The log is added to the failure, because the game runs as a program of its own and the exit
    // code says little about where it stopped.
    ASSERT_EQ(run.exit_code, 0) << saving_test::read_text(user + "logs/pome_lune.log");
    EXPECT_NE(run.log.find("Cloud load: the snapshot was restored"), std::string::npos) << run.log;
    // Nothing a snapshot holds goes to the log.
    EXPECT_EQ(run.log.find("\"carrots\""), std::string::npos);
    for (const char* shot : {"saved_games.png", "island_restored.png"}) {
        // Reading the pictures back and checking their width shows that the script really got as
        // far as both screens.
        eng::Image img = eng::Image::load_png(run_dir.path() + shot);
        EXPECT_EQ(img.width(), 1280) << shot;
    }
    // Parsing without exceptions turns a damaged file into a value that is not an object, so the
    // next line reports it as a failed check. The record's values lie under the key fields.
    auto wallet = nlohmann::json::parse(saving_test::read_text(user + "SaveData/Wallet.res"), nullptr, false);
    ASSERT_TRUE(wallet.is_object());
    EXPECT_EQ(wallet["fields"]["carrots"], sent.document["wallet"]["carrots"]);
    auto inventory = nlohmann::json::parse(saving_test::read_text(user + "SaveData/Inventory/Inventory.res"), nullptr, false);
    ASSERT_TRUE(inventory.is_object());
    // The first slot holds the first stack, although it lay in slot 3 on the first computer.
    EXPECT_EQ(inventory["fields"]["items"][0], sent.first_item);
    // The settings the document carries.
    auto settings = nlohmann::json::parse(saving_test::read_text(user + "SaveData/Settings.res"), nullptr, false);
    EXPECT_EQ(settings["fields"]["camera_speed"], 1.75);
}

// --- the start-up restore and the timer with a service that answers when told -------------

struct CloudFlow : ::testing::Test {
    test_support::TempDir dir;
    void SetUp() override {
        eng::log_set_stdout(false);
        saving_test::plant_settings(dir.path());
    }
    void TearDown() override { eng::log_set_stdout(true); }
    // Runs the start until it asks to sign in.
    static void to_sign_in(ScriptedGame& game) {
        // Google Test assertions that stop need a function returning void, which is why this
        // helper gives nothing back. A failure leaves only the helper, and the calling test runs
        // on.
        ASSERT_TRUE(game.run_until([&game] { return game.games.sign_ins == 1; }));
    }
    // Signs in, leaves the list and runs the whole start.
    static void start_signed_in(ScriptedGame& game) {
        to_sign_in(game);
        // Set before the signal is sent. The game checks the service when the answer arrives, and
        // a success without a real sign-in counts as a false one, as a test below shows.
        game.games.signed_in = true;
        game.games.sign_in_success.emit("player");
        // The list must be asked for during the signal itself; no frame runs between the two
        // lines.
        ASSERT_EQ(game.games.lists, 1);
        // Closing the list without a pick ends the restore with nothing loaded.
        game.games.saved_games_closed.emit();
        ASSERT_TRUE(game.run_start());
    }
};

TEST_F(CloudFlow, ASignInThatNeverAnswersAndAListThatNeverClosesEndTheRestore) {
    {
        ScriptedGame game(dir.path());
        to_sign_in(game);
        // Some frames pass without an answer and the start must still be waiting, so that the end
        // seen next comes from the time limit and not from skipping the restore.
        game.frames(30);
        EXPECT_FALSE(game.finished());
        // Seconds of game time go by; the restore gives up and the start goes on.
        ASSERT_TRUE(game.run_until([&game] { return game.finished(); }, 120.0, 1.0));
        EXPECT_EQ(game.games.lists, 0);
    }
    // The first start has left a time stamp, and with it the second start would count this
    // computer as having a save and not show the list. Removing the file makes it a first start
    // again.
    eng::remove_file(dir.path() + "SaveData/save_timestamp");
    ScriptedGame game(dir.path());
    to_sign_in(game);
    game.games.signed_in = true;
    game.games.sign_in_success.emit("player");
    EXPECT_EQ(game.games.lists, 1);
    EXPECT_EQ(game.g().load_stage(), Globals::CLOUD_REQUEST_SHOW_SNAPSHOTS);
    game.frames(60);
    EXPECT_FALSE(game.finished());
    ASSERT_TRUE(game.run_until([&game] { return game.finished(); }, 120.0, 2.0));
    // When the time runs out with the list open, the game takes the list down itself, exactly
    // once.
    EXPECT_EQ(game.games.hides, 1);
}

TEST_F(CloudFlow, ThreeFalseSignInsEndTheRestoreAndAFourthWarnsAgain) {
    ScriptedGame game(dir.path());
    to_sign_in(game);
    int finished = 0;
    game.g().cloud_load_finished.connect([&finished]() { ++finished; });
    // signed_in stays false, so each success is a false one. The first request and three repeats
    // make 4 sign-ins, and the third false answer ends the restore.
    for (int i = 0; i < 3; ++i) game.games.sign_in_success.emit("player");
    EXPECT_EQ(game.games.sign_ins, 4);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(game.games.lists, 0);
    ASSERT_TRUE(game.run_start());
    auto warnings = game.analytics().errors();
    ASSERT_EQ(warnings.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the word.
    EXPECT_EQ(warnings[0].rfind("Warning ", 0), 0u);
    // A fourth answer asks no more, warns again and fails again (now with the error popup).
    // (The start's frames are many game minutes here, so the timer has asked too.)
    const int asked = game.games.sign_ins;
    game.games.sign_in_success.emit("player");
    EXPECT_EQ(game.games.sign_ins, asked);
    EXPECT_EQ(game.analytics().errors().size(), 2u);
    // Still 1: a false answer after the start is reported, but it does not end the restore a
    // second time.
    EXPECT_EQ(finished, 1);
}

TEST_F(CloudFlow, WithALocalSaveTheListIsNeverShownAndALateSnapshotIsIgnored) {
    // This file alone makes the start treat the computer as having a save. The sign-in still takes
    // place, but no list follows it.
    saving_test::write_text(dir.path() + "SaveData/save_timestamp", "1777000000");
    ScriptedGame game(dir.path());
    to_sign_in(game);
    game.games.signed_in = true;
    game.games.sign_in_success.emit("player");
    EXPECT_EQ(game.games.lists, 0);
    ASSERT_TRUE(game.run_start());
    Globals& g = game.g();
    // Saving is a coroutine and has to be run to its end, or the wallet file read next might not
    // be written yet.
    eng::Task saved = g.save_game();
    ASSERT_TRUE(game.run_task(saved));
    const std::string wallet_file = saving_test::read_text(g.wallet_save_path());
    const int carrots = g.wallet->carrots();
    Value doc = g.create_save_dict();
    // The document is a valid one that differs in a single visible number, so if it were taken
    // after all, both the running wallet and its file would show it.
    doc["wallet"]["carrots"] = carrots + 500;
    game.games.game_load_success.emit(CloudSaveDocument::to_text(doc));
    game.games.game_load_fail.emit();
    game.frames(10);
    EXPECT_EQ(g.wallet->carrots(), carrots);
    EXPECT_EQ(saving_test::read_text(g.wallet_save_path()), wallet_file);
}

TEST_F(CloudFlow, TheFocusBackFromTheListWaitsThreeSecondsForAPick) {
    // Declared outside the block, so the document outlives the game that made it and can be sent
    // to the later ones.
    Value doc;
    {
        ScriptedGame game(dir.path());
        start_signed_in(game);
        doc = game.g().create_save_dict();
        // Changed to an amount that can be recognised, so a restored wallet is not mistaken for
        // the starting one.
        doc["wallet"]["carrots"] = 4321;
    }
    for (bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "a pick within the three seconds" : "no pick");
        test_support::TempDir user;
        saving_test::plant_settings(user.path());
        ScriptedGame game(user.path());
        to_sign_in(game);
        game.games.signed_in = true;
        game.games.sign_in_success.emit("player");
        Globals& g = game.g();
        // Losing the focus is how the game learns that the list now covers it, and getting it back
        // means that the list has gone. A pick may arrive slightly after that, so the game waits a
        // little before giving up.
        g.on_focus_out();
        EXPECT_EQ(g.load_stage(), Globals::CLOUD_SHOWING_SNAPSHOTS);
        g.on_focus_in();
        game.frames(60);  // a second
        // One second is inside the wait: the start must be held back in both rounds, whether or
        // not a pick follows.
        EXPECT_FALSE(game.finished());
        if (pick) game.games.game_load_success.emit(CloudSaveDocument::to_text(doc));
        ASSERT_TRUE(game.run_start());
        EXPECT_EQ(g.wallet->carrots(), pick ? 4321 : Wallet::START_CARROTS);
    }
}

TEST_F(CloudFlow, TheTimerSavesOnlyOutsideTheTutorialSignedInWithCloudSaveOn) {
    ScriptedGame game(dir.path());
    start_signed_in(game);
    // A sign-in's answer saves only on an island that is ready; start-up may end before it is.
    Island& island = *game.world().island;
    ASSERT_TRUE(game.run_until([&island] { return island.is_load_stage_finished(Island::INITIALIZED); }));
    Globals& g = game.g();
    auto& saves = game.games.saves;
    // The start's frames are many game minutes here: the timer may have saved already.
    const std::size_t n = saves.size();
    const int asked = game.games.sign_ins;
    g._on_CloudSaveTimer_timeout();
    ASSERT_EQ(saves.size(), n + 1);
    const auto& last = saves.back();
    // Only the day and the tens of the hour are fixed. The start uses up game minutes, so the
    // pattern leaves the rest of the time open.
    EXPECT_TRUE(std::regex_match(last.name, std::regex(R"(Pome-Lune-2026-05-01-1\d-\d\d-\d\d\.png)"))) << last.name;
    EXPECT_EQ(last.description.rfind("Pome Lune save from Friday, May 01 2026, 1", 0), 0u) << last.description;
    auto parsed = CloudSaveDocument::parse(last.data);
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(g.validate_save_dict(*parsed));

    // Each condition is switched off alone and put back before the next, so a single one has to be
    // enough to stop the save. None of these rounds may ask for a sign-in either.
    g.settings()->set_cloud_save(false);
    g._on_CloudSaveTimer_timeout();
    g.settings()->set_cloud_save(true);
    g.settings()->signed_in = false;
    g._on_CloudSaveTimer_timeout();
    g.settings()->signed_in = true;
    g.set_tutorial_mode(true);
    g._on_CloudSaveTimer_timeout();
    g.set_tutorial_mode(false);
    EXPECT_EQ(saves.size(), n + 1);
    EXPECT_EQ(game.games.sign_ins, asked);
    // Signed out meanwhile: it signs in, and the answer saves.
    game.games.signed_in = false;
    g._on_CloudSaveTimer_timeout();
    EXPECT_EQ(game.games.sign_ins, asked + 1);
    // The tick itself saves nothing while signed out; the snapshot follows only from the sign-in's
    // answer, which makes the count n + 2.
    EXPECT_EQ(saves.size(), n + 1);
    game.games.signed_in = true;
    game.games.sign_in_success.emit("player");
    EXPECT_EQ(saves.size(), n + 2);
    // The timer itself, every 120 seconds of game time.
    const double start = game.tree().elapsed();
    ASSERT_TRUE(game.run_until([&saves, n] { return saves.size() == n + 3; }, 120.0, 1.0));
    // The clock moves in steps of a second here, so one second is allowed on top of the 120.
    EXPECT_LE(game.tree().elapsed() - start, 121.0);
}

}  // namespace

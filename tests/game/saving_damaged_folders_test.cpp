// A table of damaged save folders: each record file, a slot file, the inventory journal and
// the time stamp missing, empty, cut in half, with a wrongly typed field, nested too deep, or
// with a folder, a FIFO or a dangling link in its place. The game starts every time, every
// other record is intact, and the damaged one keeps what reads correctly (its default when
// nothing does); whatever stood in its place is kept beside it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "game/state/inventory_journal.h"
#include "saving_fixture.h"
#include "saving_rounds.h"

namespace {

namespace fs = std::filesystem;
using saving_test::read_text;
using saving_test::StagesFixture;
using saving_test::write_text;
using Json = nlohmann::ordered_json;

enum Damage { MISSING, EMPTY, CUT_IN_HALF, WRONG_TYPE, TOO_DEEP, FOLDER, FIFO, DANGLING_LINK };
const char* const DAMAGE_NAMES[] = {"missing",           "empty",       "cut in half", "a wrongly typed field",
                                    "nested too deep",   "a folder",    "a FIFO",      "a dangling link"};

struct DamagedFolders : StagesFixture {
    Island island;
    int round = 0;
    test_support::MemoryTempDir good, blank;

    std::map<std::string, std::string> records() { return saving_test::records(g()); }

    void start_in(const std::string& user_dir) {
        make_globals(user_dir);
        run_stages();
    }
    static void copy_tree(const std::string& from, const std::string& to) {
        std::error_code ec;
        fs::remove_all(to, ec);
        fs::create_directories(to);
        fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    }
    // `text` with its first field's value replaced by a value of another type.
    static std::string wrong_first_field(const std::string& text) {
        auto j = Json::parse(text);
        auto& v = j["fields"].begin().value();
        v = v.is_string() ? Json(12) : Json("wrong");
        return j.dump(2);
    }
    static std::string nested(const std::string& text) {
        auto j = Json::parse(text);
        std::string deep = std::string(50000, '[') + std::string(50000, ']');
        std::string key = j["fields"].begin().key();
        j["fields"][key] = "@DEEP@";
        std::string s = j.dump();
        return s.replace(s.find("\"@DEEP@\""), 8, deep);
    }
    static void damage(const std::string& path, Damage d, const std::string& good_text) {
        std::error_code ec;
        fs::remove_all(path, ec);
        switch (d) {
            case MISSING: break;
            case EMPTY: write_text(path, ""); break;
            case CUT_IN_HALF: write_text(path, good_text.substr(0, good_text.size() / 2)); break;
            case WRONG_TYPE:
                write_text(path, path.find("save_timestamp") != std::string::npos ? "yesterday"
                                                                                  : wrong_first_field(good_text));
                break;
            case TOO_DEEP:
                write_text(path, path.find("save_timestamp") != std::string::npos ? std::string(100000, '[')
                                                                                  : nested(good_text));
                break;
            case FOLDER: fs::create_directories(path + "/inside"); break;
            case FIFO: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; break;
            case DANGLING_LINK: fs::create_symlink(path + ".nowhere", path); break;
        }
    }
};

TEST_F(DamagedFolders, TheGameStartsAndLosesOnlyWhatIsDamaged) {
    small_catalogue();
    // A good folder: a finished tutorial and a played game, saved whole.
    start_in(good.path());
    g().set_tutorial_mode(false);
    saving_test::set_round(g(), island, clock, round, 5);
    saving_test::full_save(g());
    start_in(good.path());
    const auto good_records = records();
    const std::string bun = g().BunData->bun_resource_list.at(0)->name;
    const std::string stem = g().BunData->bun_resource_list.at(0)->file_stem();
    InventoryJournal journal(*g().inventory);
    journal.take_quantities();
    const std::string journal_text = eng::record_to_text(journal);
    // Every record's default, as a start on an empty save folder makes it.
    eng::make_dirs(blank.path() + "SaveData");
    start_in(blank.path());
    const auto defaults = records();

    struct File {
        std::string path;    // in the save folder
        std::string record;  // what it holds, by name
    };
    const std::vector<File> files = {
        {"Island.res", "island"},
        {"Wallet.res", "wallet"},
        {"ShopStock.res", "shop stock"},
        {"Settings.res", "settings"},
        {"Achievements.res", "achievements"},
        {"RunGameSave.res", "run game"},
        {"News.res", "news"},
        {"PostTutorial.res", "post tutorial"},
        {"Inventory/Inventory.res", "inventory"},
        {"Inventory/Items/0.res", "inventory"},
        {"Inventory/Inventory.journal", "inventory"},
        {"PhotoAlbum/PhotoAlbum.res", "album"},
        {"Buns/" + stem + ".res", "bun " + bun},
        {"Buns/" + bun + "/PhotoAlbum.res", "album of " + bun},
        {"save_timestamp", "timestamp"},
    };
    for (const File& f : files) {
        for (Damage d : {MISSING, EMPTY, CUT_IN_HALF, WRONG_TYPE, TOO_DEEP, FOLDER, FIFO, DANGLING_LINK}) {
            SCOPED_TRACE(f.path + ": " + DAMAGE_NAMES[d]);
            copy_tree(good.path(), dir.path());
            const std::string path = dir.path() + "SaveData/" + f.path;
            std::string good_text = f.path == "Inventory/Inventory.journal" ? journal_text : read_text(path);
            auto bytes = std::vector<std::uint8_t>(good_text.begin(), good_text.end());
            if (eng::is_compressed(bytes)) {
                std::string why;
                ASSERT_TRUE(eng::decompress_bytes(bytes, &good_text, &why)) << why;
            }
            damage(path, d, good_text);
            if (HasFatalFailure()) return;
            start_in(dir.path());
            const auto now = records();
            for (const auto& [name, text] : now) {
                if (name != f.record) {
                    EXPECT_EQ(text, good_records.at(name)) << name << " was touched";
                }
            }

            // The damaged record. (Half a time stamp is a time stamp too: nothing to tell.)
            if (f.record == "timestamp" && d == CUT_IN_HALF) continue;
            const std::string& got = now.at(f.record);
            bool own_files_stand = f.path == "Inventory/Items/0.res" || f.path == "Inventory/Inventory.journal";
            if (own_files_stand) {
                // The slot keeps its stack from the inventory record; a damaged journal gives way to
                // the inventory's own files.
                EXPECT_EQ(got, good_records.at(f.record));
            } else if (d == WRONG_TYPE && f.record != "timestamp" && got.rfind("{", 0) == 0) {
                // What reads is kept: every field but the first as it was.
                auto was = Json::parse(good_records.at(f.record))["fields"];
                auto is = Json::parse(got)["fields"];
                auto fresh = Json::parse(f.record == "post tutorial" ? eng::record_to_text(PostTutorial())
                                                                     : defaults.at(f.record))["fields"];
                for (auto it = was.begin(); it != was.end(); ++it) {
                    if (it == was.begin()) {
                        EXPECT_EQ(is[it.key()], fresh[it.key()]) << "the wrong field takes its default";
                    } else {
                        EXPECT_EQ(is[it.key()], it.value()) << it.key();
                    }
                }
            } else if (d == WRONG_TYPE && f.record == "album") {
                EXPECT_EQ(got, defaults.at(f.record));  // its photos were the wrong field
            } else if (d == WRONG_TYPE && f.record == "inventory") {
                EXPECT_EQ(got, good_records.at(f.record));  // only its owned ids were wrong
            } else if (f.record == "post tutorial" && d != WRONG_TYPE) {
                EXPECT_EQ(got, "none");  // a damaged hints file ends the hints
            } else if (d != WRONG_TYPE || f.record == "timestamp") {
                EXPECT_EQ(got, defaults.at(f.record)) << "nothing reads: the default";
            }
            // Whatever stood there is kept beside it, and a file that reads again is in its place.
            bool was_there = d != MISSING;
            EXPECT_EQ(fs::exists(fs::symlink_status(path + ".corrupt")), was_there);
            if (f.path != "PostTutorial.res" && f.path != "Inventory/Inventory.journal" && f.path != "save_timestamp") {
                EXPECT_TRUE(fs::exists(path) || f.path == "Inventory/Items/0.res") << "rewritten";
            }
        }
    }
}

}  // namespace

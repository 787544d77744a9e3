// What a later start depends on reaches the disk: every new folder (the save folder on a first
// start, each bun's folder) is synced into its parent, and so is every rename and removal (the
// records, the tutorial marker, the inventory journal, damaged files kept aside); a folder
// sync that fails says so.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/catalog/bun_data.h"
#include "game/catalog/bun_resource.h"
#include "game/state/inventory_resource.h"
#include "saving_fixture.h"
#include "support/simulated_disk.h"

namespace {

using saving_test::StagesFixture;
using saving_test::write_text;

std::string parent_of(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p.substr(0, p.find_last_of('/'));
}

// Every folder change of the log is followed, later, by a sync of that folder.
void expect_every_change_synced(const std::vector<std::string>& log) {
    for (std::size_t i = 0; i < log.size(); ++i) {
        std::istringstream op(log[i]);
        std::string verb, a, b;
        op >> verb >> a >> b;
        std::vector<std::string> folders;
        if (verb == "mkdir" || verb == "remove") folders = {parent_of(a)};
        if (verb == "rename") folders = {parent_of(a), parent_of(b)};
        for (const auto& f : folders) {
            bool synced = std::find(log.begin() + long(i), log.end(), "syncdir " + f) != log.end();
            EXPECT_TRUE(synced) << log[i] << ": " << f << " is never synced after it";
        }
    }
}

struct Durability : StagesFixture {
    void SetUp() override {
        StagesFixture::SetUp();
        small_catalogue();
    }
};

TEST_F(Durability, NewFoldersRenamesAndRemovalsAreSyncedIntoTheirFolders) {
    test_support::SimulatedDisk disk(dir.path());
    run_stages();  // a first start: the save folder, the marker, every default, each bun's folder
    auto log = disk.log();
    std::string folder = save_dir().substr(0, save_dir().size() - 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "mkdir " + folder), log.end());
    for (const auto& bun : g().BunData->bun_resource_list)
        EXPECT_NE(std::find(log.begin(), log.end(), "mkdir " + g().bun_dir(*bun).substr(0, g().bun_dir(*bun).size() - 1)),
                  log.end())
            << bun->name;
    expect_every_change_synced(log);

    // The tutorial's end (the marker goes), a full save (the journal goes), damage kept aside.
    disk.clear_log();
    g().set_tutorial_mode(false);
    g().inventory->insert_item(g().ItemResourceList.at(0), 2);
    ASSERT_TRUE(g().save_inventory());
    ASSERT_TRUE(g().save_wallet());
    write_text(save_dir() + "News.res", "{ damaged");
    write_text(save_dir() + "Wallet.res", R"({"record": "Wallet", "fields": {"carrots": "many", "gold_carrots": 5}})");
    eng::clear_deferred();
    make_globals(dir.path());
    run_stages();
    log = disk.log();
    auto has = [&](const std::string& op) { return std::find(log.begin(), log.end(), op) != log.end(); };
    EXPECT_TRUE(has("remove " + save_dir() + "tutorial_mode"));
    EXPECT_TRUE(has("remove " + g().inventory_journal_path()));
    EXPECT_TRUE(has("rename " + save_dir() + "News.res " + save_dir() + "News.res.corrupt"));
    EXPECT_TRUE(has("rename " + save_dir() + "Wallet.res.corrupt.tmp " + save_dir() + "Wallet.res.corrupt"));
    expect_every_change_synced(log);
}

TEST_F(Durability, AFolderSyncThatFailsIsLogged) {
    run_stages();
    test_support::SimulatedDisk disk(dir.path());
    disk.set_folder_syncs_fail(true);
    eng::log_capture(true);
    eng::log_clear_captured();
    EXPECT_TRUE(g().save_wallet());  // the file is there; only its durability is in doubt
    EXPECT_NE(eng::log_captured().find("A change in " + save_dir().substr(0, save_dir().size() - 1) +
                                       " may not survive a power cut"),
              std::string::npos)
        << eng::log_captured();
    eng::log_capture(false);
}

}  // namespace

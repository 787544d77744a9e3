// Power cuts during a full save. The file layer is replaced by one that keeps unsynced writes
// apart; a full save (every record, every bun's record and album, the player's album, the
// inventory with its slot files and journal) is cut after each single operation in turn,
// every unsynced write is thrown away, and the next start must load every record as it was
// after the last completed save or as the save being written had it: never a default, never
// a mix within one record.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "saving_fixture.h"
#include "saving_rounds.h"
#include "support/simulated_disk.h"

namespace {

namespace fs = std::filesystem;
using saving_test::StagesFixture;

struct PowerLoss : StagesFixture {
    Island island;
    int round = 0;

    std::map<std::string, std::string> records() { return saving_test::records(g()); }
    void set_round(int n) { saving_test::set_round(g(), island, clock, round, n); }
    void full_save() { saving_test::full_save(g()); }
    void start_again() {
        make_globals(dir.path());
        run_stages();
    }

    static void copy_tree(const std::string& from, const std::string& to) {
        std::error_code ec;
        fs::remove_all(to, ec);
        fs::create_directories(to);
        fs::copy(from, to, fs::copy_options::recursive);
    }
};

TEST_F(PowerLoss, EveryCutLeavesEachRecordAsItWasOrAsTheSaveHadIt) {
    small_catalogue();  // every kind of file, a few buns: hundreds of cuts stay quick
    saving_test::plant_settings(dir.path());
    ASSERT_TRUE(eng::write_record_file(PostTutorial(), save_dir() + "PostTutorial.res"));
    run_stages();
    // The last completed save: round 1, on the disk.
    set_round(1);
    full_save();
    start_again();
    const auto before = records();
    test_support::MemoryTempDir kept;
    copy_tree(dir.path(), kept.path());

    // The save being written: round 2. Counted once without a cut.
    set_round(2);
    long total = 0;
    {
        test_support::SimulatedDisk disk(dir.path());
        full_save();
        total = disk.operations();
    }
    start_again();
    const auto after = records();
    for (const auto& [name, text] : before) EXPECT_NE(after.at(name), text) << name << " is the same in both saves";
    ASSERT_GT(total, 60);

    int old_ones = 0, new_ones = 0;
    copy_tree(kept.path(), dir.path());
    start_again();
    for (long cut = 0; cut <= total; ++cut) {
        SCOPED_TRACE("power cut after operation " + std::to_string(cut) + " of " + std::to_string(total));
        // Whatever the last start read, the save writes round 2 over round 1's files.
        set_round(2);
        {
            test_support::SimulatedDisk disk(dir.path());
            disk.cut_after(cut);
            full_save();
            disk.cut_power();
        }
        start_again();
        for (const auto& [name, text] : records()) {
            bool as_before = text == before.at(name), as_after = text == after.at(name);
            EXPECT_TRUE(as_before || as_after) << name << " is neither the last save nor the one being written:\n"
                                               << text;
            old_ones += as_before;
            new_ones += as_after;
            // A save that ran to its end is on the disk whole.
            if (cut == total) {
                EXPECT_TRUE(as_after) << name << " is not durable after its save ended";
            }
        }
        for (const auto& f : saving_test::files_under(save_dir()))
            EXPECT_EQ(f.find(".corrupt"), std::string::npos) << f;
        EXPECT_TRUE(analytics.errors().empty());
        if (HasFailure()) break;
        copy_tree(kept.path(), dir.path());
    }
    EXPECT_GT(old_ones, 0);
    EXPECT_GT(new_ones, 0);
}

}  // namespace

// The wallet: currencies, the lifetime count and "bun_tycoon", the tip jar, and its saves.
#include <gtest/gtest.h>

#include "engine/io/files.h"
#include "game/state/achievements_resource.h"
#include "game/state/game_constants.h"
#include "game/state/wallet.h"
#include "records_fixture.h"

using CT = Wallet::CarrotType;

namespace {
// A wallet of its own, apart from the one in Globals, with its five signals written into one list.
// Sharing the list lets a test check the order between different signals, not just their number.
// The connections are made in SetUp, so building the wallet leaves no entries.
struct WalletTest : RecordsFixture {
    Wallet w;
    std::vector<std::string> events;
    void SetUp() override {
        RecordsFixture::SetUp();
        w.collect_carrot.connect([this](int v) { events.push_back("carrots " + std::to_string(v)); });
        w.collect_gold_carrot.connect([this](int v) { events.push_back("gold " + std::to_string(v)); });
        w.add_tip_signal.connect([this](Wallet::TipPtr t) { events.push_back("tip " + std::to_string(t->bun_id)); });
        w.full_tipjar.connect([this]() { events.push_back("full"); });
        w.empty_tipjar.connect([this]() { events.push_back("empty"); });
    }
};
}  // namespace

TEST_F(WalletTest, FreshWalletHoldsTheStartingCarrots) {
    EXPECT_EQ(w.carrots(), 800);
    EXPECT_EQ(w.gold_carrots(), 0);
    EXPECT_EQ(w.running_carrot_count(), 0);
    EXPECT_TRUE(w.is_tip_jar_empty());
    EXPECT_FALSE(w.is_tip_jar_nonempty());
}

TEST_F(WalletTest, TheEleventhTipIsDroppedWithFullTipjar) {
    // Ten tips, from buns 0 to 9, fill the jar exactly.
    for (int i = 0; i < 10; ++i) w.add_tip(i, 39, CT::CARROT, 5);
    EXPECT_TRUE(w.is_tip_jar_full());
    EXPECT_EQ(events.back(), "tip 9");
    w.add_tip(10, 39, CT::GOLD_CARROT, 1);
    EXPECT_EQ(events.back(), "full");
    // Ten accepted tips and one "full"; the dropped tip sends no "tip 10" of its own.
    EXPECT_EQ(events.size(), 11u);
    ASSERT_EQ(w.get_tips().size(), 10u);
    EXPECT_EQ(w.get_tips().back()->bun_id, 9);
    flush();
    EXPECT_TRUE(g().save_requests.empty());  // the caller saves after tips
}

TEST_F(WalletTest, EqualTipsAreSeparateEntriesRemovedOneAtATime) {
    w.add_tip(3, 39, CT::CARROT, 7);
    w.add_tip(3, 39, CT::CARROT, 7);
    w.add_tip(4, 20, CT::GOLD_CARROT, 1);
    events.clear();
    auto tips = w.get_tips();  // walk a copy
    // The first two tips hold equal values, so only the pointer tells them apart. Taking the
    // second must leave the first in place.
    w.remove_tip(tips[1]);
    ASSERT_EQ(w.get_tips().size(), 2u);
    EXPECT_EQ(w.get_tips()[0], tips[0]);  // the very entry went, not the first equal one
    w.remove_tip(tips[1]);                // already gone: nothing
    w.remove_tip(tips[0]);
    // Still silent after three calls, since the gold tip remains; "empty" comes only when the last
    // entry goes.
    EXPECT_TRUE(events.empty());
    w.remove_tip(tips[2]);
    EXPECT_EQ(events, std::vector<std::string>{"empty"});
    EXPECT_EQ(w.carrots(), 800);  // removing credits nothing
}

TEST_F(WalletTest, TenThousandCarrotsUnlockBunTycoonOnce) {
    auto ach = std::make_shared<Achievements_Resource>();
    g().achievements = ach;
    // The unlock needs both the record and this stage: the next test leaves the stage out and
    // expects nothing earned.
    g().set_load_stage(Globals::ACHIEVEMENTS);
    const std::string& id = constants::achievement_ids().at("bun_tycoon");
    int unlocked = 0;
    ach->achievement_unlocked.connect([&](const std::string& got) {
        EXPECT_EQ(got, id);
        ++unlocked;
    });
    w.add_carrots(5000, CT::CARROT);
    // The wallet already shows 5800 here, but the starting 800 are not part of the lifetime count,
    // which stands at 5000.
    EXPECT_EQ(unlocked, 0);
    w.add_carrots(5000, CT::CARROT);
    // The count reaches exactly 10000, so the limit itself is enough.
    EXPECT_EQ(unlocked, 1);
    EXPECT_TRUE(ach->has_achievement(id));
    EXPECT_TRUE(g().has_achievement("bun_tycoon"));  // the catalogue's rules ask by key
    w.add_carrots(1, CT::CARROT);
    // Being past the limit does not announce it again, although the count went on to 10001.
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(w.running_carrot_count(), 10001);
    // 800 to start with plus the 10001 collected.
    EXPECT_EQ(w.carrots(), 10801);
}

TEST_F(WalletTest, TycoonWaitsForTheAchievementsStage) {
    auto ach = std::make_shared<Achievements_Resource>();
    g().achievements = ach;  // present but its stage not reached yet
    w.add_carrots(10000, CT::CARROT);
    EXPECT_TRUE(ach->earned_achievements.empty());
}

TEST_F(WalletTest, GoldCarrotsAndSpendingLeaveTheLifetimeCount) {
    w.add_carrots(10000, CT::GOLD_CARROT);
    EXPECT_EQ(w.gold_carrots(), 10000);
    EXPECT_EQ(w.running_carrot_count(), 0);
    w.sub_carrots(900, CT::CARROT);  // a caller that skipped the price check
    // 800 - 900: the wallet does not stop at zero, so checking the price is up to the caller.
    EXPECT_EQ(w.carrots(), -100);
    w.sub_carrots(3, CT::GOLD_CARROT);
    EXPECT_EQ(w.gold_carrots(), 9997);
    EXPECT_EQ(w.running_carrot_count(), 0);
    // Each signal carries the new balance, not the amount added or taken.
    EXPECT_EQ(events, (std::vector<std::string>{"gold 10000", "carrots -100", "gold 9997"}));
}

TEST_F(WalletTest, EachAssignmentAsksForOneDeferredSaveWrittenOnlyFromTheWalletStage) {
    g().wallet = std::make_shared<Wallet>();
    g().wallet->set_carrots(5);
    g().wallet->set_gold_carrots(6);
    EXPECT_TRUE(g().save_requests.empty());  // deferred to the end of the frame
    flush();
    // Two assignments in one frame give two requests; they are not merged at this point.
    EXPECT_EQ(g().save_requests, (std::vector<std::string>{"wallet", "wallet"}));
    // The request is noted at any stage, but before the wallet stage nothing is written, so a
    // wallet that is still loading cannot replace the file.
    EXPECT_FALSE(eng::file_exists(g().save_dir() + "Wallet.res"));
    g().set_load_stage(Globals::WALLET);
    g().wallet->add_carrots(1, CT::CARROT);
    flush();
    g().finish_pending_saves();  // written by the saver
    EXPECT_TRUE(eng::file_exists(g().save_dir() + "Wallet.res"));
    // The temporary file must be gone once the save is complete.
    EXPECT_FALSE(eng::file_exists(g().save_dir() + "Wallet.res.tmp.res"));
}

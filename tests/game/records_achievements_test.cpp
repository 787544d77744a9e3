// Achievements: daily tasks counted by different buns, "all_complete", unlocks, the stamp
// patterns and when a stamp can be claimed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/io/record.h"
#include "game/state/achievements_resource.h"
#include "records_fixture.h"

using A = Achievements_Resource;

namespace {
// Drives one Achievements_Resource directly, on the hand-set clock of the records fixture, and
// checks what its calls leave in memory. Finished daily tasks arrive through a signal and are
// gathered in a list, so the tests can check their order as well as their number. Save requests go
// through the deferred queue and show up in Globals after a flush. The stamp tests move the clock
// between calls, because the date decides whether another stamp is due.
struct AchievementsTest : RecordsFixture {
    A ach;
    std::vector<std::string> completed;
    void SetUp() override {
        RecordsFixture::SetUp();
        ach.set_clock(&clock);
        ach.daily_task_completed.connect([this](const std::string& k) { completed.push_back(k); });
    }
    // Feeds buns 0 to size - 1 to each task, so a task of size 5 gets buns 0 to 4 and finishes on
    // the last one. all_complete is skipped because it follows from the other tasks.
    void complete_all_but(const std::string& left) {
        for (const auto& info : A::daily_tasks_info()) {
            if (info.key == left || info.key == A::ALL_COMPLETE_TASK_KEY) continue;
            for (int bun = 0; bun < info.size; ++bun) ach.complete_daily_task(info.key, bun);
        }
    }
};
}  // namespace

TEST_F(AchievementsTest, TheSameBunCountsOncePerTask) {
    for (int i = 0; i < 5; ++i) ach.complete_daily_task("pet", 4);
    EXPECT_EQ(ach.daily_tasks["pet"].buns, std::vector<int>{4});
    EXPECT_EQ(ach.daily_tasks["pet"].state, TaskState::INCOMPLETE);
    // With bun 4 already counted, these four bring the list to five different buns, and the task
    // completes on the last of them.
    for (int bun : {1, 2, 3, 5}) ach.complete_daily_task("pet", bun);
    EXPECT_EQ(ach.daily_tasks["pet"].state, TaskState::COMPLETE);
    EXPECT_EQ(completed, std::vector<std::string>{"pet"});
    ach.complete_daily_task("pet", 6);  // a sixth bun changes nothing
    EXPECT_EQ(ach.daily_tasks["pet"].buns.size(), 5u);
    EXPECT_EQ(completed.size(), 1u);
    flush();
    // 5 repeated calls, 4 new buns and 1 surplus bun make 10. The requests are deferred, so the
    // flush has to come first.
    EXPECT_EQ(g().save_requests.size(), 10u);  // every call asks, changed or not
}

TEST_F(AchievementsTest, TheLastOfTheSixTasksAlsoCompletesAllComplete) {
    complete_all_but("run");
    ach.claim_task_reward("hide");  // claimed counts as done
    EXPECT_FALSE(ach.is_all_tasks_completed());
    // Drops the keys gathered while the helper ran, leaving the list to show just what the next
    // call emits.
    completed.clear();
    ach.complete_daily_task("run", 9);
    EXPECT_EQ(completed, (std::vector<std::string>{"run", "all_complete"}));
    EXPECT_TRUE(ach.is_completed_tasks_remaining());
    // An extra bun on a finished task must announce neither run nor all_complete a second time.
    ach.complete_daily_task("run", 10);
    EXPECT_EQ(completed.size(), 2u);
}

TEST_F(AchievementsTest, RandomUnfinishedTaskSkipsAllCompleteAndFinishedTasks) {
    complete_all_but("feed");
    // The pick is random, hence twenty draws. all_complete is unfinished here too, yet it must not
    // be offered.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ach.get_random_unfinished_task(&rng), std::optional<std::string>("feed"));
    ach.complete_daily_task("feed", 1);
    ach.complete_daily_task("feed", 2);
    ach.claim_task_reward("feed");
    EXPECT_EQ(ach.get_random_unfinished_task(&rng), std::nullopt);
    ach.reset_tasks();
    for (const auto& [key, task] : ach.daily_tasks) {
        EXPECT_TRUE(task.buns.empty()) << key;
        EXPECT_EQ(task.state, TaskState::INCOMPLETE) << key;
    }
    // Six tasks plus all_complete: a reset clears the entries but keeps their keys.
    EXPECT_EQ(ach.daily_tasks.size(), 7u);
}

TEST_F(AchievementsTest, UnlockingTwiceChangesNothing) {
    int unlocked = 0;
    ach.achievement_unlocked.connect([&](const std::string&) { ++unlocked; });
    ach.unlock_achievement("bun_beach_id");
    ach.unlock_achievement("bun_beach_id");
    ach._unlock_achievement("bun_beach_id");
    EXPECT_EQ(unlocked, 1);
    flush();
    // Three calls leave one request, unlike daily tasks, where repeated calls ask again.
    EXPECT_EQ(g().save_requests, std::vector<std::string>{"achievements"});
    EXPECT_TRUE(ach.is_achievement_reward_unclaimed("bun_beach_id"));
    EXPECT_TRUE(ach.is_achievement_unclaimed_reward_remaining());
    ach.claim_achievement_reward("bun_beach_id");
    EXPECT_EQ(ach.earned_achievements["bun_beach_id"], RewardState::CLAIMED);
    EXPECT_FALSE(ach.is_achievement_unclaimed_reward_remaining());
    ach.unlock_achievement("bun_beach_id");  // claimed stays claimed
    EXPECT_EQ(ach.earned_achievements["bun_beach_id"], RewardState::CLAIMED);
    int claimed = 0;
    ach.achievement_reward_claimed.connect([&](const std::string&) { ++claimed; });
    // Claiming an unknown key must not create it. The check below uses has_achievement because
    // operator[] on the map would itself insert the key.
    ach.claim_achievement_reward("never_earned");
    EXPECT_EQ(claimed, 0);
    EXPECT_FALSE(ach.has_achievement("never_earned"));
}

TEST_F(AchievementsTest, StampPatternsAreTheShippedCards) {
    using R = RewardType;
    // Both cards have two random items and end on 5 gold carrots; this one gives 11 gold carrots
    // in all, the other 12.
    std::vector<std::pair<R, int>> p0 = {{R::GOLD_CARROT, 1}, {R::GOLD_CARROT, 1}, {R::RANDOM_ITEM, 1},
                                         {R::GOLD_CARROT, 2}, {R::GOLD_CARROT, 2}, {R::RANDOM_ITEM, 1},
                                         {R::GOLD_CARROT, 5}};
    std::vector<std::pair<R, int>> p1 = {{R::GOLD_CARROT, 1}, {R::RANDOM_ITEM, 1}, {R::GOLD_CARROT, 2},
                                         {R::GOLD_CARROT, 2}, {R::RANDOM_ITEM, 1}, {R::GOLD_CARROT, 2},
                                         {R::GOLD_CARROT, 5}};
    ASSERT_EQ(A::stampcard_patterns().size(), 2u);
    for (size_t p = 0; p < 2; ++p) {
        const auto& want = p == 0 ? p0 : p1;
        const auto& got = A::stampcard_patterns()[p];
        ASSERT_EQ(got.size(), size_t(A::STAMP_CARD_SIZE));
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].reward, want[i].first) << p << " " << i;
            EXPECT_EQ(got[i].reward_amt, want[i].second) << p << " " << i;
            EXPECT_EQ(got[i].state, StampCardState::UNCLAIMED);
        }
    }
    ASSERT_EQ(ach.stampcard.size(), 7u);  // a new record holds pattern0
    EXPECT_EQ(ach.stampcard[2].reward, RewardType::RANDOM_ITEM);
    EXPECT_EQ(ach.stampcard_pattern, 0);
}

TEST_F(AchievementsTest, OneStampADay) {
    EXPECT_TRUE(ach.is_stampcard_unclaimed_reward_remaining());  // never claimed: long ago
    int claimed = -1;
    ach.stampcard_reward_claimed.connect([&](int i) { claimed = i; });
    ach.claim_stampcard_reward(0);
    EXPECT_EQ(claimed, 0);
    ASSERT_TRUE(ach.stampcard_timestamp);
    EXPECT_EQ(ach.stampcard_timestamp->day, 1);
    EXPECT_FALSE(ach.is_stampcard_unclaimed_reward_remaining());
    EXPECT_FALSE(ach.is_any_reward_remaining());
    // The calendar date counts, not 24 hours: the claim was at 10:00, so 23:59 is still too early,
    // while 00:01, about 14 hours after the claim, is enough.
    clock.set_local(2026, 5, 1, 23, 59, 0);
    EXPECT_FALSE(ach.is_stampcard_unclaimed_reward_remaining());
    clock.set_local(2026, 5, 2, 0, 1, 0);
    EXPECT_TRUE(ach.is_stampcard_unclaimed_reward_remaining());
    // The six claims share one date and all go through, so the daily limit shows in the query and
    // not in the claim.
    for (int i = 1; i < 7; ++i) ach.claim_stampcard_reward(i);
    EXPECT_TRUE(ach.is_stampcard_full());
    EXPECT_FALSE(ach.is_stampcard_unclaimed_reward_remaining());
    EXPECT_FALSE(ach.is_any_reward_remaining());
    // A full card has no stamp left to claim even on a new day; what is_any_reward_remaining
    // reports here is the next card.
    clock.set_local(2026, 5, 3, 8, 0, 0);
    EXPECT_FALSE(ach.is_stampcard_unclaimed_reward_remaining());
    EXPECT_TRUE(ach.is_any_reward_remaining());  // a new card awaits
}

TEST_F(AchievementsTest, AnOlderFileWithoutTheRunTaskGainsIt) {
    // Today's text minus one key stands in for the older file. The edited pet buns show that
    // values still come from the file while the gap is filled.
    auto j = nlohmann::json::parse(eng::record_to_text(ach));
    j["fields"]["daily_tasks"].erase("run");
    j["fields"]["daily_tasks"]["pet"]["buns"] = {1, 2};
    A loaded;
    eng::RecordError err;
    ASSERT_TRUE(eng::record_from_text(loaded, j.dump(), "Achievements.res", &err)) << err.message();
    // Counted before operator[] is used, since that would add a missing run entry and hide the
    // failure.
    ASSERT_EQ(loaded.daily_tasks.count("run"), 1u);
    EXPECT_TRUE(loaded.daily_tasks["run"].buns.empty());
    EXPECT_EQ(loaded.daily_tasks["run"].state, TaskState::INCOMPLETE);
    EXPECT_EQ(loaded.daily_tasks["pet"].buns, (std::vector<int>{1, 2}));
}

#pragma once
// The player's progress in the three reward schemes: the daily tasks (play with a number of
// different buns in each kind of game each calendar day), the seven-stamp card (one stamp
// a day) and the earned achievements with their claim states. Buns, games and other objects
// complete tasks and unlock achievements here; the achievements menu resets the tasks,
// rebuilds the card and pays the rewards (and saves after a claim).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/io/record.h"
#include "engine/platform/clock.h"
#include "game/state/reward_types.h"

namespace eng {
class Rng;
}

class Achievements_Resource : public eng::Object, public eng::Record {
public:
    static constexpr const char* PET_TASK_KEY = "pet";
    static constexpr const char* BRUSH_TASK_KEY = "brush";
    static constexpr const char* PHOTO_TASK_KEY = "photo";
    static constexpr const char* FEED_TASK_KEY = "feed";
    static constexpr const char* HIDE_TASK_KEY = "hide";
    static constexpr const char* RUN_TASK_KEY = "run";
    static constexpr const char* ALL_COMPLETE_TASK_KEY = "all_complete";
    static constexpr int STAMP_CARD_SIZE = 7;

    struct DailyTaskInfo {
        std::string key;
        int size;  // different buns needed
        std::string description;
        int reward_amount;
        RewardType reward_type;
    };
    // The seven tasks in menu order, "all_complete" last.
    static const std::vector<DailyTaskInfo>& daily_tasks_info();
    static const DailyTaskInfo* task_info(const std::string& key);

    struct DailyTask {
        std::vector<int> buns;
        TaskState state = TaskState::INCOMPLETE;
    };
    struct Stamp {
        RewardType reward = RewardType::GOLD_CARROT;
        int reward_amt = 1;
        StampCardState state = StampCardState::UNCLAIMED;
    };
    static const std::vector<Stamp>& pattern0();
    static const std::vector<Stamp>& pattern1();
    static const std::vector<std::vector<Stamp>>& stampcard_patterns();

    Achievements_Resource();

    // Stored: task key -> the day's buns and state, in the order of daily_tasks_info.
    std::map<std::string, DailyTask> daily_tasks;
    // Not stored: the pattern last used (a rebuilt card takes the one after it).
    int stampcard_pattern = 0;
    std::vector<Stamp> stampcard;
    // Games-service achievement id -> whether its reward was claimed.
    std::map<std::string, RewardState> earned_achievements;
    // When the tasks were last reset / a stamp last claimed; none counts as long ago.
    std::optional<eng::LocalDateTime> timestamp;
    std::optional<eng::LocalDateTime> stampcard_timestamp;

    // Counts the bun once per task per day; completes the task at its size, and
    // "all_complete" once the six are done. Always asks for a deferred save.
    void complete_daily_task(const std::string& task_key, int bun_id);
    // A random task (never "all_complete") still below COMPLETE, or none.
    std::optional<std::string> get_random_unfinished_task(eng::Rng* rng = nullptr) const;
    void reset_tasks();
    bool is_all_tasks_completed() const;
    bool is_completed_tasks_remaining() const;
    void claim_task_reward(const std::string& task_key);

    bool is_stampcard_full() const;
    bool is_stampcard_unclaimed_reward_remaining() const;
    void claim_stampcard_reward(int idx);

    bool has_achievement(const std::string& id) const { return earned_achievements.count(id) > 0; }
    bool is_achievement_reward_unclaimed(const std::string& id) const;
    bool is_achievement_unclaimed_reward_remaining() const;
    // Refused (with a log line) for an achievement that is not earned.
    void claim_achievement_reward(const std::string& id);
    bool is_any_reward_remaining() const;
    // Enters a new achievement as UNCLAIMED and asks for a deferred save.
    void _unlock_achievement(const std::string& id);
    // The same, and the report to the games service where there is one.
    void unlock_achievement(const std::string& id);

    // The clock that "now" is read from; Globals' clock when unset.
    void set_clock(const eng::Clock* clock) { clock_ = clock; }
    eng::LocalDateTime now() const;

    eng::Signal<std::string> daily_task_completed;
    eng::Signal<std::string> daily_task_claimed;
    eng::Signal<int> stampcard_reward_claimed;
    eng::Signal<std::string> achievement_reward_claimed;
    eng::Signal<std::string> achievement_unlocked;

    std::string record_type() const override { return "Achievements_Resource"; }
    void declare_fields(eng::RecordFields& fields) const override;

private:
    bool is_next_day_since(const std::optional<eng::LocalDateTime>& last) const;
    const eng::Clock* clock_ = nullptr;
};

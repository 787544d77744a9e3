/*
 * Keeps the state of daily tasks, stamp card and achievements, and describes how it is saved and
 * loaded. Progress comes in through complete_daily_task() and unlock_achievement(), which change
 * the state, emit a signal and ask Globals for a save; the claim methods change state and emit but
 * leave the save to the caller. The static task table drives the defaults, the completion checks
 * and the stored form, so a new task starts there. Day changes are judged against now(), whose
 * clock can be replaced. declare_fields() pairs each stored member with a type, a default, a
 * getter and a setter.
 */
#include "game/state/achievements_resource.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/rng.h"
#include "game/state/globals.h"
#include "game/state/time.h"

using eng::FieldType;
using eng::Value;

namespace {

void request_achievements_save() {
    // Without a Globals object the request is dropped and the change lives in memory only.
    if (Globals* g = Globals::get()) g->request_save("achievements");
}

std::map<std::string, Achievements_Resource::DailyTask> default_tasks() {
    std::map<std::string, Achievements_Resource::DailyTask> tasks;
    // Gives each key of the table an empty, INCOMPLETE entry, "all_complete" included.
    for (const auto& info : Achievements_Resource::daily_tasks_info()) tasks[info.key] = {};
    return tasks;
}

Value date_value(const std::optional<eng::LocalDateTime>& d) {
    // No date is written as an empty object, which date_from() turns back into no date without a
    // warning.
    if (!d) return Value::object();
    return {{"year", d->year},     {"month", d->month},   {"day", d->day},      {"weekday", d->weekday},
            {"hour", d->hour},     {"minute", d->minute}, {"second", d->second}};
}

std::optional<eng::LocalDateTime> date_from(const Value& v) {
    if (!v.contains("year") || !v.contains("month") || !v.contains("day")) {
        // An empty object is the normal form of "never"; only a partly filled one is worth a
        // warning.
        if (!v.empty()) eng::log_warning("Achievements: a date without year, month and day counts as long ago");
        return std::nullopt;
    }
    eng::LocalDateTime d;
    d.year = v["year"].get<int>();
    d.month = v["month"].get<int>();
    d.day = v["day"].get<int>();
    // Weekday and time are optional: a date with just year, month and day loads as 00:00:00 with
    // weekday 0, whatever its real weekday.
    d.weekday = v.value("weekday", 0);
    d.hour = v.value("hour", 0);
    d.minute = v.value("minute", 0);
    d.second = v.value("second", 0);
    return d;
}

}  // namespace

const std::vector<Achievements_Resource::DailyTaskInfo>& Achievements_Resource::daily_tasks_info() {
    // Each row holds key, buns needed, description, reward amount and reward type. "all_complete"
    // has size 0 because it collects no buns of its own; it follows from the other six.
    static const std::vector<DailyTaskInfo> info = {
        {PET_TASK_KEY, 5, "DAILY_PET", 10, RewardType::CARROT},
        {BRUSH_TASK_KEY, 2, "DAILY_BRUSH", 10, RewardType::CARROT},
        {PHOTO_TASK_KEY, 2, "DAILY_PHOTO", 10, RewardType::CARROT},
        {FEED_TASK_KEY, 2, "DAILY_FEED", 10, RewardType::CARROT},
        {HIDE_TASK_KEY, 1, "DAILY_HIDE", 10, RewardType::CARROT},
        {RUN_TASK_KEY, 1, "DAILY_RUN", 10, RewardType::CARROT},
        {ALL_COMPLETE_TASK_KEY, 0, "DAILY_COMPLETE", 1, RewardType::GOLD_CARROT},
    };
    return info;
}

const Achievements_Resource::DailyTaskInfo* Achievements_Resource::task_info(const std::string& key) {
    // The pointer leads into the static table, so it stays valid; null marks an unknown key.
    for (const auto& info : daily_tasks_info())
        if (info.key == key) return &info;
    return nullptr;
}

const std::vector<Achievements_Resource::Stamp>& Achievements_Resource::pattern0() {
    using R = RewardType;
    // Seven stamps, with random items third and sixth and 1 + 1 + 2 + 2 + 5 = 11 gold carrots. The
    // state is left out, so each stamp starts UNCLAIMED.
    static const std::vector<Stamp> p = {{R::GOLD_CARROT, 1}, {R::GOLD_CARROT, 1}, {R::RANDOM_ITEM, 1},
                                         {R::GOLD_CARROT, 2}, {R::GOLD_CARROT, 2}, {R::RANDOM_ITEM, 1},
                                         {R::GOLD_CARROT, 5}};
    return p;
}

const std::vector<Achievements_Resource::Stamp>& Achievements_Resource::pattern1() {
    using R = RewardType;
    // Random items come second and fifth here, and the gold carrots add up to 1 + 2 + 2 + 2 + 5 =
    // 12.
    static const std::vector<Stamp> p = {{R::GOLD_CARROT, 1}, {R::RANDOM_ITEM, 1}, {R::GOLD_CARROT, 2},
                                         {R::GOLD_CARROT, 2}, {R::RANDOM_ITEM, 1}, {R::GOLD_CARROT, 2},
                                         {R::GOLD_CARROT, 5}};
    return p;
}

const std::vector<std::vector<Achievements_Resource::Stamp>>& Achievements_Resource::stampcard_patterns() {
    // The position in this list is the pattern number, so pattern0() has to stay at index 0, where
    // stampcard_pattern starts.
    static const std::vector<std::vector<Stamp>> patterns = {pattern0(), pattern1()};
    return patterns;
}

Achievements_Resource::Achievements_Resource() : daily_tasks(default_tasks()), stampcard(pattern0()) {}

eng::LocalDateTime Achievements_Resource::now() const {
    // A clock from set_clock() wins, then the one in Globals, then the system's. clock_ is a plain
    // pointer and is not owned, so the clock must outlive its use here.
    if (clock_) return clock_->local();
    if (Globals* g = Globals::get()) return g->clock().local();
    return eng::SystemClock().local();
}

bool Achievements_Resource::is_next_day_since(const std::optional<eng::LocalDateTime>& last) const {
    return Time::is_next_day(last, now());
}

// --- daily tasks -------------------------------------------------------------------------------

void Achievements_Resource::complete_daily_task(const std::string& task_key, int bun_id) {
    const DailyTaskInfo* info = task_info(task_key);
    if (!info) {
        eng::log_error("Achievements: no daily task " + task_key);
        return;
    }
    DailyTask& task = daily_tasks[task_key];
    // For "pet" (size 5), buns 1, 2, 1, 3 leave three entries, as the repeat is not added. Once
    // the list is full, further buns are not recorded.
    if (std::find(task.buns.begin(), task.buns.end(), bun_id) == task.buns.end() &&
        int(task.buns.size()) < info->size)
        task.buns.push_back(bun_id);
    // Comparing with < relies on CLAIMED ranking above COMPLETE: a finished task is not announced
    // again, and a claimed one does not fall back to COMPLETE.
    if (int(task.buns.size()) >= info->size && task.state < TaskState::COMPLETE) {
        task.state = TaskState::COMPLETE;
        daily_task_completed.emit(task_key);
    }
    DailyTask& all = daily_tasks[ALL_COMPLETE_TASK_KEY];
    // Checked on each call, so the sixth finished task completes this entry in the same call,
    // right after its own signal.
    if (is_all_tasks_completed() && all.state < TaskState::COMPLETE) {
        all.state = TaskState::COMPLETE;
        daily_task_completed.emit(ALL_COMPLETE_TASK_KEY);
    }
    request_achievements_save();
}

std::optional<std::string> Achievements_Resource::get_random_unfinished_task(eng::Rng* rng) const {
    // Used when the caller passes no generator and there is no Globals; static, so its sequence
    // goes on from call to call.
    static eng::Rng fallback;
    if (!rng) rng = Globals::get() ? &Globals::get()->rng() : &fallback;
    std::vector<std::string> keys;
    for (const auto& info : daily_tasks_info())
        if (info.key != ALL_COMPLETE_TASK_KEY) keys.push_back(info.key);
    // A Fisher-Yates shuffle: with six keys, i runs from 6 down to 2 and swaps the last open place
    // with one from 0 to i - 1. Finished tasks are shuffled too, so each call makes five draws
    // whatever the progress.
    for (std::size_t i = keys.size(); i > 1; --i)
        std::swap(keys[i - 1], keys[std::size_t(rng->randi_range(0, std::int64_t(i) - 1))]);
    // The first unfinished key in shuffled order is an even pick among the unfinished ones. A key
    // with no entry counts as unfinished.
    for (const auto& k : keys) {
        auto it = daily_tasks.find(k);
        if (it == daily_tasks.end() || it->second.state < TaskState::COMPLETE) return k;
    }
    return std::nullopt;
}

void Achievements_Resource::reset_tasks() {
    for (auto& [key, task] : daily_tasks) task = DailyTask{};
    // operator[] adds an empty entry for a table key the map lacks and leaves the others as they
    // are. Setting timestamp and saving are left to the caller.
    for (const auto& info : daily_tasks_info()) daily_tasks[info.key];
}

bool Achievements_Resource::is_all_tasks_completed() const {
    for (const auto& info : daily_tasks_info()) {
        // Counting this entry would make it wait for itself and never complete.
        if (info.key == ALL_COMPLETE_TASK_KEY) continue;
        auto it = daily_tasks.find(info.key);
        if (it == daily_tasks.end() || it->second.state < TaskState::COMPLETE) return false;
    }
    return true;
}

bool Achievements_Resource::is_completed_tasks_remaining() const {
    // Only COMPLETE matches, meaning done but not claimed; "all_complete" counts as well.
    return std::any_of(daily_tasks.begin(), daily_tasks.end(),
                       [](const auto& kv) { return kv.second.state == TaskState::COMPLETE; });
}

void Achievements_Resource::claim_task_reward(const std::string& task_key) {
    if (!task_info(task_key)) {
        eng::log_error("Achievements: no daily task " + task_key);
        return;
    }
    daily_tasks[task_key].state = TaskState::CLAIMED;
    daily_task_claimed.emit(task_key);
}

// --- stamp card ------------------------------------------------------------------------------------

bool Achievements_Resource::is_stampcard_full() const {
    // An empty card counts as full, since it has no stamp left to claim.
    return std::none_of(stampcard.begin(), stampcard.end(),
                        [](const Stamp& s) { return s.state == StampCardState::UNCLAIMED; });
}

bool Achievements_Resource::is_stampcard_unclaimed_reward_remaining() const {
    // Both are needed: a stamp still open, and a new calendar day since the last claim.
    return !is_stampcard_full() && is_next_day_since(stampcard_timestamp);
}

void Achievements_Resource::claim_stampcard_reward(int idx) {
    if (idx < 0 || idx >= int(stampcard.size())) {
        eng::log_error("Achievements: no stamp " + std::to_string(idx));
        return;
    }
    stampcard[std::size_t(idx)].state = StampCardState::CLAIMED;
    // Starts the wait for the next day. It is set before the signal, so a listener that asks for
    // remaining rewards already gets today's answer.
    stampcard_timestamp = now();
    stampcard_reward_claimed.emit(idx);
}

// --- achievements ------------------------------------------------------------------------------------

bool Achievements_Resource::is_achievement_reward_unclaimed(const std::string& id) const {
    auto it = earned_achievements.find(id);
    return it != earned_achievements.end() && it->second == RewardState::UNCLAIMED;
}

bool Achievements_Resource::is_achievement_unclaimed_reward_remaining() const {
    return std::any_of(earned_achievements.begin(), earned_achievements.end(),
                       [](const auto& kv) { return kv.second == RewardState::UNCLAIMED; });
}

void Achievements_Resource::claim_achievement_reward(const std::string& id) {
    auto it = earned_achievements.find(id);
    if (it == earned_achievements.end()) {
        eng::log_error("Achievements: cannot claim " + id + ", it is not earned");
        return;
    }
    it->second = RewardState::CLAIMED;
    achievement_reward_claimed.emit(id);
}

bool Achievements_Resource::is_any_reward_remaining() const {
    // The bare day check also covers a full card: it counts again once a new day has come since
    // the last stamp.
    return is_completed_tasks_remaining() || is_stampcard_unclaimed_reward_remaining() ||
           is_next_day_since(stampcard_timestamp) || is_achievement_unclaimed_reward_remaining();
}

void Achievements_Resource::_unlock_achievement(const std::string& id) {
    // Keeps a second unlock from setting a claimed reward back to UNCLAIMED.
    if (has_achievement(id)) return;
    earned_achievements[id] = RewardState::UNCLAIMED;
    eng::log_info("Achievement Unlocked! " + id);
    achievement_unlocked.emit(id);
    request_achievements_save();
}

void Achievements_Resource::unlock_achievement(const std::string& id) {
    if (has_achievement(id)) return;
    _unlock_achievement(id);
    // The games service is where the unlock would be reported; the desktop has none.
}

// --- file ---------------------------------------------------------------------------------------------

void Achievements_Resource::declare_fields(eng::RecordFields& f) const {
    // The integer ranges here and below mirror the enums that the setters cast to, so a new enum
    // value needs a wider range as well.
    auto task_type = FieldType::entry({{"buns", FieldType::list(FieldType::integer())},
                                       {"state", FieldType::integer(0, 2)}});
    auto tasks_value = [](const std::map<std::string, DailyTask>& tasks) {
        Value out = Value::object();
        // Table order first, so the file reads like the menu.
        for (const auto& info : daily_tasks_info())
            if (auto it = tasks.find(info.key); it != tasks.end())
                out[info.key] = {{"buns", it->second.buns}, {"state", int(it->second.state)}};
        return out;
    };
    // The getter holds its own copy of tasks_value, because it may be called after this function
    // has returned and its locals are gone.
    f.add<Achievements_Resource>(
        "daily_tasks", FieldType::dict(task_type), tasks_value(default_tasks()),
        [tasks_value](const Achievements_Resource& a) { return tasks_value(a.daily_tasks); },
        [](Achievements_Resource& a, const Value& v) {
            // Tasks missing from an older file ("run" came later) start empty.
            a.daily_tasks = default_tasks();
            for (auto it = v.begin(); it != v.end(); ++it) {
                // Keeps a key that has left the table out of daily_tasks, where
                // is_completed_tasks_remaining() would still count it.
                if (!task_info(it.key())) {
                    eng::log_warning("Achievements: dropping unknown daily task " + it.key());
                    continue;
                }
                a.daily_tasks[it.key()] = {it.value()["buns"].get<std::vector<int>>(),
                                           TaskState(it.value()["state"].get<int>())};
            }
        });
    auto stamp_type = FieldType::entry({{"reward", FieldType::integer(0, 3)},
                                        {"reward_amt", FieldType::integer()},
                                        {"state", FieldType::integer(0, 1)}});
    auto stamps_value = [](const std::vector<Stamp>& card) {
        Value out = Value::array();
        for (const auto& s : card)
            out.push_back({{"reward", int(s.reward)}, {"reward_amt", s.reward_amt}, {"state", int(s.state)}});
        return out;
    };
    // The stamps are stored in full and not as a pattern number, so a half-claimed card loads
    // unchanged even when the patterns are edited later.
    f.add<Achievements_Resource>(
        "stampcard", FieldType::list(stamp_type), stamps_value(pattern0()),
        [stamps_value](const Achievements_Resource& a) { return stamps_value(a.stampcard); },
        [](Achievements_Resource& a, const Value& v) {
            a.stampcard.clear();
            for (const auto& s : v)
                a.stampcard.push_back({RewardType(s["reward"].get<int>()), s["reward_amt"].get<int>(),
                                       StampCardState(s["state"].get<int>())});
        });
    f.add<Achievements_Resource>(
        "earned_achievements", FieldType::dict(FieldType::integer(0, 1)), Value::object(),
        [](const Achievements_Resource& a) {
            // Each id maps to its state as a number, 0 or 1; an achievement that is not earned has
            // no entry at all.
            Value out = Value::object();
            for (const auto& [id, state] : a.earned_achievements) out[id] = int(state);
            return out;
        },
        [](Achievements_Resource& a, const Value& v) {
            a.earned_achievements.clear();
            for (auto it = v.begin(); it != v.end(); ++it)
                a.earned_achievements[it.key()] = RewardState(it.value().get<int>());
        });
    // The parts of a date are all integers, so a plain dictionary fits, and its empty default
    // stands for no date.
    f.add<Achievements_Resource>(
        "timestamp", FieldType::dict(FieldType::integer()), Value::object(),
        [](const Achievements_Resource& a) { return date_value(a.timestamp); },
        [](Achievements_Resource& a, const Value& v) { a.timestamp = date_from(v); });
    f.add<Achievements_Resource>(
        "stampcard_timestamp", FieldType::dict(FieldType::integer()), Value::object(),
        [](const Achievements_Resource& a) { return date_value(a.stampcard_timestamp); },
        [](Achievements_Resource& a, const Value& v) { a.stampcard_timestamp = date_from(v); });
}

/*
 * Answers from Globals' load stage for achievements: without a Globals nothing is pending, earned
 * or waited for, and a key is looked up only once that stage has finished.
 */
#include "game/catalog/achievement_rule.h"

#include "game/state/globals.h"

bool AchievementRule::pending() {
    Globals* g = Globals::get();
    return g && !g->is_load_stage_finished(Globals::ACHIEVEMENTS);
}

bool AchievementRule::earned(const std::string& key) {
    Globals* g = Globals::get();
    if (!g || pending()) return false;
    return g->has_achievement(key);
}

bool AchievementRule::await_stage(eng::Task::Handle h) {
    Globals* g = Globals::get();
    if (!g || g->is_load_stage_finished(Globals::ACHIEVEMENTS)) return false;
    return StageAwaiter{*g, Globals::ACHIEVEMENTS}.await_suspend(h);
}

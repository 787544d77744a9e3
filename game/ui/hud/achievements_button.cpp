/*
 * Shakes the button while a reward is waiting to be claimed. The first _ready starts
 * follow_achievements, which waits for the achievements to load and then connects to their
 * signals: a completed task, an unlock or a new day can start the shake, a claim can stop it. Both
 * directions ask reward_waits first, so the signal is just the occasion to look.
 */
#include "game/ui/hud/achievements_button.h"

#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/time.h"
#include "game/ui/hud/attention_shake.h"

using namespace eng;

AchievementsButton::AchievementsButton() : HudButton("Achievements", "\xF0\x9F\x8F\x86") {  // 🏆
    attention_ = add<AttentionShake>(this, 3.5f);
}

void AchievementsButton::_ready() {
    HudButton::_ready();
    if (!connected_) follow_achievements();
}

bool AchievementsButton::reward_waits() {
    Globals* g = Globals::get();
    return g && g->achievements && g->achievements->is_any_reward_remaining();
}

void AchievementsButton::start_if_reward_waits() {
    if (reward_waits()) attention_->start_shake(true);
}

// One claim doesn't end the shake while another reward is still waiting.
void AchievementsButton::stop_if_no_reward_waits() {
    if (!reward_waits()) attention_->stop_shake();
}

Task AchievementsButton::follow_achievements() {
    // Set before the wait, so another _ready during the load doesn't connect the handlers twice.
    connected_ = true;
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->is_load_stage_finished(Globals::ACHIEVEMENTS)) co_await g->wait_for_load(Globals::ACHIEVEMENTS);
    auto a = g->achievements;
    if (!a) co_return;
    auto start = [this](const std::string&) { start_if_reward_waits(); };
    a->daily_task_completed.connect(start, this);
    a->achievement_unlocked.connect(start, this);
    a->daily_task_claimed.connect([this](const std::string&) { stop_if_no_reward_waits(); }, this);
    a->achievement_reward_claimed.connect([this](const std::string&) { stop_if_no_reward_waits(); }, this);
    a->stampcard_reward_claimed.connect([this](int) { stop_if_no_reward_waits(); }, this);
    if (Time* t = Time::get()) t->next_day.connect(this, &AchievementsButton::start_if_reward_waits);
    // During the tutorial this first check is put off until the tutorial is completed.
    if (!g->tutorial_mode())
        start_if_reward_waits();
    else
        g->tutorial_completed.connect(this, &AchievementsButton::start_if_reward_waits);
}

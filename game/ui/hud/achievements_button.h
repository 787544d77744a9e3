#pragma once
// The menu bar's achievements button: a trophy that shines and shakes while a daily task, a
// stamp or an achievement reward waits to be claimed (not during the tutorial).

#include "engine/core/task.h"
#include "game/ui/hud/hud_button.h"

class AttentionShake;

class AchievementsButton : public HudButton {
public:
    AchievementsButton();

    AttentionShake* attention() const { return attention_; }
    // Starts the shake when a reward waits; stops it when none does.
    void start_if_reward_waits();
    void stop_if_no_reward_waits();

protected:
    void _ready() override;

private:
    eng::Task follow_achievements();
    static bool reward_waits();
    AttentionShake* attention_ = nullptr;
    bool connected_ = false;
};

#pragma once
// What the unlock and spawn rules that read the achievements share: whether the achievements
// are loaded yet, whether one is earned, and the wait for their load stage.

#include <string>

#include "engine/core/task.h"

class AchievementRule {
public:
    // True while Globals exists and has not reached its stage ACHIEVEMENTS.
    static bool pending();
    // Whether the achievement with this key ("bun_beach", ...) is earned; false while pending.
    static bool earned(const std::string& key);
    // Suspends `h` until Globals reaches ACHIEVEMENTS (resumed on the main thread); does not
    // suspend when there is nothing to wait for.
    static bool await_stage(eng::Task::Handle h);
};

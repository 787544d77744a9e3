#include "game/catalog/special_buns.h"

#include "game/catalog/achievement_rule.h"

bool Dotty::can_spawn() const { return AchievementRule::earned("bun_beach"); }

bool Mofu::can_spawn() const { return AchievementRule::earned("island_rejuvenation"); }

bool Mugi::can_spawn() const { return AchievementRule::earned("bun_tycoon"); }

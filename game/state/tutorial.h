#pragma once
// The tutorial driver: the two tutorial items, the phases, and the end of the tutorial.
// Until the shop, inventory and placement exist, a first start has nothing to teach yet:
// the tutorial then ends as soon as start-up is over, which removes the tutorial marker so
// the next start keeps the save.

#include "engine/core/task.h"
#include "engine/scene/node.h"

class Tutorial : public eng::Node {
public:
    static constexpr int TUTORIAL_BALL_ID = 39;
    static constexpr int TUTORIAL_SHOP_ID = 20;
    enum TutorialPhase : int { TUTORIAL_PURCHASING_ITEMS = 0, TUTORIAL_PLACING_ITEMS = 1, TUTORIAL_DONE = 2 };

    Tutorial() : eng::Node("Tutorial") {}

    static bool is_tutorial_shop(int id) { return id == TUTORIAL_SHOP_ID; }
    static bool is_tutorial_ball(int id) { return id == TUTORIAL_BALL_ID; }
    static bool is_tutorial_item(int id) { return is_tutorial_ball(id) || is_tutorial_shop(id); }

    // Ends the tutorial: phase done (emits tutorial_completed), tutorial mode off.
    void end_tutorial();

protected:
    void _ready() override;

private:
    eng::Task run();
};

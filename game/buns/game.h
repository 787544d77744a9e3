#pragma once
// The mini-game base. Its game types name the games everywhere (requests, rewards, tasks).

#include "engine/scene/node.h"

class Game : public eng::Node {
public:
    enum GameType : int { NONE = 0, FEED = 1, PET = 2, PHOTO = 3, GROOM = 4, HIDE = 5, RUN = 6 };
    // Base amounts of a win.
    static constexpr int hearts = 3;
    static constexpr int carrots = 5;

    using eng::Node::Node;
    GameType game_type = NONE;
};

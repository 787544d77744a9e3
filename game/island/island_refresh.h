#pragma once
// The island's refresh: fresh carrots scattered over the island (and shells on the beaches
// once the beach achievement is earned), the hat seller placed anew once befriended, the
// ambience and music of the hour, and the clouds by day. It runs at the end of the start, at
// sunrise and at nightfall, when the player comes back after a while, and (without new
// carrots) when the daytime-only setting changes. It owns the island's music and clouds.

#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/node.h"

class Island;
class IslandMusic;
class Clouds;
class Carrot_Collectable;
class BeachArea;

class IslandRefresh : public eng::Node {
public:
    static constexpr int MAX_CARROTS = 15;  // doubled by the island's upper extension (IslandShores)
    static constexpr int MIN_CARROTS = 5;
    static constexpr int MAX_SHELLS = 5;
    static constexpr float CARROT_MARGIN = 200;
    static constexpr float SHELL_HALF_SIZE = 200;
    // Where the cloud layer sits: its clouds drift along the bottom edge of the world, or,
    // turned half a turn, 2000 units up along the top edge.
    static constexpr eng::Vec2 CLOUDS_HOME{0, 1000};

    explicit IslandRefresh(Island& island);

    int max_carrots = MAX_CARROTS;
    const int max_shells = MAX_SHELLS;

    void refresh_island(bool respawn_carrots = true);
    // Between 5 and max_carrots - 1 carrots (a draw modulo max_carrots, at least 5).
    void spawn_carrots();
    // One carrot at a random free place of the island; none when no place was found.
    Carrot_Collectable* spawn_carrot();
    // Frees every carrot and shell lying on the island, with its grid cells.
    void despawn_carrots();
    // One count for all (0 to 4), that many shells at every beach strip below the centre line.
    void spawn_shells();
    void _on_collect_carrot(Carrot_Collectable* carrot);
    void _on_daytime_only_changed(bool value);

    // The carrots and shells lying on the island.
    std::vector<Carrot_Collectable*> collectables() const;
    IslandMusic* music() const { return music_; }
    Clouds* clouds() const { return clouds_; }
    int refresh_count() const { return refresh_count_; }

    // Where shells wash up: the locks of the island's beach strips below its centre line. Set
    // (tests), these locks instead; an island without strips uses the table's sand spots.
    std::function<std::vector<eng::Vec2>()> beach_strip_locks;
    // `count` shells within 200 units of a lock, each where a free place was found.
    void place_shells(eng::Vec2 lock, int count);

private:
    std::vector<eng::Vec2> shell_strips() const;
    static eng::Vec2 lock_of(const BeachArea& strip);

    Island& island_;
    IslandMusic* music_ = nullptr;
    Clouds* clouds_ = nullptr;
    int refresh_count_ = 0;
};

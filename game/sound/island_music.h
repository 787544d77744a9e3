#pragma once
// The island's music and ambience. A refresh picks the piece for the hour (at night
// "bgm_night" or "bgm", in the morning "bgm_morning", otherwise "bgm_afternoon" or its
// second version), swaps a new piece under a dip of the music bus (the first piece of a run
// comes at once: nothing plays yet), starts it, and plays the ambience of day or night. A
// piece that ends is started again after a pause of 30 to 120 seconds; one restart waits at
// a time, however often the music ends meanwhile.
// The island owns one, adds it to its scene and calls refresh() from its own refresh.

#include <string>

#include "engine/core/task.h"
#include "engine/scene/node.h"

namespace eng {
class Rng;
class Tween;
}  // namespace eng
class AmbiencePlayer;
class BGM;

class IslandMusic : public eng::Node {
public:
    static constexpr const char* DAY_AMBIENCE = "ambience_day";
    static constexpr const char* NIGHT_AMBIENCE = "ambience_night";
    static constexpr double DIP_DB = -30.0;
    static constexpr double FADE_SECONDS = 1.0;
    static constexpr double RESTART_MIN = 30.0, RESTART_MAX = 120.0;

    explicit IslandMusic(eng::Rng& rng);

    // The piece for the hour. Draws one integer 0..99 at night (below 70: "bgm_night") and
    // in the afternoon (below 60: "bgm_afternoon"), none in the morning.
    static std::string choose_piece(bool in_nighttime, bool in_morning, eng::Rng& rng);

    // Starts rendering the pieces this hour may choose and its ambience, so the first refresh
    // finds them ready (call it early in the island's start; it draws nothing).
    void prepare_for_hour(bool in_nighttime, bool in_morning);
    // The ambience, music and start steps of the island's refresh. With a new piece the task
    // waits for the dip of the bus before it swaps and starts the piece.
    eng::Task refresh(bool in_nighttime, bool in_morning, bool touch_screen);
    // Connected to the music player's end.
    void _on_BGM_finished();

    BGM* bgm() const { return bgm_; }
    AmbiencePlayer* ambience() const { return ambience_; }
    eng::Tween* bgm_tween() const { return tween_; }
    const std::string& piece() const;
    bool restart_pending() const { return restart_left_ > 0; }
    double restart_left() const { return restart_left_; }

protected:
    void _process(double dt) override;

private:
    static double bus_linear();
    static void set_bus_linear(double linear);
    static double setting_linear();

    eng::Rng& rng_;
    BGM* bgm_ = nullptr;
    AmbiencePlayer* ambience_ = nullptr;
    eng::Tween* tween_ = nullptr;
    double restart_left_ = 0;
};

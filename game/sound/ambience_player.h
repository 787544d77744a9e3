#pragma once
// A looping sound on the "Ambience" bus (the pond by day or by night, the sea, the gulls, a
// building's hum). Switching to another loop fades the old one out, then the new one in; a
// loop not rendered yet starts, fading in, as soon as it is.

#include <string>

#include "engine/audio/sound_player.h"

class AmbiencePlayer : public eng::SoundPlayer {
public:
    explicit AmbiencePlayer(std::string name = "Ambience", std::string bus = "Ambience");

    // Plays `loop` forever; the same loop already playing is left alone.
    void play_loop(const std::string& loop, double fade_seconds = 2.0);
    void stop_loop(double fade_seconds = 1.0);
    const std::string& loop() const { return loop_; }
    bool is_playing_or_pending() const { return pending_ || switching_ || is_playing(); }
    // The level the loop fades in to, in decibels.
    void set_level_db(double db) { level_db_ = db; }
    double level_db() const { return level_db_; }

private:
    void start_current();
    void begin(std::shared_ptr<eng::Sound> sound);

    std::string loop_;
    bool pending_ = false;
    bool switching_ = false;
    double fade_ = 2.0;
    double level_db_ = 0;
};

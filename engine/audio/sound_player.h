#pragma once
// A node that plays one sound on a named bus at its own volume and pitch. Stops when it
// leaves the tree or is freed; `finished` is emitted on the main thread when a play ends by
// itself. Volume fades run in the node's process step, so they follow the game's frame time.

#include <memory>
#include <string>

#include "engine/audio/audio_server.h"
#include "engine/core/signal.h"
#include "engine/scene/node.h"

namespace eng {

class Sound;

class SoundPlayer : public Node {
public:
    explicit SoundPlayer(std::string name = {}, std::string bus = AudioServer::MASTER);
    ~SoundPlayer() override;

    void set_sound(std::shared_ptr<Sound> sound) { sound_ = std::move(sound); }
    const std::shared_ptr<Sound>& sound() const { return sound_; }
    void set_bus(std::string bus) { bus_ = std::move(bus); }
    const std::string& bus() const { return bus_; }
    void set_volume_db(double db);
    double volume_db() const { return volume_db_; }
    // Playback speed and pitch together (2 is an octave up); applies to a play under way too.
    void set_pitch_scale(double pitch);
    double pitch_scale() const { return pitch_scale_; }

    // loops: 0 plays once, n repeats the sound's loop region n more times, -1 forever.
    // Restarts when already playing. False without a mixer, a sound or a free channel.
    bool play(int loops = 0);
    void stop();
    bool is_playing() const;
    // Seconds into the current play; 0 when stopped.
    double playback_position() const;

    // Glides volume_db to `db` over `seconds` (in decibels, from no lower than -80 dB); a
    // later set_volume_db or fade replaces it. With stop_at_end the player stops when done.
    void fade_volume_db(double db, double seconds, bool stop_at_end = false);
    void stop_fade();
    bool is_fading() const { return fade_left_ > 0; }

    Signal<> finished;
    // Emitted when a fade reaches its end (after a stop_at_end stop).
    Signal<> fade_finished;

    static constexpr double SILENT_DB = -80.0;

protected:
    void _exit_tree() override;
    void _process(double dt) override;

private:
    void apply_volume(double db);

    std::shared_ptr<Sound> sound_;
    std::string bus_;
    double volume_db_ = 0;
    double pitch_scale_ = 1;
    AudioServer::Playback playback_;
    double fade_from_ = 0, fade_to_ = 0, fade_length_ = 0, fade_left_ = 0;
    bool fade_stops_ = false;
};

}  // namespace eng

#pragma once
// Sound buses and the mixer channels that play on them. The buses are "Master" and, sending
// to it, "BGM", "SFX" and "Ambience"; each has a volume in decibels and a mute switch. A
// channel's loudness is its player's volume times its bus's times Master's. Without an open
// mixer (tests, no device) the buses still keep and compute their volumes.
// Every play streams a Voice (engine/audio/voice.h) through a mixer channel: the channel
// plays a silent carrier in a loop and an effect fills it from the voice, so sounds keep
// their own rate, play at any pitch and loop with an ending. update() (once a frame) ends
// the channels whose voice ran out. Main thread only, except the mixer's callbacks.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/object.h"

struct Mix_Chunk;

namespace eng {

class Sound;
class Voice;

// 20 * log10(linear); 0 gives minus infinity (silence).
double linear_to_db(double linear);
double db_to_linear(double db);

class AudioServer {
public:
    static AudioServer& get();

    static constexpr const char* MASTER = "Master";

    int bus_count() const { return int(buses_.size()); }
    // -1 for an unknown name.
    int bus_index(const std::string& name) const;
    std::string bus_name(int bus) const;

    // Unknown buses are refused with a log line.
    bool set_bus_volume_db(const std::string& bus, double db);
    double bus_volume_db(const std::string& bus) const;
    bool set_bus_mute(const std::string& bus, bool mute);
    bool is_bus_mute(const std::string& bus) const;
    // Linear gain of a bus after its own and Master's volume and mute: 0 when silent.
    double bus_gain(const std::string& bus) const;

    // Plays `sound` on a free channel of `bus`; returns the channel or -1 (no mixer, no
    // channel, unknown bus). `owner` is told through on_finished when the channel ends.
    struct Playback {
        int channel = -1;
        std::uint64_t ticket = 0;
    };
    // loops: 0 plays once, n repeats the sound's loop region n more times, -1 forever.
    Playback play(const std::shared_ptr<const Sound>& sound, const std::string& bus, double volume_db, int loops,
                  LifePtr owner, std::function<void(std::uint64_t ticket)> on_finished, double pitch = 1.0);
    void stop(const Playback& p);
    bool is_playing(const Playback& p) const;
    void set_channel_volume_db(const Playback& p, double volume_db);
    void set_channel_pitch(const Playback& p, double pitch);
    // Seconds into the sound (counting repeats from the loop start); 0 when not playing.
    double playback_position(const Playback& p) const;
    // Ends the channels whose sound ran out, which reports them finished. Once a frame.
    void update();
    int playing_count() const;

    // The mixer volume (0 to 128) that a channel at `volume_db` on `bus` gets.
    int mixer_volume(const std::string& bus, double volume_db) const;
    bool mixer_open() const;

private:
    AudioServer();
    struct Bus {
        std::string name;
        int send = -1;  // the bus it feeds; -1 for Master
        double volume_db = 0;
        bool mute = false;
    };
    struct Channel {
        std::uint64_t ticket = 0;  // 0: idle
        int bus = 0;
        double volume_db = 0;
        LifePtr owner;
        std::function<void(std::uint64_t)> on_finished;
        std::shared_ptr<Voice> voice;
    };
    double gain_of(int bus) const;
    void apply_volumes();
    // The mixer volume of a channel and the fine gain its voice adds, so that the two
    // together give the exact loudness (the mixer's 128 steps alone are coarse when quiet).
    void set_channel_gain(int channel, const std::string& bus, double volume_db, Voice* voice);
    bool ensure_carrier();
    static void channel_done(int channel);
    static void voice_effect(int channel, void* stream, int len, void* udata);
    static void voice_done(int channel, void* udata);

    std::vector<Bus> buses_;
    mutable std::mutex channels_mutex_;
    std::vector<Channel> channels_;
    std::uint64_t next_ticket_ = 1;
    Mix_Chunk* carrier_ = nullptr;
    std::vector<std::uint8_t> carrier_bytes_;
    int carrier_freq_ = 0, carrier_channels_ = 0;
    unsigned carrier_format_ = 0;
};

}  // namespace eng

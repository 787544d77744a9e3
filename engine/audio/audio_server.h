#pragma once
// Sound buses and the mixer channels that play on them. The buses are "Master" and, sending
// to it, "BGM", "SFX" and "Ambience"; each has a volume in decibels and a mute switch. A
// channel's loudness is its player's volume times its bus's times Master's. Without an open
// mixer (tests, no device) the buses still keep and compute their volumes.
// Main thread only, except the mixer's own end-of-channel callback.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace eng {

class Sound;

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
    Playback play(const Sound& sound, const std::string& bus, double volume_db, int loops, LifePtr owner,
                  std::function<void(std::uint64_t ticket)> on_finished);
    void stop(const Playback& p);
    bool is_playing(const Playback& p) const;
    void set_channel_volume_db(const Playback& p, double volume_db);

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
    };
    double gain_of(int bus) const;
    void apply_volumes();
    static void channel_done(int channel);

    std::vector<Bus> buses_;
    mutable std::mutex channels_mutex_;
    std::vector<Channel> channels_;
    std::uint64_t next_ticket_ = 1;
};

}  // namespace eng

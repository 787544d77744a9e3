#include "engine/audio/audio_server.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/sound.h"
#include "engine/core/deferred.h"
#include "engine/core/log.h"

namespace eng {

namespace {
constexpr int CHANNELS = 32;
}

double linear_to_db(double linear) {
    if (!(linear > 0)) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(linear);
}

double db_to_linear(double db) { return std::pow(10.0, db / 20.0); }

AudioServer& AudioServer::get() {
    static AudioServer server;
    return server;
}

AudioServer::AudioServer() {
    buses_ = {{MASTER, -1}, {"BGM", 0}, {"SFX", 0}, {"Ambience", 0}};
    channels_.resize(CHANNELS);
}

int AudioServer::bus_index(const std::string& name) const {
    for (size_t i = 0; i < buses_.size(); ++i)
        if (buses_[i].name == name) return int(i);
    return -1;
}

std::string AudioServer::bus_name(int bus) const {
    return bus >= 0 && bus < bus_count() ? buses_[size_t(bus)].name : std::string();
}

bool AudioServer::set_bus_volume_db(const std::string& bus, double db) {
    int i = bus_index(bus);
    if (i < 0) {
        log_error("AudioServer: no bus " + bus);
        return false;
    }
    buses_[size_t(i)].volume_db = db;
    apply_volumes();
    return true;
}

double AudioServer::bus_volume_db(const std::string& bus) const {
    int i = bus_index(bus);
    return i < 0 ? 0.0 : buses_[size_t(i)].volume_db;
}

bool AudioServer::set_bus_mute(const std::string& bus, bool mute) {
    int i = bus_index(bus);
    if (i < 0) {
        log_error("AudioServer: no bus " + bus);
        return false;
    }
    buses_[size_t(i)].mute = mute;
    apply_volumes();
    return true;
}

bool AudioServer::is_bus_mute(const std::string& bus) const {
    int i = bus_index(bus);
    return i >= 0 && buses_[size_t(i)].mute;
}

double AudioServer::gain_of(int bus) const {
    const Bus& b = buses_[size_t(bus)];
    if (b.mute) return 0.0;
    double g = db_to_linear(b.volume_db);
    if (!(g > 0)) return 0.0;
    return b.send >= 0 ? g * gain_of(b.send) : g;
}

double AudioServer::bus_gain(const std::string& bus) const {
    int i = bus_index(bus);
    return i < 0 ? 0.0 : gain_of(i);
}

int AudioServer::mixer_volume(const std::string& bus, double volume_db) const {
    double g = bus_gain(bus) * db_to_linear(volume_db);
    if (!(g > 0)) return 0;
    return std::clamp(int(std::lround(g * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
}

bool AudioServer::mixer_open() const {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&freq, &format, &channels) != 0;
}

// The mixer takes its own lock around the callback; ours is never held while calling it.
void AudioServer::apply_volumes() {
    if (!mixer_open()) return;
    std::vector<std::pair<int, int>> volumes;
    {
        std::lock_guard<std::mutex> lock(channels_mutex_);
        for (size_t c = 0; c < channels_.size(); ++c)
            if (channels_[c].ticket)
                volumes.push_back({int(c), mixer_volume(buses_[size_t(channels_[c].bus)].name, channels_[c].volume_db)});
    }
    for (auto [c, v] : volumes) Mix_Volume(c, v);
}

AudioServer::Playback AudioServer::play(const Sound& sound, const std::string& bus, double volume_db, int loops,
                                        LifePtr owner, std::function<void(std::uint64_t)> on_finished) {
    int b = bus_index(bus);
    if (b < 0) {
        log_error("AudioServer: no bus " + bus);
        return {};
    }
    if (!mixer_open() || !sound.chunk()) return {};
    if (Mix_AllocateChannels(-1) < CHANNELS) Mix_AllocateChannels(CHANNELS);
    Mix_ChannelFinished(&AudioServer::channel_done);
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= CHANNELS) return {};
    Playback p;
    p.channel = channel;
    {
        std::lock_guard<std::mutex> lock(channels_mutex_);
        Channel& c = channels_[size_t(channel)];
        p.ticket = next_ticket_++;
        c = Channel{p.ticket, b, volume_db, std::move(owner), std::move(on_finished)};
    }
    Mix_Volume(channel, mixer_volume(bus, volume_db));
    if (Mix_PlayChannel(channel, sound.chunk(), loops) < 0) {
        std::lock_guard<std::mutex> lock(channels_mutex_);
        if (channels_[size_t(channel)].ticket == p.ticket) channels_[size_t(channel)] = Channel{};
        return {};
    }
    return p;
}

void AudioServer::stop(const Playback& p) {
    if (p.channel < 0 || p.channel >= CHANNELS || !p.ticket) return;
    {
        std::lock_guard<std::mutex> lock(channels_mutex_);
        Channel& c = channels_[size_t(p.channel)];
        if (c.ticket != p.ticket) return;
        c = Channel{};  // a stop is not an end: no callback
    }
    Mix_HaltChannel(p.channel);
}

bool AudioServer::is_playing(const Playback& p) const {
    if (p.channel < 0 || p.channel >= CHANNELS || !p.ticket) return false;
    std::lock_guard<std::mutex> lock(channels_mutex_);
    return channels_[size_t(p.channel)].ticket == p.ticket;
}

void AudioServer::set_channel_volume_db(const Playback& p, double volume_db) {
    int bus = -1;
    {
        std::lock_guard<std::mutex> lock(channels_mutex_);
        if (p.channel < 0 || p.channel >= CHANNELS || !p.ticket) return;
        Channel& c = channels_[size_t(p.channel)];
        if (c.ticket != p.ticket) return;
        c.volume_db = volume_db;
        bus = c.bus;
    }
    Mix_Volume(p.channel, mixer_volume(buses_[size_t(bus)].name, volume_db));
}

// Runs on the mixer's thread (or inside Mix_HaltChannel).
void AudioServer::channel_done(int channel) {
    AudioServer& s = get();
    if (channel < 0 || channel >= CHANNELS) return;
    Channel done;
    {
        std::lock_guard<std::mutex> lock(s.channels_mutex_);
        done = std::move(s.channels_[size_t(channel)]);
        s.channels_[size_t(channel)] = Channel{};
    }
    if (!done.ticket || !done.on_finished) return;
    call_deferred([fn = std::move(done.on_finished), ticket = done.ticket]() { fn(ticket); }, done.owner);
}

}  // namespace eng

/*
 * Maps plays onto mixer channels and keeps the bus volumes that scale them. play() claims a free
 * channel, records it in a slot under a new ticket, and registers an effect that pulls frames from
 * a Voice while a silent chunk loops beneath it. The ticket ties a Playback to one play, so a
 * handle kept after its channel was reused no longer matches. A halted channel reaches
 * channel_done, which empties the slot and queues the callback. channels_mutex_ guards the slots
 * and must be free whenever a mixer call can run channel_done, which locks it again.
 */
#include "engine/audio/audio_server.h"

#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/audio/sound.h"
#include "engine/audio/voice.h"
#include "engine/core/deferred.h"
#include "engine/core/log.h"

namespace eng {

namespace {
constexpr int CHANNELS = 32;
constexpr int CARRIER_FRAMES = 2048;

int bytes_per_sample(unsigned format) { return int(SDL_AUDIO_BITSIZE(format) / 8); }
}  // namespace

double linear_to_db(double linear) {
    // The negated test also catches NaN, which a plain linear <= 0 would let through.
    if (!(linear > 0)) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(linear);
}

double db_to_linear(double db) { return std::pow(10.0, db / 20.0); }

AudioServer& AudioServer::get() {
    static AudioServer server;
    return server;
}

AudioServer::AudioServer() {
    // Sends are indices into this list, so Master has to stay at index 0 for the others to feed
    // it.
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

// An unknown bus reads as 0 dB, the same as an untouched one; use bus_index to tell them apart.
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
    // A volume of minus infinity dB gives 0 here and NaN fails the test, so both are silent.
    if (!(g > 0)) return 0.0;
    // Gains multiply along the sends until Master ends the recursion: SFX at -6 dB under Master at
    // -6 dB gives 0.501 * 0.501, about 0.251.
    return b.send >= 0 ? g * gain_of(b.send) : g;
}

double AudioServer::bus_gain(const std::string& bus) const {
    int i = bus_index(bus);
    return i < 0 ? 0.0 : gain_of(i);
}

int AudioServer::mixer_volume(const std::string& bus, double volume_db) const {
    double g = bus_gain(bus) * db_to_linear(volume_db);
    if (!(g > 0)) return 0;
    // With the bus at 0 dB, a volume of -6 dB gives 0.501 * 128 = 64.2, so 64. A gain above 1 is
    // clamped to full volume.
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
    struct Change {
        int channel;
        int bus;
        double volume_db;
        std::shared_ptr<Voice> voice;
    };
    // The copied shared_ptr keeps each voice alive if its channel ends after the lock is released.
    std::vector<Change> changes;
    {
        std::lock_guard<std::mutex> lock(channels_mutex_);
        for (size_t c = 0; c < channels_.size(); ++c)
            if (channels_[c].ticket) changes.push_back({int(c), channels_[c].bus, channels_[c].volume_db, channels_[c].voice});
    }
    for (auto& ch : changes) set_channel_gain(ch.channel, buses_[size_t(ch.bus)].name, ch.volume_db, ch.voice.get());
}

void AudioServer::set_channel_gain(int channel, const std::string& bus, double volume_db, Voice* voice) {
    int volume = mixer_volume(bus, volume_db);
    Mix_Volume(channel, volume);
    if (!voice) return;
    double exact = std::min(1.0, bus_gain(bus) * db_to_linear(volume_db));
    // The voice makes up for the rounding. A gain of 0.01 rounds to volume 1, which alone is only
    // 0.0078, so the voice gets 0.01 * 128 / 1 = 1.28. A volume of 0 is handled apart, as it would
    // divide by zero.
    voice->set_gain(volume > 0 ? float(exact * MIX_MAX_VOLUME / volume) : 0.0f);
}

bool AudioServer::ensure_carrier() {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    if (!Mix_QuerySpec(&freq, &format, &channels)) return false;
    if (carrier_ && freq == carrier_freq_ && channels == carrier_channels_ && format == carrier_format_) return true;
    // These are the two layouts voice_effect can write; another format would be filled with wrong
    // data.
    if (format != AUDIO_S16SYS && format != AUDIO_F32SYS) {
        log_error("AudioServer: the mixer's sample format is not supported");
        return false;
    }
    // Mix_QuickLoad_RAW keeps a pointer to the bytes and does not copy them, so the old chunk is
    // freed before its buffer is reassigned.
    if (carrier_) Mix_FreeChunk(carrier_);
    // Zero is silence in both accepted formats. For 16-bit stereo this is 2048 * 2 * 2 = 8192
    // bytes.
    carrier_bytes_.assign(size_t(CARRIER_FRAMES) * size_t(channels) * size_t(bytes_per_sample(format)), 0);
    carrier_ = Mix_QuickLoad_RAW(carrier_bytes_.data(), Uint32(carrier_bytes_.size()));
    carrier_freq_ = freq;
    carrier_channels_ = channels;
    carrier_format_ = format;
    return carrier_ != nullptr;
}

// Mixer thread: fills the carrier's copy with the voice's frames.
void AudioServer::voice_effect(int, void* stream, int len, void* udata) {
    auto* voice = static_cast<std::shared_ptr<Voice>*>(udata);
    AudioServer& s = get();
    int channels = s.carrier_channels_;
    int bps = bytes_per_sample(s.carrier_format_);
    if (!voice || !*voice || channels <= 0 || bps <= 0) return;
    // The length is in bytes: 8192 bytes of 16-bit stereo hold 8192 / (2 * 2) = 2048 frames.
    int frames = len / (channels * bps);
    // Kept between calls so that the mixer thread need not allocate for every block.
    thread_local std::vector<float> buffer;
    buffer.resize(size_t(frames) * size_t(channels));
    if ((*voice)->mix(buffer.data(), frames, channels, s.carrier_freq_)) {
        // This silences the block but does not free the channel, which stays claimed until it is
        // stopped or update() finds its voice ended.
        std::memset(stream, 0, size_t(len));
        return;
    }
    if (s.carrier_format_ == AUDIO_F32SYS) {
        std::copy(buffer.begin(), buffer.end(), static_cast<float*>(stream));
        return;
    }
    floats_to_s16(buffer.data(), static_cast<Sint16*>(stream), buffer.size());
}

// Frees the reference that play() allocated, once the mixer drops the effect. After a successful
// registration nothing else may delete it.
void AudioServer::voice_done(int, void* udata) { delete static_cast<std::shared_ptr<Voice>*>(udata); }

AudioServer::Playback AudioServer::play(const std::shared_ptr<const Sound>& sound, const std::string& bus,
                                        double volume_db, int loops, LifePtr owner,
                                        std::function<void(std::uint64_t)> on_finished, double pitch) {
    int b = bus_index(bus);
    if (b < 0) {
        log_error("AudioServer: no bus " + bus);
        return {};
    }
    if (!sound || sound->frames() == 0 || !mixer_open() || !ensure_carrier()) return {};
    // An argument of -1 only asks for the count. A pool already larger than the table is left
    // alone, which is why the channel index is checked again below.
    if (Mix_AllocateChannels(-1) < CHANNELS) Mix_AllocateChannels(CHANNELS);
    Mix_ChannelFinished(&AudioServer::channel_done);
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= CHANNELS) return {};
    auto voice = std::make_shared<Voice>(sound, loops, float(pitch));
    Playback p;
    p.channel = channel;
    {
        std::lock_guard<std::mutex> lock(channels_mutex_);
        Channel& c = channels_[size_t(channel)];
        p.ticket = next_ticket_++;
        // The slot is filled before the channel starts, because channel_done may run on the
        // mixer's thread from then on and needs the ticket and callback.
        c = Channel{p.ticket, b, volume_db, std::move(owner), std::move(on_finished), voice};
    }
    set_channel_gain(channel, bus, volume_db, voice.get());
    // Registered before the channel starts, so its first buffer already carries the voice.
    auto* held = new std::shared_ptr<Voice>(voice);
    if (!Mix_RegisterEffect(channel, &AudioServer::voice_effect, &AudioServer::voice_done, held)) {
        delete held;
        held = nullptr;
    }
    // The carrier loops forever, so the voice alone decides how long the sound lasts.
    if (!held || Mix_PlayChannel(channel, carrier_, -1) < 0) {
        // Unregistering runs voice_done, which deletes held; deleting it here too would free it
        // twice. It also comes before the lock is taken.
        if (held) Mix_UnregisterAllEffects(channel);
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
    // The slot is already empty, so the channel_done this triggers finds ticket 0 and queues
    // nothing.
    Mix_HaltChannel(p.channel);
}

// A play whose voice has run out still counts as playing until update() halts its channel.
bool AudioServer::is_playing(const Playback& p) const {
    if (p.channel < 0 || p.channel >= CHANNELS || !p.ticket) return false;
    std::lock_guard<std::mutex> lock(channels_mutex_);
    return channels_[size_t(p.channel)].ticket == p.ticket;
}

void AudioServer::set_channel_volume_db(const Playback& p, double volume_db) {
    int bus = -1;
    std::shared_ptr<Voice> voice;
    {
        std::lock_guard<std::mutex> lock(channels_mutex_);
        if (p.channel < 0 || p.channel >= CHANNELS || !p.ticket) return;
        Channel& c = channels_[size_t(p.channel)];
        if (c.ticket != p.ticket) return;
        c.volume_db = volume_db;
        bus = c.bus;
        voice = c.voice;
    }
    set_channel_gain(p.channel, buses_[size_t(bus)].name, volume_db, voice.get());
}

void AudioServer::set_channel_pitch(const Playback& p, double pitch) {
    // Pitch lives in the voice and needs no mixer call, so the lock can be held throughout, unlike
    // for the volume.
    std::lock_guard<std::mutex> lock(channels_mutex_);
    if (p.channel < 0 || p.channel >= CHANNELS || !p.ticket) return;
    Channel& c = channels_[size_t(p.channel)];
    if (c.ticket == p.ticket && c.voice) c.voice->set_pitch(float(pitch));
}

double AudioServer::playback_position(const Playback& p) const {
    std::lock_guard<std::mutex> lock(channels_mutex_);
    if (p.channel < 0 || p.channel >= CHANNELS || !p.ticket) return 0.0;
    const Channel& c = channels_[size_t(p.channel)];
    return c.ticket == p.ticket && c.voice ? c.voice->position_seconds() : 0.0;
}

void AudioServer::update() {
    // Channels are collected first and halted after the lock is released, since channel_done would
    // otherwise lock the same mutex twice on this thread.
    std::vector<int> ended;
    {
        std::lock_guard<std::mutex> lock(channels_mutex_);
        for (size_t c = 0; c < channels_.size(); ++c)
            if (channels_[c].ticket && channels_[c].voice && channels_[c].voice->ended()) ended.push_back(int(c));
    }
    // Halting runs channel_done, which reports the end through the deferred queue.
    for (int c : ended) Mix_HaltChannel(c);
}

int AudioServer::playing_count() const {
    std::lock_guard<std::mutex> lock(channels_mutex_);
    int n = 0;
    for (const Channel& c : channels_) n += c.ticket != 0;
    return n;
}

// Runs on the mixer's thread (or inside Mix_HaltChannel).
void AudioServer::channel_done(int channel) {
    AudioServer& s = get();
    if (channel < 0 || channel >= CHANNELS) return;
    Channel done;
    {
        std::lock_guard<std::mutex> lock(s.channels_mutex_);
        done = std::move(s.channels_[size_t(channel)]);
        // Moving leaves the old ticket number behind, so the slot must be reset to read as idle.
        s.channels_[size_t(channel)] = Channel{};
    }
    if (!done.ticket || !done.on_finished) return;
    // Queued rather than called, since this may be the mixer's thread and the callback belongs on
    // the main one.
    call_deferred([fn = std::move(done.on_finished), ticket = done.ticket]() { fn(ticket); }, done.owner);
}

}  // namespace eng

/*
 * Plays one bank sound by name: play_sfx() asks the current bank when no sound is held, and keeps
 * what it finds for later plays.
 */
#include "game/sound/sfx.h"

#include "engine/platform/rng.h"
#include "game/sound/sound_bank.h"

SFX::SFX(std::string name, std::string effect, std::string bus)
    : eng::SoundPlayer(std::move(name), std::move(bus)), stream_(std::move(effect)) {}

void SFX::set_stream(const std::string& effect) {
    if (effect == stream_) return;
    stream_ = effect;
    // Without this the next play_sfx() would still hold the old effect and skip the lookup.
    set_sound(nullptr);
}

bool SFX::play_sfx() {
    if (!sound()) {
        SoundBank* bank = SoundBank::current();
        if (bank && !stream_.empty()) set_sound(bank->get(stream_));
    }
    return sound() && play();
}

bool SFX::play_sfx_random_pitch(eng::Rng& rng, double low, double high) {
    set_pitch_scale(rng.randf_range(low, high));
    return play_sfx();
}

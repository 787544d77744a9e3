/*
 * Counts a play, applies the pitch, starts the sound and then emits played; the random variant
 * draws a pitch and goes the same way.
 */
#include "game/ui/sound_effect.h"

#include "engine/platform/rng.h"

SoundEffect::SoundEffect(std::string name, std::string kind) : SFX(std::move(name), std::move(kind)) {}

void SoundEffect::play_effect(double pitch) {
    ++plays_;
    last_pitch_ = pitch;
    set_pitch_scale(pitch);
    play_sfx();
    played.emit();
}

void SoundEffect::play_effect_random_pitch(eng::Rng& rng, double low, double high) {
    play_effect(rng.randf_range(low, high));
}

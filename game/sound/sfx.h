#pragma once
// A sound-effect player on the "SFX" bus: plays one effect of the sound bank by name, at a
// pitch of the caller's choosing. An effect not rendered yet is skipped this once (a late
// pop would be out of step) and rendered for the next time.

#include <string>

#include "engine/audio/sound_player.h"

namespace eng {
class Rng;
}

class SFX : public eng::SoundPlayer {
public:
    explicit SFX(std::string name = "SFX", std::string effect = {}, std::string bus = "SFX");

    void set_stream(const std::string& effect);
    const std::string& stream() const { return stream_; }
    // Plays the effect from its start at its current pitch; false when it could not sound.
    bool play_sfx();
    // At a pitch drawn uniformly from [low, high).
    bool play_sfx_random_pitch(eng::Rng& rng, double low, double high);

private:
    std::string stream_;
};

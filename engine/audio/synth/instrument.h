#pragma once
// The synthesiser's instruments: soft piano, electric piano, marimba, music box, bell,
// plucked string, warm pad, flute, bass and a few gentle percussion voices. Each renders
// one note into a stereo buffer; what makes it sound (partials, decays, filters) lives
// here, what it plays comes from a score.

#include <cstddef>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace eng::synth {

class Instrument {
public:
    enum Kind { PIANO, EPIANO, MARIMBA, MUSICBOX, BELL, PLUCK, PAD, FLUTE, BASS, SHAKER, SOFTKICK, WOODBLOCK, BRUSH };

    // False for an unknown name.
    static bool kind_from_name(const std::string& name, Kind* kind);

    Instrument() = default;
    explicit Instrument(Kind kind);
    // Overrides from a score's "params" object: attack, decay, sustain, release (seconds or
    // level), brightness (0..1), detune (cents), vibrato (semitones), vibrato_rate (Hz).
    // Unknown keys are reported in *problem.
    void apply_params(const nlohmann::json& params, std::string* problem);

    Kind kind() const { return kind_; }
    // Seconds a note sounds when held `held` seconds (its ring and release included).
    double length(double freq, double held) const;
    // Adds a note into l/r (frames long, starting at the note's onset).
    void render(double freq, double velocity, double held, int rate, unsigned seed, float* l, float* r,
                std::size_t frames) const;

private:
    Kind kind_ = PIANO;
    double attack_ = -1, decay_ = -1, sustain_ = -1, release_ = -1;
    double brightness_ = 0.5;
    double detune_ = 6;
    double vibrato_ = 0.0, vibrato_rate_ = 5.0;
};

}  // namespace eng::synth

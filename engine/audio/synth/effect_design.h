#pragma once
// A short sound described as layers: tones (a waveform or partials, gliding through
// pitches, with vibrato, tremolo or FM), filtered noise, and notes of an instrument, each
// with its envelope, delay, pan and repeats, then an optional room. Pops, taps, chimes,
// cries and knocks are all written this way in the game's data.
//
// A layer: {"tone": {...}} | {"noise": {...}} | {"notes": {...}} with the keys
//   freq: Hz or [Hz, Hz, ...] glided through; wave: sine|triangle|square|saw|soft;
//   harmonics: [amp1, amp2, ...]; fm: {ratio, index: [from, to]}; color: white|pink|brown;
//   filter: {type: lowpass|bandpass|highpass, freq: Hz or [..], q}; attack, hold, release;
//   gain, delay, pan; vibrato: {rate, depth (semitones)}; tremolo: {rate, depth};
//   repeat: {count, interval, gain, pitch}; notes: instrument, notes ("C6:1 E6:1"), beat
//   (seconds a beat), velocity, params.
// The sound: layers, rate (32000), reverb {wet, room, damp, predelay}, peak_db, gain_db,
// max_seconds (1.5: longer rings are cut with a fade).

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/synth/dsp.h"
#include "engine/audio/synth/instrument.h"
#include "engine/audio/synth/rendered.h"
#include "engine/audio/synth/reverb.h"

namespace eng::synth {

class EffectDesign {
public:
    static bool parse(const nlohmann::json& doc, EffectDesign* out, std::vector<std::string>* problems);

    // `pitch` scales every frequency; `seed` varies the noise (0: the design's own).
    Rendered render(double pitch = 1.0, unsigned seed = 0) const;
    int rate() const { return rate_; }
    // Seconds until the last layer ends (the room's ring not counted).
    double length() const;

private:
    struct Layer {
        enum Type { TONE, NOISE, NOTES } type = TONE;
        Wave wave = Wave::SINE;
        std::vector<double> harmonics;
        std::vector<double> freq = {440};
        double fm_ratio = 0, fm_from = 0, fm_to = 0;
        int color = 0;  // 0 white, 1 pink, 2 brown
        bool filtered = false;
        Svf::Mode filter_mode = Svf::LOWPASS;
        std::vector<double> filter_freq;
        double filter_q = 0.7;
        double attack = 0.005, hold = 0.0, release = 0.1;
        double gain = 1.0, delay = 0.0, pan = 0.0;
        double vibrato_rate = 0, vibrato_depth = 0;
        double tremolo_rate = 0, tremolo_depth = 0;
        int repeat_count = 1;
        double repeat_interval = 0.1, repeat_gain = 1.0, repeat_pitch = 1.0;
        Instrument instrument;
        std::string notes;
        double beat = 0.125, velocity = 0.8;
        double duration() const { return attack + hold + release; }
    };
    bool parse_layer(const nlohmann::json& j, Layer* out, std::vector<std::string>* problems) const;
    void render_layer(const Layer& layer, double pitch, double gain, double offset, unsigned seed,
                      std::vector<float>* l, std::vector<float>* r) const;

    std::vector<Layer> layers_;
    int rate_ = 32000;
    bool stereo_ = false;
    double reverb_wet_ = 0;
    ReverbSettings reverb_;
    double peak_db_ = -6;
    double gain_db_ = 0;
    double max_seconds_ = 2.5;
    unsigned seed_ = 1;

    friend class LoopDesign;
};

// j[key] when it is a number, else `fallback`.
double json_number(const nlohmann::json& j, const char* key, double fallback);
// A "reverb" object: room, damp, width, predelay, echo, echo_time, echo_feedback and wet.
void read_reverb(const nlohmann::json& j, ReverbSettings* settings, double* wet);
// Reads Hz or [Hz, ...] from j[key]; false when absent.
bool read_points(const nlohmann::json& j, const char* key, std::vector<double>* out);
// A point of a glide through `points` at x in 0..1, exponential between points.
double glide_at(const std::vector<double>& points, double x);

}  // namespace eng::synth

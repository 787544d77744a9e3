/*
 * Synthesizes single notes for a fixed set of instruments, chosen by name through kind_from_name
 * and adjusted by apply_params. A caller asks length() how many seconds a note needs, provides
 * left and right buffers, and render() adds the note into them. Struck sounds are built from
 * add_partials, some with an add_thump on top, while the others run their own loop per sample.
 * Several decay formulas appear in both length() and render() and have to change together, or
 * notes are cut early or padded with silence.
 */
#include "engine/audio/synth/instrument.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/synth/dsp.h"

namespace eng::synth {

namespace {

struct Named {
    const char* name;
    Instrument::Kind kind;
};
const Named NAMES[] = {
    {"piano", Instrument::PIANO},       {"epiano", Instrument::EPIANO},      {"marimba", Instrument::MARIMBA},
    {"musicbox", Instrument::MUSICBOX}, {"bell", Instrument::BELL},          {"pluck", Instrument::PLUCK},
    {"pad", Instrument::PAD},           {"flute", Instrument::FLUTE},        {"bass", Instrument::BASS},
    {"shaker", Instrument::SHAKER},     {"softkick", Instrument::SOFTKICK}, {"woodblock", Instrument::WOODBLOCK},
    {"brush", Instrument::BRUSH},
};

double clampd(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }
// Negative means "not set" for a parameter, so each kind can bring its own default. Zero counts as
// a real value.
double or_default(double v, double d) { return v >= 0 ? v : d; }

// ratio multiplies the note's frequency, amp is a linear weight, and tau is the time in seconds to
// fall to 1/e, which must be above zero.
struct Partial {
    double ratio, amp, tau;
};

// A bank of decaying sine partials, each as two strings a little apart in pitch and in
// the stereo field (the slow beating is what makes struck sounds warm).
void add_partials(float* l, float* r, std::size_t frames, int rate, double f, const std::vector<Partial>& partials,
                  double attack, double held, double damper, double detune_cents, double gain, unsigned seed) {
    Noise noise(seed);
    const double nyquist_guard = rate * 0.45;
    const double split = std::pow(2.0, detune_cents / 1200.0);
    for (const Partial& p : partials) {
        double hz = f * p.ratio;
        // Partials too high for the sample rate are dropped whole, and so are those that
        // brightness has scaled to zero.
        if (hz >= nyquist_guard || p.amp <= 0) continue;
        SineOsc a, b;
        // The detune is split evenly around the true pitch. At 440 Hz, 2 cents put the two strings
        // about 0.5 Hz apart, so they beat once in two seconds. Random phases keep the partials
        // from all peaking together.
        a.set(hz / std::sqrt(split), rate, noise.range(0, TAU));
        b.set(hz * std::sqrt(split), rate, noise.range(0, TAU));
        // A factor applied per sample: after tau * rate samples the product is 1/e.
        double decay = std::exp(-1.0 / (p.tau * rate));
        double env = 1.0;
        double amp = p.amp * gain * 0.5;
        // Above ~10 kHz the partial fades out, so there is no hard edge at the guard.
        if (hz > rate * 0.35) amp *= (nyquist_guard - hz) / (nyquist_guard - rate * 0.35);
        // At least one frame, so the division in the rise below is never by zero.
        std::size_t attack_frames = std::size_t(std::max(1.0, attack * rate));
        std::size_t held_frames = std::size_t(std::max(0.0, held * rate));
        double damp_step = damper > 0 ? std::exp(-1.0 / (damper * rate)) : 1.0;
        double damp = 1.0;
        for (std::size_t i = 0; i < frames; ++i) {
            double e = env * amp * damp;
            if (i < attack_frames) e *= smooth_rise(double(i) / double(attack_frames));
            double va = a.next(), vb = b.next();
            // The weights mirror each other, so each string leans to one side while both sides get
            // the same total.
            l[i] += float(e * (0.62 * va + 0.38 * vb));
            r[i] += float(e * (0.38 * va + 0.62 * vb));
            env *= decay;
            if (i >= held_frames) damp *= damp_step;
            // At 1e-5, or -100 dB, the rest is inaudible and skipping it saves the work for short
            // partials.
            if (env * damp < 1e-5) break;
        }
    }
}

// A short, dull knock of filtered noise: the hammer or mallet touching.
void add_thump(float* l, float* r, std::size_t frames, int rate, double cutoff, double seconds, double gain,
               unsigned seed) {
    // A different seed from the one add_partials gets for the same note, so the two do not draw
    // the same random sequence.
    Noise noise(seed * 7 + 3);
    Svf lp;
    lp.set(cutoff, 0.7, rate);
    // Four time constants are enough, since the knock is then below 2 % of its level.
    std::size_t n = std::min(frames, std::size_t(seconds * rate * 4));
    for (std::size_t i = 0; i < n; ++i) {
        double t = double(i) / rate;
        double e = smooth_rise(t / 0.0008) * std::exp(-t / seconds);
        double v = lp.process(noise.white(), Svf::LOWPASS) * e * gain;
        l[i] += float(v);
        r[i] += float(v);
    }
}

}  // namespace

// Names must match exactly. On false *kind is not written, so the result has to be checked before
// using it.
bool Instrument::kind_from_name(const std::string& name, Kind* kind) {
    for (const Named& n : NAMES)
        if (name == n.name) {
            *kind = n.kind;
            return true;
        }
    return false;
}

Instrument::Instrument(Kind kind) : kind_(kind) {}

// Bad entries are skipped and the good ones still apply. *problem holds one message, so a later
// problem replaces an earlier one.
void Instrument::apply_params(const nlohmann::json& params, std::string* problem) {
    if (!params.is_object()) return;
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (!it->is_number()) {
            if (problem) *problem = "param \"" + it.key() + "\" is not a number";
            continue;
        }
        double v = it->get<double>();
        const std::string& k = it.key();
        // A negative value here brings back the kind's default wherever or_default reads the
        // parameter. Brightness alone is clamped, since render() uses it directly as a 0..1
        // weight.
        if (k == "attack") attack_ = v;
        else if (k == "decay") decay_ = v;
        else if (k == "sustain") sustain_ = v;
        else if (k == "release") release_ = v;
        else if (k == "brightness") brightness_ = clampd(v, 0, 1);
        else if (k == "detune") detune_ = v;
        else if (k == "vibrato") vibrato_ = v;
        else if (k == "vibrato_rate") vibrato_rate_ = v;
        else if (problem) *problem = "unknown param \"" + k + "\"";
    }
}

// Frequency must be above zero, as several kinds divide by it. Held kinds return the held time
// plus a release, while struck and percussive ones ignore held.
double Instrument::length(double f, double held) const {
    switch (kind_) {
    // The damper in render() has a time constant of 0.09 s, so the default extra 0.65 s leaves
    // under 0.1 % of the level.
    case PIANO: return held + or_default(release_, 0.35) + 0.3;
    case EPIANO: return held + or_default(release_, 0.4) + 0.2;
    // Five time constants of the lowest partial, which leaves e^-5 or about 0.7 %. At 440 Hz that
    // is 4.5 s. The clamp matches the one in render().
    case MARIMBA: return 5 * clampd(0.9 * std::sqrt(440.0 / f), 0.25, 1.6);
    case MUSICBOX: return 5 * clampd(1.6 * std::sqrt(523.0 / f), 0.5, 2.5);
    case BELL: return 5 * clampd(3.5 * std::pow(800.0 / f, 0.4), 1.0, 5.0);
    // The string may die before the note is released, so 1.3 times its 60 dB decay time, the t60
    // of render(), caps the length.
    case PLUCK: return std::min(held + or_default(release_, 0.3), 1.3 * clampd(3.0 * std::sqrt(220.0 / f), 0.8, 4.0));
    case PAD: return held + or_default(release_, 1.5);
    case FLUTE: return held + or_default(release_, 0.18);
    case BASS: return held + or_default(release_, 0.12);
    case SHAKER: return 0.25;
    case SOFTKICK: return 0.6;
    case WOODBLOCK: return 0.2;
    case BRUSH: return 0.5;
    }
    return held;
}

// Adds to l and r, so the caller clears them or mixes on purpose, and both must hold at least
// frames samples. A frequency or rate of zero or less leaves them untouched.
void Instrument::render(double f, double vel, double held, int rate, unsigned seed, float* l, float* r,
                        std::size_t frames) const {
    if (frames == 0 || f <= 0 || rate <= 0) return;
    vel = clampd(vel, 0.0, 1.5);
    // Loudness grows faster than velocity: 0.5 gives about 0.41 and the top value 1.5 about 1.69.
    const double loud = std::pow(vel, 1.3);
    // Softer notes are duller too. At velocity 0.5 three quarters of the brightness is left, and
    // above 1 it grows no further.
    const double bright = brightness_ * (0.5 + 0.5 * std::min(vel, 1.0));
    switch (kind_) {
    case PIANO: {
        double tau0 = clampd(3.5 * std::pow(261.6 / f, 0.55), 0.8, 7.0);
        std::vector<Partial> ps;
        for (int n = 1; n <= 9; ++n) {
            // Stiff strings sound their upper partials sharp, so the ninth lies at about 9.09
            // times the fundamental, not 9.
            double ratio = n * std::sqrt(1.0 + 0.00025 * n * n);
            // Full brightness lowers the falloff per partial from 1.1 to 0.4 in the exponent, so
            // the upper partials stay stronger.
            double amp = std::exp(-(n - 1) * (1.1 - 0.7 * bright)) / std::sqrt(double(n));
            // Higher partials die sooner. At 261.6 Hz the first has 3.5 s and the ninth about 0.92
            // s.
            double tau = tau0 / (1.0 + 0.35 * (n - 1));
            // The prompt sound and the longer aftersound of a struck string.
            ps.push_back({ratio, amp * 0.72, tau});
            ps.push_back({ratio, amp * 0.28, tau * 3.0});
        }
        add_partials(l, r, frames, rate, f, ps, or_default(attack_, 0.002), held, 0.09, detune_ * 0.2,
                     0.22 * loud, seed);
        add_thump(l, r, frames, rate, std::min(2.0 * f, 1500.0), 0.006, 0.025 * loud, seed);
        break;
    }
    case EPIANO: {
        Noise noise(seed);
        double tau = clampd(2.5 * std::sqrt(261.6 / f), 0.8, 4.0);
        double release = or_default(release_, 0.4);
        double pc = noise.range(0, 1), pm = noise.range(0, 1);
        // The FM index sets how many overtones sound. Velocity enters twice, through bright and
        // directly, so hard notes are clearly brighter.
        double idx0 = 0.3 + 1.4 * bright * vel;
        double trem = noise.range(0, TAU);
        for (std::size_t i = 0; i < frames; ++i) {
            double t = double(i) / rate;
            double env = smooth_rise(t / or_default(attack_, 0.003)) * std::exp(-t / tau);
            // 6.9 is about ln(1000), so the release falls by 60 dB, and the linear factor takes it
            // to exact zero at its end.
            if (t > held) env *= std::exp(-(t - held) * 6.9 / release) * std::max(0.0, 1.0 - (t - held) / release);
            // The level is also tiny at the start of the attack, so stopping is allowed only after
            // the held time.
            if (env < 1e-5 && t > held) break;
            double index = idx0 * std::exp(-t / 0.25) + 0.1;
            double v = std::sin(TAU * pc + index * std::sin(TAU * pm)) * env * 0.26 * loud;
            pc += f / rate;
            // The modulator runs slightly sharp, 0.22 Hz at 440, so the timbre drifts slowly
            // through the note.
            pm += f * 1.0005 / rate;
            if (pc > 1) pc -= 1;
            if (pm > 1) pm -= 1;
            // What one side gains the other loses, so the note sways 3.2 times a second while the
            // sum of both sides stays steady.
            double pan = 0.18 * std::sin(TAU * 3.2 * t + trem);
            l[i] += float(v * (1 + pan));
            r[i] += float(v * (1 - pan));
        }
        break;
    }
    case MARIMBA: {
        double t1 = clampd(0.9 * std::sqrt(440.0 / f), 0.25, 1.6);
        // The factor bright * 2 makes the written weights hold at bright 0.5. At 0 both upper
        // partials vanish and a pure sine is left.
        std::vector<Partial> ps = {{1.0, 1.0, t1}, {3.93, 0.28 * bright * 2, t1 * 0.25}, {9.24, 0.07 * bright * 2, t1 * 0.08}};
        // A held time of 1e9 and no damper let the bar ring out however short the written note is.
        add_partials(l, r, frames, rate, f, ps, or_default(attack_, 0.0012), 1e9, 0, 2.0, 0.3 * loud, seed);
        add_thump(l, r, frames, rate, 2000, 0.003, 0.04 * loud, seed);
        break;
    }
    case MUSICBOX: {
        double T = clampd(1.6 * std::sqrt(523.0 / f), 0.5, 2.5);
        // The partial at 2.01 does not depend on brightness, so even the dullest setting keeps
        // some colour above the fundamental.
        std::vector<Partial> ps = {{1.0, 1.0, T}, {2.01, 0.12, T * 0.5}, {5.43, 0.25 * bright * 2, T * 0.15},
                                   {8.9, 0.08 * bright * 2, T * 0.07}};
        add_partials(l, r, frames, rate, f, ps, or_default(attack_, 0.0008), 1e9, 0, 2.0, 0.25 * loud, seed);
        break;
    }
    case BELL: {
        double T = clampd(3.5 * std::pow(800.0 / f, 0.4), 1.0, 5.0);
        // The ratios are far from whole numbers, which gives the metallic sound, and the higher
        // ones fade sooner, so the strike mellows into a hum.
        std::vector<Partial> ps = {{1.0, 1.0, T}, {2.76, 0.5, T * 0.6}, {5.40, 0.25 * bright * 2, T * 0.3},
                                   {8.93, 0.12 * bright * 2, T * 0.15}};
        add_partials(l, r, frames, rate, f, ps, or_default(attack_, 0.001), 1e9, 0, 3.0, 0.2 * loud, seed);
        break;
    }
    case PLUCK: {
        Noise noise(seed);
        // A plucked string as a delay loop: one trip round it must last rate / f samples. The
        // averaging filter takes half a sample, the line n, and an allpass the fraction left. At
        // 32000 Hz and 440 Hz that is 72.727 = 0.5 + 72 + 0.227.
        double total = double(rate) / f;
        auto n = std::size_t(std::floor(total - 0.5));
        double frac = total - 0.5 - double(n);
        // A fraction near 0 would put the allpass coefficient near 1, where it rings. Moving one
        // sample from the line into the fraction keeps it within 0.1..1.1, so c stays below about
        // 0.82.
        if (frac < 0.1 && n > 2) {
            n -= 1;
            frac += 1;
        }
        // A period this short leaves no line to loop, so such a high note adds nothing.
        if (n < 2) break;
        double c = (1 - frac) / (1 + frac);
        double t60 = clampd(3.0 * std::sqrt(220.0 / f), 0.8, 4.0);
        // The loop runs f times a second, so this loss per trip adds up to 60 dB over t60 seconds.
        // At 220 Hz it is about 0.9896.
        double rho = std::pow(10.0, -3.0 / (t60 * f));
        std::vector<double> line(n, 0.0);
        // Excitation: one period of soft noise, with the pluck point's notch.
        OnePole lp;
        lp.set(f * (2.0 + 8.0 * bright), rate);
        std::vector<double> ex(n);
        for (std::size_t i = 0; i < n; ++i) ex[i] = lp.process(noise.white());
        std::size_t pick = std::max<std::size_t>(1, std::size_t(double(n) * 0.18));
        double mean = 0, rms = 0;
        for (std::size_t i = 0; i < n; ++i) {
            // Subtracting a copy 18 % of the period later weakens the harmonics that a string
            // plucked at that point would lack.
            line[i] = ex[i] - (i >= pick ? ex[i - pick] : 0.0);
            mean += line[i];
        }
        // The loop passes a constant offset with no loss but rho, so the mean is taken out before
        // it can linger under the note.
        mean /= double(n);
        for (double& v : line) {
            v -= mean;
            rms += v * v;
        }
        // Every burst is scaled to the same level, so loudness does not depend on the seed or the
        // filter. The small term avoids dividing by zero.
        rms = std::sqrt(rms / double(n)) + 1e-9;
        for (double& v : line) v *= 0.5 / rms;
        double release = or_default(release_, 0.3);
        std::size_t i_line = 0;
        double prev = 0, ap_x1 = 0, ap_y1 = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            double t = double(i) / rate;
            // The stored sample is heard first, then filtered and written back to the same slot
            // for the next trip.
            double cur = line[i_line];
            double avg = 0.5 * (cur + prev);
            prev = cur;
            double ap = c * avg + ap_x1 - c * ap_y1;
            ap_x1 = avg;
            ap_y1 = ap;
            line[i_line] = ap * rho;
            if (++i_line >= n) i_line = 0;
            double env = smooth_rise(t / 0.001);
            if (t > held) env *= std::exp(-(t - held) * 6.9 / release) * std::max(0.0, 1.0 - (t - held) / release);
            double v = cur * env * 0.3 * loud;
            l[i] += float(v);
            r[i] += float(v);
        }
        break;
    }
    case PAD: {
        Noise noise(seed);
        Adsr env{or_default(attack_, 0.8), or_default(decay_, 1.0), or_default(sustain_, 0.8), or_default(release_, 1.5)};
        // Each saw moves by the full detune, one down and one up, so 6 cents leave them 12 apart.
        // The triangle sits an octave below.
        double split = std::pow(2.0, detune_ / 1200.0);
        double p1 = noise.uniform(), p2 = noise.uniform(), p3 = noise.uniform();
        double lfo = noise.range(0, TAU);
        Svf fl, fr;
        double base = clampd(f * (1.5 + 2.5 * bright), 300.0, 2500.0);
        for (std::size_t i = 0; i < frames; ++i) {
            double t = double(i) / rate;
            double e = env.level(t, held);
            // An envelope of 0 ends the loop only after the held time, since the attack may begin
            // at 0 as well.
            if (t > held && e <= 0) break;
            double d1 = f / split / rate, d2 = f * split / rate, d3 = 0.5 * f / rate;
            double s1 = wave_sample(Wave::SAW, p1, d1), s2 = wave_sample(Wave::SAW, p2, d2);
            double s3 = wave_sample(Wave::TRIANGLE, p3, d3) * 0.35;
            p1 += d1;
            p2 += d2;
            p3 += d3;
            if (p1 >= 1) p1 -= 1;
            if (p2 >= 1) p2 -= 1;
            if (p3 >= 1) p3 -= 1;
            // The cutoff drifts by 15 % at 0.13 Hz, so slowly that refreshing it every 16 frames
            // is enough. Frame 0 sets both filters before use.
            if ((i & 15) == 0) {
                double cut = base * (1.0 + 0.15 * std::sin(TAU * 0.13 * t + lfo));
                fl.set(cut, 0.7, rate);
                fr.set(cut, 0.7, rate);
            }
            double a = fl.process(0.7 * s1 + 0.3 * s2 + s3, Svf::LOWPASS);
            double b = fr.process(0.3 * s1 + 0.7 * s2 + s3, Svf::LOWPASS);
            l[i] += float(a * e * 0.16 * loud);
            r[i] += float(b * e * 0.16 * loud);
        }
        break;
    }
    case FLUTE: {
        Noise noise(seed);
        Adsr env{or_default(attack_, 0.07), or_default(decay_, 0.3), or_default(sustain_, 0.85), or_default(release_, 0.18)};
        // Here zero also picks the default depth, unlike the parameters that go through
        // or_default. The unit is semitones.
        double depth = vibrato_ > 0 ? vibrato_ : 0.1;
        Svf breath, chiff;
        breath.set(f * 2, 1.5, rate);
        chiff.set(f * 3, 2.0, rate);
        double phase = noise.uniform();
        double vib_phase = noise.range(0, TAU);
        for (std::size_t i = 0; i < frames; ++i) {
            double t = double(i) / rate;
            double e = env.level(t, held);
            if (t > held && e <= 0) break;
            // Vibrato sets in late, as a player's does: the ramp starts at 0.3 s and spans 0.4 s,
            // so short notes stay straight.
            double vib = depth * smooth_rise((t - 0.3) / 0.4) * std::sin(TAU * vibrato_rate_ * t + vib_phase);
            double hz = f * std::pow(2.0, vib / 12.0);
            double tone = std::sin(TAU * phase) + 0.18 * std::sin(2 * TAU * phase) + 0.06 * std::sin(3 * TAU * phase);
            phase += hz / rate;
            if (phase >= 1) phase -= 1;
            double w = noise.white();
            // Both filters share one noise sample per frame. The steady breath lies an octave
            // above the note, and the louder chiff fades within some 40 ms to mark the onset.
            double air = breath.process(w, Svf::BANDPASS) * 0.05 + chiff.process(w, Svf::BANDPASS) * 0.1 * std::exp(-t / 0.04);
            double v = (tone * 0.3 + air) * e * loud;
            l[i] += float(v);
            r[i] += float(v);
        }
        break;
    }
    case BASS: {
        Noise noise(seed);
        Adsr env{or_default(attack_, 0.008), or_default(decay_, 0.6), or_default(sustain_, 0.55), or_default(release_, 0.12)};
        double phase = noise.uniform();
        // Brightness raises the second harmonic from 0.2 to 0.5 and the third from 0.05 to 0.2.
        double h2 = 0.2 + 0.3 * bright, h3 = 0.05 + 0.15 * bright;
        for (std::size_t i = 0; i < frames; ++i) {
            double t = double(i) / rate;
            double e = env.level(t, held);
            if (t > held && e <= 0) break;
            double x = std::sin(TAU * phase) + h2 * std::sin(2 * TAU * phase) + h3 * std::sin(3 * TAU * phase);
            phase += f / rate;
            if (phase >= 1) phase -= 1;
            double v = soft_clip(x * 0.5, 0.5) * e * 0.45 * loud;
            l[i] += float(v);
            r[i] += float(v);
        }
        break;
    }
    case SHAKER:
    case BRUSH: {
        Noise noise(seed);
        Svf filter;
        bool shaker = kind_ == SHAKER;
        // The pitch f plays no part in these two. The cap matters at low rates: at 8000 Hz the
        // shaker's cutoff becomes 3200.
        filter.set(shaker ? std::min(6000.0, rate * 0.4) : 2500.0, shaker ? 0.7 : 0.8, rate);
        double attack = shaker ? 0.004 : 0.02, tau = shaker ? 0.045 : 0.12;
        for (std::size_t i = 0; i < frames; ++i) {
            double t = double(i) / rate;
            // The decay starts once the attack is over, so the slower brush attack is not weakened
            // by it.
            double e = smooth_rise(t / attack) * std::exp(-std::max(0.0, t - attack) / tau);
            double x = shaker ? filter.process(noise.white(), Svf::HIGHPASS) : filter.process(noise.pink(), Svf::BANDPASS);
            double v = x * e * (shaker ? 0.12 : 0.25) * loud;
            l[i] += float(v);
            r[i] += float(v);
        }
        break;
    }
    case SOFTKICK: {
        double phase = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            double t = double(i) / rate;
            // The pitch drops from 118 Hz towards 48 and is at about 74 after 0.03 s, which gives
            // the thud. The note's f, held time and seed are not used, so hits differ in loudness
            // only.
            double hz = 48 + 70 * std::exp(-t / 0.03);
            double e = smooth_rise(t / 0.002) * std::exp(-t / 0.18);
            double v = std::sin(TAU * phase) * e * 0.4 * loud;
            phase += hz / rate;
            l[i] += float(v);
            r[i] += float(v);
        }
        break;
    }
    case WOODBLOCK: {
        // Decays of 35 and 15 ms make a click with a pitch, nearly gone well within the 0.2 s that
        // length() gives.
        std::vector<Partial> ps = {{1.0, 1.0, 0.035}, {2.7, 0.35, 0.015}};
        add_partials(l, r, frames, rate, f, ps, 0.0008, 1e9, 0, 0, 0.25 * loud, seed);
        add_thump(l, r, frames, rate, 3000, 0.002, 0.05 * loud, seed);
        break;
    }
    }
}

}  // namespace eng::synth

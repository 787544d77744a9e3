#pragma once
// Small building blocks of the synthesiser: a repeatable noise source, filters, envelopes
// and soft oscillator shapes. Value types, inline, no allocation: the renderers run them per
// sample on worker threads.

#include <cmath>
#include <cstdint>

namespace eng::synth {

constexpr double PI = 3.14159265358979323846;
constexpr double TAU = 2.0 * PI;

// MIDI note number to frequency (A4 = 69 = 440 Hz).
inline double midi_to_hz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// Repeatable noise: the same seed always gives the same sound.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 1) : state_(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 8) * (1.0 / 16777216.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }
    double white() { return uniform() * 2.0 - 1.0; }
    // Pink (-3 dB per octave), Paul Kellet's economy filter; roughly -1..1.
    double pink() {
        double w = white();
        b0_ = 0.99765 * b0_ + w * 0.0990460;
        b1_ = 0.96300 * b1_ + w * 0.2965164;
        b2_ = 0.57000 * b2_ + w * 1.0526913;
        return (b0_ + b1_ + b2_ + w * 0.1848) * 0.2;
    }
    // Brown (-6 dB per octave), leaky so it never drifts; roughly -1..1.
    double brown() {
        brown_ = 0.995 * brown_ + white() * 0.1;
        return brown_ * 1.6;
    }

private:
    std::uint32_t state_;
    double b0_ = 0, b1_ = 0, b2_ = 0, brown_ = 0;
};

// One-pole low-pass (gentle 6 dB per octave).
class OnePole {
public:
    void set(double cutoff, double rate) {
        double x = std::exp(-TAU * std::fmin(cutoff, rate * 0.49) / rate);
        a_ = 1.0 - x;
    }
    double process(double in) { return z_ += a_ * (in - z_); }
    void reset(double v = 0) { z_ = v; }

private:
    double a_ = 1, z_ = 0;
};

// Removes a constant offset (a one-pole high-pass near 10 Hz).
class DcBlocker {
public:
    void set(double rate, double cutoff = 10.0) { r_ = 1.0 - TAU * cutoff / rate; }
    double process(double in) {
        double y = in - x_ + r_ * y_;
        x_ = in;
        y_ = y;
        return y;
    }

private:
    double r_ = 0.997, x_ = 0, y_ = 0;
};

// State-variable filter (trapezoidal, stable when its cutoff moves every sample).
class Svf {
public:
    enum Mode { LOWPASS, BANDPASS, HIGHPASS };
    void set(double cutoff, double q, double rate) {
        double fc = std::fmin(std::fmax(cutoff, 10.0), rate * 0.45);
        g_ = std::tan(PI * fc / rate);
        k_ = 1.0 / std::fmax(q, 0.1);
        a1_ = 1.0 / (1.0 + g_ * (g_ + k_));
        a2_ = g_ * a1_;
        a3_ = g_ * a2_;
    }
    double process(double in, Mode mode) {
        double v3 = in - ic2_;
        double v1 = a1_ * ic1_ + a2_ * v3;
        double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        if (mode == LOWPASS) return v2;
        if (mode == BANDPASS) return v1;
        return in - k_ * v1 - v2;
    }

private:
    double g_ = 0, k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// Sine by rotation: two multiplies a sample, exact enough for the few seconds of a note.
class SineOsc {
public:
    void set(double hz, double rate, double phase = 0) {
        double w = TAU * hz / rate;
        c_ = std::cos(w);
        s_ = std::sin(w);
        x_ = std::cos(phase);
        y_ = std::sin(phase);
    }
    double next() {
        double v = y_;
        double nx = x_ * c_ - y_ * s_;
        y_ = x_ * s_ + y_ * c_;
        x_ = nx;
        return v;
    }

private:
    double c_ = 1, s_ = 0, x_ = 1, y_ = 0;
};

// Smooth 0..1 rise (no corner at either end).
inline double smooth_rise(double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    return x * x * (3 - 2 * x);
}

// Attack, decay to sustain, release: the level `t` seconds into a note held for `held`
// seconds. Curves are smooth or exponential, so no envelope edge clicks.
struct Adsr {
    double attack = 0.005, decay = 0.3, sustain = 1.0, release = 0.2;

    double held_level(double t) const {
        if (t < attack) return smooth_rise(t / attack);
        if (decay <= 0) return sustain;
        return sustain + (1.0 - sustain) * std::exp(-(t - attack) / decay);
    }
    double level(double t, double held) const {
        if (t < 0) return 0;
        if (t < held) return held_level(t);
        double u = t - held;
        if (u >= release) return 0;
        double r = release > 0 ? release : 1e-3;
        return held_level(held) * std::exp(-u * 6.9 / r) * (1.0 - u / r);
    }
    double length(double held) const { return held + release; }
};

// Band-limited step correction for saw and square (polyBLEP).
inline double poly_blep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

enum class Wave { SINE, TRIANGLE, SQUARE, SAW, SOFT };

// One sample of a waveform at `phase` (0..1) stepping `dt` cycles a sample. SOFT is a sine
// with a little second and third harmonic: round, never buzzy.
inline double wave_sample(Wave w, double phase, double dt) {
    switch (w) {
    case Wave::SINE: return std::sin(TAU * phase);
    case Wave::TRIANGLE: {
        double x = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
        return x;
    }
    case Wave::SQUARE: {
        double v = phase < 0.5 ? 1.0 : -1.0;
        v += poly_blep(phase, dt);
        double p2 = phase + 0.5;
        if (p2 >= 1) p2 -= 1;
        v -= poly_blep(p2, dt);
        return v * 0.7;
    }
    case Wave::SAW: return (2.0 * phase - 1.0 - poly_blep(phase, dt)) * 0.7;
    case Wave::SOFT:
        return 0.8 * std::sin(TAU * phase) + 0.15 * std::sin(2 * TAU * phase) + 0.05 * std::sin(3 * TAU * phase);
    }
    return 0;
}

// Gentle saturation: linear when quiet, rounds the peaks.
inline double soft_clip(double x, double knee = 0.6) {
    double a = std::fabs(x);
    if (a <= knee) return x;
    double over = (a - knee) / (1.0 - knee);
    double y = knee + (1.0 - knee) * std::tanh(over);
    return x < 0 ? -y : y;
}

// Equal-power pan, -1 left .. 1 right.
inline void pan_gains(double pan, double* left, double* right) {
    double p = (std::fmin(std::fmax(pan, -1.0), 1.0) + 1.0) * 0.25 * PI;
    *left = std::cos(p) * 1.41421356;
    *right = std::sin(p) * 1.41421356;
}

// A 32-bit hash of a name, for per-sound seeds.
inline std::uint32_t hash_name(const char* s) {
    std::uint32_t h = 2166136261u;
    for (; *s; ++s) h = (h ^ std::uint8_t(*s)) * 16777619u;
    return h;
}

}  // namespace eng::synth

/*
 * Turns a JSON description of a short sound into finished samples. EffectDesign::parse checks the
 * document and stores one Layer for each usable entry, filling gaps with defaults. render then
 * walks the layers and their repeats, and render_layer adds each pass into one pair of left and
 * right buffers that grow as needed. Only after all layers are mixed do the reverb, DC removal,
 * peak setting, trimming and fades run, in that order, because each works on the result of the one
 * before. Random choices come from the seed, so a design can be rendered again with the same pitch
 * and seed.
 */
#include "engine/audio/synth/effect_design.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/audio/synth/score.h"

namespace eng::synth {

using nlohmann::json;

namespace {

double num(const json& j, const char* key, double fallback) { return json_number(j, key, fallback); }

// Leaves *w alone when the name is unknown, so a layer with a misspelled wave keeps its default
// sine.
bool wave_from_name(const std::string& s, Wave* w) {
    static const std::pair<const char*, Wave> names[] = {{"sine", Wave::SINE}, {"triangle", Wave::TRIANGLE},
                                                         {"square", Wave::SQUARE}, {"saw", Wave::SAW},
                                                         {"soft", Wave::SOFT}};
    for (auto& [n, v] : names)
        if (s == n) {
            *w = v;
            return true;
        }
    return false;
}

// One list serves all three layer types, so a tone that carries "velocity" is not reported. A key
// newly read by parse_layer must be added here too, or it is reported as unknown.
const char* const LAYER_KEYS[] = {"freq",  "wave",    "harmonics", "fm",      "color",   "filter", "attack",
                                  "hold",  "release", "gain",      "delay",   "pan",     "vibrato", "tremolo",
                                  "repeat", "instrument", "notes",  "beat",    "velocity", "params"};

}  // namespace

// find() on a JSON value that is not an object gives end(), so a wrong kind of value yields the
// fallback too.
double json_number(const json& j, const char* key, double fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// The values already in *s and *wet act as the defaults, so the caller sets its own before calling
// and absent keys leave them alone.
void read_reverb(const json& j, ReverbSettings* s, double* wet) {
    s->room = json_number(j, "room", s->room);
    s->damp = json_number(j, "damp", s->damp);
    s->width = json_number(j, "width", s->width);
    s->predelay = json_number(j, "predelay", s->predelay);
    s->echo = json_number(j, "echo", s->echo);
    s->echo_time = json_number(j, "echo_time", s->echo_time);
    s->echo_feedback = json_number(j, "echo_feedback", s->echo_feedback);
    *wet = json_number(j, "wet", *wet);
}

// An absent key leaves *out untouched, which is how defaults survive. A present key clears it
// first, and items that are not numbers are dropped, so false can also mean that nothing usable
// was found.
bool read_points(const json& j, const char* key, std::vector<double>* out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    out->clear();
    if (it->is_number()) out->push_back(it->get<double>());
    else if (it->is_array())
        for (const json& v : *it)
            if (v.is_number()) out->push_back(v.get<double>());
    return !out->empty();
}

// The points are evenly spaced over 0..1. With {400, 800, 400} and x = 0.25 the position is 0.5,
// halfway through the first segment, giving 400 * 2^0.5, about 566.
double glide_at(const std::vector<double>& p, double x) {
    if (p.empty()) return 0;
    if (p.size() == 1) return p[0];
    x = std::clamp(x, 0.0, 1.0) * double(p.size() - 1);
    // Capping k at the next to last point keeps p[k + 1] in range at x = 1, where f becomes 1 and
    // the last point is returned.
    auto k = std::min(std::size_t(x), p.size() - 2);
    double f = x - double(k);
    // The ratio b / a needs positive ends, so zero and negative points are raised to 0.001 before
    // interpolating.
    double a = std::max(p[k], 1e-3), b = std::max(p[k + 1], 1e-3);
    return a * std::pow(b / a, f);
}

// Most problems are reported and parsing goes on with a default. It gives up only without a layer
// body or with an unknown instrument, and *out is written only on success.
bool EffectDesign::parse_layer(const json& j, Layer* out, std::vector<std::string>* problems) const {
    auto problem = [&](const std::string& p) {
        if (problems) problems->push_back(p);
    };
    const json* body = nullptr;
    Layer l;
    // The first of "tone", "noise" and "notes" that is found decides the type, and the others are
    // then ignored.
    if (auto t = j.find("tone"); t != j.end()) {
        l.type = Layer::TONE;
        body = &*t;
    } else if (auto n = j.find("noise"); n != j.end()) {
        l.type = Layer::NOISE;
        body = &*n;
    } else if (auto m = j.find("notes"); m != j.end()) {
        l.type = Layer::NOTES;
        body = &*m;
    }
    if (!body || !body->is_object()) {
        problem("a layer is {\"tone\": {...}}, {\"noise\": {...}} or {\"notes\": {...}}");
        return false;
    }
    const json& b = *body;
    for (auto it = b.begin(); it != b.end(); ++it)
        if (std::none_of(std::begin(LAYER_KEYS), std::end(LAYER_KEYS), [&](const char* k) { return it.key() == k; }))
            problem("unknown layer key \"" + it.key() + "\"");
    read_points(b, "freq", &l.freq);
    if (auto w = b.find("wave"); w != b.end()) {
        if (!w->is_string() || !wave_from_name(w->get<std::string>(), &l.wave)) problem("unknown wave");
    }
    if (auto h = b.find("harmonics"); h != b.end() && h->is_array())
        for (const json& v : *h)
            if (v.is_number()) l.harmonics.push_back(v.get<double>());
    // A ratio above 0 is what makes render_layer choose FM, so an empty "fm" object already turns
    // it on, with ratio 2 and index 0.
    if (auto fm = b.find("fm"); fm != b.end() && fm->is_object()) {
        l.fm_ratio = num(*fm, "ratio", 2.0);
        std::vector<double> idx;
        // A single number is both front and back, which gives a constant index. Of a longer list
        // just the first and last values count.
        if (read_points(*fm, "index", &idx)) {
            l.fm_from = idx.front();
            l.fm_to = idx.back();
        }
    }
    if (auto c = b.find("color"); c != b.end() && c->is_string()) {
        std::string s = c->get<std::string>();
        l.color = s == "pink" ? 1 : s == "brown" ? 2 : 0;
        if (s != "white" && s != "pink" && s != "brown") problem("unknown noise color \"" + s + "\"");
    }
    if (auto f = b.find("filter"); f != b.end() && f->is_object()) {
        l.filtered = true;
        std::string type = f->value("type", std::string("lowpass"));
        l.filter_mode = type == "bandpass" ? Svf::BANDPASS : type == "highpass" ? Svf::HIGHPASS : Svf::LOWPASS;
        if (type != "lowpass" && type != "bandpass" && type != "highpass") problem("unknown filter \"" + type + "\"");
        // A filter without a usable frequency still needs a cutoff, since an empty list would make
        // glide_at return 0.
        if (!read_points(*f, "freq", &l.filter_freq)) l.filter_freq = {1000};
        l.filter_q = num(*f, "q", 0.7);
    }
    // render_layer divides by both attack and release, so neither may reach zero.
    l.attack = std::max(0.0005, num(b, "attack", l.attack));
    l.hold = std::max(0.0, num(b, "hold", l.hold));
    l.release = std::max(0.001, num(b, "release", l.release));
    l.gain = num(b, "gain", 1.0);
    l.delay = std::max(0.0, num(b, "delay", 0.0));
    l.pan = num(b, "pan", 0.0);
    if (auto v = b.find("vibrato"); v != b.end() && v->is_object()) {
        l.vibrato_rate = num(*v, "rate", 5);
        l.vibrato_depth = num(*v, "depth", 0.2);
    }
    if (auto v = b.find("tremolo"); v != b.end() && v->is_object()) {
        l.tremolo_rate = num(*v, "rate", 10);
        // A depth above 1 would drive the tremolo factor below zero and flip the signal.
        l.tremolo_depth = std::clamp(num(*v, "depth", 0.5), 0.0, 1.0);
    }
    if (auto rp = b.find("repeat"); rp != b.end() && rp->is_object()) {
        // The count includes the first sounding. Count 3, interval 0.1, gain 0.5 and pitch 2 play
        // at 0, 0.1 and 0.2 s with gains 1, 0.5, 0.25 and pitches 1, 2, 4.
        l.repeat_count = std::clamp(int(num(*rp, "count", 1)), 1, 64);
        l.repeat_interval = num(*rp, "interval", 0.1);
        l.repeat_gain = num(*rp, "gain", 1.0);
        l.repeat_pitch = num(*rp, "pitch", 1.0);
    }
    if (l.type == Layer::NOTES) {
        Instrument::Kind kind;
        std::string name = b.value("instrument", std::string("marimba"));
        if (!Instrument::kind_from_name(name, &kind)) {
            problem("unknown instrument \"" + name + "\"");
            return false;
        }
        l.instrument = Instrument(kind);
        // Parameters go onto a freshly built instrument, so they override that kind's defaults for
        // this layer alone.
        if (auto p = b.find("params"); p != b.end()) {
            std::string pp;
            l.instrument.apply_params(*p, &pp);
            if (!pp.empty()) problem(pp);
        }
        l.notes = b.value("notes", std::string());
        l.beat = num(b, "beat", 0.125);
        l.velocity = num(b, "velocity", 0.8);
    }
    *out = std::move(l);
    return true;
}

// Builds into a local design and moves it out at the end, so a failed parse leaves *out as it was.
// A true result can still come with entries in problems.
bool EffectDesign::parse(const json& doc, EffectDesign* out, std::vector<std::string>* problems) {
    if (!doc.is_object()) {
        if (problems) problems->push_back("a sound is an object");
        return false;
    }
    EffectDesign d;
    d.rate_ = std::clamp(int(num(doc, "rate", 32000)), 8000, 48000);
    d.peak_db_ = num(doc, "peak_db", -6);
    d.gain_db_ = num(doc, "gain_db", 0);
    d.seed_ = unsigned(num(doc, "seed", 1));
    d.max_seconds_ = std::clamp(num(doc, "max_seconds", 1.5), 0.02, 30.0);
    if (auto rv = doc.find("reverb"); rv != doc.end() && rv->is_object()) {
        // The presence of a "reverb" object changes the defaults first, then read_reverb overrides
        // them. {"room": 0.6} therefore gives room 0.6 with wet 0.2 and predelay 0.01.
        d.reverb_wet_ = 0.2;
        d.reverb_.room = 0.4;
        d.reverb_.predelay = 0.01;
        read_reverb(*rv, &d.reverb_, &d.reverb_wet_);
    }
    auto layers = doc.find("layers");
    if (layers == doc.end() || !layers->is_array()) {
        if (problems) problems->push_back("no \"layers\" list");
        return false;
    }
    for (const json& lj : *layers) {
        Layer l;
        // A layer that fails is left out and the rest still play. The sound is refused only when
        // no layer remains.
        if (d.parse_layer(lj, &l, problems)) {
            if (l.pan != 0) d.stereo_ = true;
            d.layers_.push_back(std::move(l));
        }
    }
    // Without pan or reverb the output is mono, and the left and right signals are averaged in
    // render.
    if (d.reverb_wet_ > 0) d.stereo_ = true;
    if (d.layers_.empty()) {
        if (problems) problems->push_back("no playable layer");
        return false;
    }
    *out = std::move(d);
    return true;
}

// Walks the note text with the same beat counting as render_layer, without making sound.
double EffectDesign::length() const {
    double end = 0;
    for (const Layer& l : layers_) {
        double one = l.duration();
        if (l.type == Layer::NOTES) {
            double beats = 0, len = 1, vel = 1;
            std::istringstream in(l.notes);
            std::string tok;
            double last_note = 0;
            while (in >> tok) {
                if (tok == "|") continue;
                auto colon = tok.find(':');
                // A length carries over to the following tokens. In "C6:1 E6 G6:2" the notes start
                // at beats 0, 1 and 2, and E6 lasts one beat. atof stops at '@', so a velocity
                // suffix does no harm here.
                if (colon != std::string::npos) len = std::atof(tok.c_str() + colon + 1);
                (void)vel;
                last_note = beats;
                beats += len;
            }
            // The layer ends when the last token has rung out, so its start is added to the
            // instrument's ring and not to its beats alone.
            one = last_note * l.beat + l.instrument.length(440, len * l.beat);
        }
        end = std::max(end, l.delay + l.repeat_interval * (l.repeat_count - 1) + one);
    }
    return end;
}

// Adds one pass of a layer into the shared buffers, starting at its delay plus offset. Both
// buffers must have equal length on entry, and they are enlarged together to keep it so.
void EffectDesign::render_layer(const Layer& L, double pitch, double gain, double offset, unsigned seed,
                                std::vector<float>* out_l, std::vector<float>* out_r) const {
    const int rate = rate_;
    double gl = 1, gr = 1;
    pan_gains(L.pan, &gl, &gr);
    auto start = std::size_t((L.delay + offset) * rate);
    if (L.type == Layer::NOTES) {
        double beat = 0, len = 1;
        std::istringstream in(L.notes);
        std::string tok;
        unsigned k = 0;
        while (in >> tok) {
            if (tok == "|") continue;
            std::string head = tok;
            double vel = 1.0;
            auto at = head.find('@');
            if (at != std::string::npos) {
                vel = std::atof(head.c_str() + at + 1);
                head = head.substr(0, at);
            }
            auto colon = head.find(':');
            if (colon != std::string::npos) {
                len = std::atof(head.c_str() + colon + 1);
                head = head.substr(0, colon);
            }
            int midi = 0;
            // "r" and names that do not parse make no sound, yet beat still advances below, so
            // later notes keep their place.
            if (head != "r" && Score::parse_pitch(head, &midi)) {
                double f = midi_to_hz(midi) * pitch;
                double held = len * L.beat;
                // Rendering a note for longer than max_seconds_ would be wasted, as render cuts
                // everything after that point.
                auto frames = std::size_t(std::min(L.instrument.length(f, held), max_seconds_) * rate) + 1;
                std::vector<float> nl(frames, 0.0f), nr(frames, 0.0f);
                // Counting k per sounding note gives each its own seed, so repeated pitches do not
                // share the same noise.
                L.instrument.render(f, L.velocity * vel, held, rate, seed + 31 * ++k, nl.data(), nr.data(), frames);
                auto at_frame = start + std::size_t(beat * L.beat * rate);
                // Grows only, and fills with silence, so whatever earlier notes and layers added
                // is kept.
                if (out_l->size() < at_frame + frames) {
                    out_l->resize(at_frame + frames, 0.0f);
                    out_r->resize(at_frame + frames, 0.0f);
                }
                for (std::size_t i = 0; i < frames; ++i) {
                    (*out_l)[at_frame + i] += float(nl[i] * gain * L.gain * gl);
                    (*out_r)[at_frame + i] += float(nr[i] * gain * L.gain * gr);
                }
            }
            beat += len;
        }
        return;
    }
    const double dur = L.duration();
    auto frames = std::size_t(dur * rate) + 1;
    if (out_l->size() < start + frames) {
        out_l->resize(start + frames, 0.0f);
        out_r->resize(start + frames, 0.0f);
    }
    Noise noise(seed);
    Svf filter;
    // A plain sine without harmonics starts at phase 0, hence at a zero value, while the other
    // sources start at a random point of the cycle.
    double phase = noise.uniform() * (L.type == Layer::TONE && L.harmonics.empty() && L.wave == Wave::SINE ? 0 : 1);
    double mod_phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
        double t = double(i) / rate;
        // Progress through the whole layer, 0 to 1. Pitch, FM index and filter glides all follow
        // it, so a longer release also slows them down.
        double x = dur > 0 ? t / dur : 0;
        double env;
        if (t < L.attack) env = smooth_rise(t / L.attack);
        else if (t < L.attack + L.hold) env = 1;
        else {
            double u = t - L.attack - L.hold;
            // The exponential alone would stop at e^-5, about 0.7 %, so the linear factor brings
            // the end to exactly zero. Halfway through the release the level is about 0.04.
            env = u >= L.release ? 0 : std::exp(-u * 5.0 / L.release) * (1.0 - u / L.release);
        }
        // The factor swings between 1 - depth and 1, beginning at the low end. Depth 0.5 moves the
        // level between 0.5 and 1.
        if (L.tremolo_depth > 0)
            env *= 1.0 - L.tremolo_depth + L.tremolo_depth * (0.5 - 0.5 * std::cos(TAU * L.tremolo_rate * t));
        double v = 0;
        if (L.type == Layer::TONE) {
            double f = glide_at(L.freq, x) * pitch;
            // Depth is in semitones, so 12 would swing the pitch a full octave each way.
            if (L.vibrato_depth > 0) f *= std::pow(2.0, L.vibrato_depth / 12.0 * std::sin(TAU * L.vibrato_rate * t));
            double dt = f / rate;
            if (!L.harmonics.empty()) {
                // Harmonics win over FM, and FM over the wave. Partials at or above 0.45 of the
                // rate would fold back as false tones, so they are skipped: at 32000 Hz and f =
                // 2000 the seventh (14000) sounds and the eighth (16000) does not. The test runs
                // per sample because f glides.
                for (std::size_t h = 0; h < L.harmonics.size(); ++h)
                    if (f * double(h + 1) < rate * 0.45) v += L.harmonics[h] * std::sin(TAU * phase * double(h + 1));
            } else if (L.fm_ratio > 0) {
                // The index moves in a straight line, unlike pitch, so it may start or end at 0.
                double index = L.fm_from + (L.fm_to - L.fm_from) * x;
                v = std::sin(TAU * phase + index * std::sin(TAU * mod_phase));
                mod_phase += dt * L.fm_ratio;
                mod_phase -= std::floor(mod_phase);
            } else {
                v = wave_sample(L.wave, phase, dt);
            }
            phase += dt;
            // Wrapping to 0..1 keeps precision over long sounds and is inaudible, since the
            // partials use whole multiples of the phase.
            phase -= std::floor(phase);
        } else {
            v = L.color == 1 ? noise.pink() : L.color == 2 ? noise.brown() : noise.white();
        }
        if (L.filtered) {
            // Cutoff is refreshed every 8 frames, 0.25 ms at 32000 Hz. Frame 0 is included, so the
            // filter is set before its first sample. The pitch scale moves the cutoff along with
            // the tone.
            if ((i & 7) == 0) filter.set(glide_at(L.filter_freq, x) * pitch, L.filter_q, rate);
            v = filter.process(v, L.filter_mode);
        }
        double s = v * env * L.gain * gain;
        (*out_l)[start + i] += float(s * gl);
        (*out_r)[start + i] += float(s * gr);
    }
}

Rendered EffectDesign::render(double pitch, unsigned seed) const {
    if (seed == 0) seed = seed_;
    std::vector<float> l, r;
    unsigned k = 0;
    for (const Layer& layer : layers_) {
        double g = 1, p = pitch;
        for (int rep = 0; rep < layer.repeat_count; ++rep) {
            // k runs on across layers and repeats, so each pass has its own noise. With seed 1 the
            // first two get 148 and 165.
            render_layer(layer, p, g, layer.repeat_interval * rep, seed * 131u + 17u * ++k, &l, &r);
            g *= layer.repeat_gain;
            p *= layer.repeat_pitch;
        }
    }
    Rendered out;
    out.rate = rate_;
    if (reverb_wet_ > 0) {
        // Room for the tail has to be added before the reverb runs, since it works within the
        // given length. Room 0.4 adds 1.2 s.
        std::size_t ring = std::size_t((0.4 + 2.0 * reverb_.room) * rate_);
        l.resize(l.size() + ring, 0.0f);
        r.resize(r.size() + ring, 0.0f);
        std::vector<float> send(l.size());
        for (std::size_t i = 0; i < l.size(); ++i) send[i] = 0.5f * (l[i] + r[i]);
        Reverb room(reverb_, rate_);
        room.process(send.data(), l.data(), r.data(), l.size(), reverb_wet_);
    }
    // One blocker per channel, because each carries the state of its own signal. Mono uses only
    // the first.
    DcBlocker dl, dr;
    dl.set(rate_, 8);
    dr.set(rate_, 8);
    if (stereo_) {
        out.channels = 2;
        out.samples.resize(l.size() * 2);
        for (std::size_t i = 0; i < l.size(); ++i) {
            out.samples[2 * i] = float(dl.process(l[i]));
            out.samples[2 * i + 1] = float(dr.process(r[i]));
        }
    } else {
        out.channels = 1;
        out.samples.resize(l.size());
        for (std::size_t i = 0; i < l.size(); ++i) out.samples[i] = float(dl.process(0.5 * (l[i] + r[i])));
    }
    // Set the peak, then cut the end where it has fallen 60 dB below it (bells ring long),
    // and never past max_seconds.
    double peak = 0;
    for (float s : out.samples) peak = std::max(peak, double(std::fabs(s)));
    if (peak > 0) {
        // Scales the loudest sample to peak_db_ + gain_db_, so -6 and 0 give about 0.5 whatever
        // the layers summed to. A silent buffer skips this, which avoids dividing by zero.
        double g = std::pow(10.0, (peak_db_ + gain_db_) / 20.0) / peak;
        for (float& s : out.samples) s = float(s * g);
        peak *= g;
    }
    const std::size_t ch = std::size_t(out.channels);
    std::size_t n = std::min(out.frames(), std::size_t(max_seconds_ * rate_));
    const float floor = float(peak * 0.001);
    // Drops a frame only when every channel is below the floor. In a silent buffer the floor is 0
    // and nothing lies below it, so the length stays.
    while (n > 1) {
        bool quiet = true;
        for (std::size_t c = 0; c < ch; ++c) quiet = quiet && std::fabs(out.samples[(n - 1) * ch + c]) < floor;
        if (!quiet) break;
        --n;
    }
    out.samples.resize(n * ch);
    // The last stretch fades, so a cut never clicks.
    std::size_t tail = std::min(n, std::size_t(0.06 * rate_));
    // i counts back from the last frame, so the weight is smallest at the very end. The stretch is
    // 60 ms, or all of a shorter sound.
    for (std::size_t i = 0; i < tail; ++i)
        for (std::size_t c = 0; c < ch; ++c) out.samples[(n - 1 - i) * ch + c] *= float(smooth_rise(double(i) / double(tail)));
    fade_edges(&out, 0.0005, 0.004);
    // Set after the trimming, because frames() follows the final sample count.
    out.loop_end = out.frames();
    return out;
}

}  // namespace eng::synth

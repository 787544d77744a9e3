/*
 * Turns a JSON description into an ambience design and renders that design as a stereo loop.
 * Parsing settles the clamped settings, the effects and every event time, so rendering works from
 * stored values and takes its randomness from seeds derived from seed_. Beds and events are built
 * in separate buffers because their overhang is treated differently: a bed's is crossfaded into
 * the start, an event's is added onto it. Both are then cut to one loop length, summed, centred on
 * zero and levelled.
 */
#include "engine/audio/synth/loop_design.h"

#include <algorithm>
#include <cmath>

namespace eng::synth {

using nlohmann::json;

namespace {
double num(const json& j, const char* key, double fallback) { return json_number(j, key, fallback); }
// Leaves *lo and *hi alone when the key can't be read, so the caller's defaults survive. Otherwise
// the first and last points become the ends, and a single point makes both equal. It relies on
// read_points succeeding with at least one point.
void range(const json& j, const char* key, double* lo, double* hi) {
    std::vector<double> p;
    if (!read_points(j, key, &p)) return;
    *lo = p.front();
    *hi = p.back();
}
}  // namespace

// A bad bed or event is reported and skipped, and the rest still loads. Parsing fails when doc is
// not an object or when no bed and no event survives. problems may be null as far as the messages
// made here go.
bool LoopDesign::parse(const json& doc, LoopDesign* out, std::vector<std::string>* problems, const Resolver& resolve) {
    auto problem = [&](const std::string& p) {
        if (problems) problems->push_back(p);
    };
    if (!doc.is_object()) {
        problem("a loop is an object");
        return false;
    }
    // Everything is gathered in a local design and moved out at the end, so a failed parse leaves
    // *out as it was.
    LoopDesign d;
    d.length_ = std::clamp(num(doc, "length", 10), 0.5, 120.0);
    d.rate_ = std::clamp(int(num(doc, "rate", 22050)), 8000, 48000);
    d.rms_db_ = num(doc, "rms_db", -24);
    // The mere presence of peak_db switches render to peak levelling; rms_db then has no effect.
    if (doc.contains("peak_db")) {
        d.by_peak_ = true;
        d.peak_db_ = num(doc, "peak_db", -6);
    }
    d.seed_ = unsigned(num(doc, "seed", 1));
    // A reverb object, even one with no settings, starts from these two values before its own keys
    // are read. Without one the wet level stays 0 and render skips the room.
    if (auto rv = doc.find("reverb"); rv != doc.end() && rv->is_object()) {
        d.reverb_wet_ = 0.2;
        d.reverb_.room = 0.5;
        read_reverb(*rv, &d.reverb_, &d.reverb_wet_);
    }
    // Exists to carry the loop's rate into parse_layer.
    EffectDesign helper;
    helper.rate_ = d.rate_;
    if (auto beds = doc.find("beds"); beds != doc.end() && beds->is_array()) {
        for (const json& bj : *beds) {
            Bed b;
            if (!helper.parse_layer(bj, &b.layer, problems)) continue;
            // Render knows two kinds of bed, tones and everything else as noise, so a notes layer
            // let through here would come out as noise.
            if (b.layer.type == EffectDesign::Layer::NOTES) {
                problem("a bed is a tone or a noise");
                continue;
            }
            if (auto lfo = bj.find("lfo"); lfo != bj.end() && lfo->is_object()) {
                // Whole cycles bring the swell back to its starting point at the seam: 2.4 becomes
                // 2. A value such as 0.4 becomes 0, which holds the level steady at full.
                b.lfo_cycles = std::round(num(*lfo, "cycles", 1));
                b.lfo_depth = std::clamp(num(*lfo, "depth", 0.5), 0.0, 1.0);
            }
            if (auto lfo = bj.find("filter_lfo"); lfo != bj.end() && lfo->is_object()) {
                b.filter_cycles = std::round(num(*lfo, "cycles", 1));
                // Stopping at 0.95 leaves at least a twentieth of the cutoff at the bottom of the
                // swell, so the filter is not driven to zero.
                b.filter_depth = std::clamp(num(*lfo, "depth", 0.3), 0.0, 0.95);
            }
            d.beds_.push_back(std::move(b));
        }
    }
    // One generator serves all events in document order, so adding or reordering events with
    // "every" or "count" moves the times of those after them.
    Noise noise(d.seed_ * 2654435761u + 7);
    if (auto events = doc.find("events"); events != doc.end() && events->is_array()) {
        for (const json& ej : *events) {
            Event e;
            const json* eff = nullptr;
            auto it = ej.find("effect");
            if (it != ej.end() && it->is_object()) eff = &*it;
            else if (it != ej.end() && it->is_string()) {
                eff = resolve ? resolve(it->get<std::string>()) : nullptr;
                if (!eff) {
                    problem("event names an unknown effect \"" + it->get<std::string>() + "\"");
                    continue;
                }
            }
            if (!eff) {
                problem("an event needs an \"effect\"");
                continue;
            }
            // The description is const and may be shared by several events, so the default rate
            // goes into a copy.
            json local = *eff;
            if (!local.contains("rate")) local["rate"] = d.rate_;
            if (!EffectDesign::parse(local, &e.effect, problems)) continue;
            range(ej, "pitch", &e.pitch_lo, &e.pitch_hi);
            range(ej, "gain", &e.gain_lo, &e.gain_hi);
            range(ej, "pan", &e.pan_lo, &e.pan_hi);
            double from = 0, to = d.length_;
            range(ej, "between", &from, &to);
            from = std::clamp(from, 0.0, d.length_);
            // A reversed window collapses to a point: [8, 3] in a ten second loop becomes 8 to 8.
            // There "every" gives no events, while "count" puts them all at 8.
            to = std::clamp(to, from, d.length_);
            if (auto times = ej.find("times"); times != ej.end() && times->is_array()) {
                // Listed times ignore "between". Negative ones move to 0 and late ones wrap, so
                // 12.5 in a ten second loop lands at 2.5.
                for (const json& t : *times)
                    if (t.is_number()) e.times.push_back(std::fmod(std::max(0.0, t.get<double>()), d.length_));
            } else if (ej.contains("every")) {
                // The lower limit keeps the loop below advancing when "every" is zero or negative.
                double every = std::max(0.05, num(ej, "every", 1));
                double jitter = num(ej, "jitter", 0);
                // The end is excluded, since an event there would coincide with the start of the
                // next pass: 2.5 over ten seconds gives 0, 2.5, 5 and 7.5. The small margin stops
                // rounding in the repeated sum from adding one more.
                for (double t = from; t < to - 1e-9; t += every)
                    e.times.push_back(std::fmod(std::max(0.0, t + noise.range(-jitter, jitter)), d.length_));
            } else {
                int count = std::clamp(int(num(ej, "count", 1)), 0, 2000);
                // Stratified: one event in each equal share, so they never bunch up.
                double share = (to - from) / std::max(count, 1);
                // With four events in ten seconds a share is 2.5 s, and the second event falls
                // between 2.75 and 4.75. Keeping off the outer tenths holds neighbours at least a
                // fifth of a share apart, here 0.5 s.
                for (int i = 0; i < count; ++i) e.times.push_back(from + share * (i + noise.range(0.1, 0.9)));
            }
            d.events_.push_back(std::move(e));
        }
    }
    if (d.beds_.empty() && d.events_.empty()) {
        problem("a loop needs beds or events");
        return false;
    }
    *out = std::move(d);
    return true;
}

Rendered LoopDesign::render() const {
    const int rate = rate_;
    const auto loop = std::size_t(std::llround(length_ * rate));
    // The fade is 1.5 s, or a quarter of the loop if that is shorter: a two second loop gets 0.5
    // s. Beds are rendered this much too long to give the crossfade its material.
    const std::size_t fade = std::min(loop / 4, std::size_t(1.5 * rate));
    const std::size_t bed_total = loop + fade;

    // Beds: continuous, crossfaded over the seam.
    std::vector<float> bed(bed_total * 2, 0.0f);
    unsigned k = 0;
    for (const Bed& b : beds_) {
        const EffectDesign::Layer& L = b.layer;
        // The increment happens here and the right side's seed below reuses the same k, so the
        // order of the two matters.
        Noise noise(seed_ * 977u + 131u * ++k);
        Svf filter;
        double gl = 1, gr = 1;
        pan_gains(L.pan, &gl, &gr);
        double phase = noise.uniform();
        // A second, independent noise for the right side makes a wide bed.
        Noise noise_r(seed_ * 313u + 71u * k);
        Svf filter_r;
        for (std::size_t i = 0; i < bed_total; ++i) {
            double t = double(i) / rate;
            // This passes 1 in the overhang, but whole cycles make the level and cutoff there
            // repeat those at the start, so both sides of the crossfade match.
            double cyc = t / length_;
            double amp = 1.0;
            if (b.lfo_depth > 0) amp = 1.0 - b.lfo_depth * (0.5 - 0.5 * std::cos(TAU * b.lfo_cycles * cyc));
            double vl, vr;
            if (L.type == EffectDesign::Layer::TONE) {
                // A bed holds one steady pitch, so just the first frequency point is used.
                double f = L.freq.front();
                vl = vr = wave_sample(L.wave, phase, f / rate);
                phase += f / rate;
                phase -= std::floor(phase);
            } else {
                auto draw = [&](Noise& n) { return L.color == 1 ? n.pink() : L.color == 2 ? n.brown() : n.white(); };
                vl = draw(noise);
                vr = draw(noise_r);
            }
            if (L.filtered) {
                // Coefficients are refreshed every eighth frame to save work; frame 0 qualifies,
                // so the filters are set before their first sample.
                if ((i & 7) == 0) {
                    double fc = L.filter_freq.front();
                    if (b.filter_depth > 0) fc *= 1.0 - b.filter_depth * (0.5 - 0.5 * std::cos(TAU * b.filter_cycles * cyc));
                    filter.set(fc, L.filter_q, rate);
                    filter_r.set(fc, L.filter_q, rate);
                }
                vl = filter.process(vl, L.filter_mode);
                vr = filter_r.process(vr, L.filter_mode);
            }
            bed[2 * i] += float(vl * amp * L.gain * gl);
            bed[2 * i + 1] += float(vr * amp * L.gain * gr);
        }
    }
    crossfade_loop(&bed, 2, loop, fade);

    // Events: rendered with their draws, then folded.
    const std::size_t ring = std::size_t(3.0 * rate);
    std::vector<float> ev((loop + ring) * 2, 0.0f), send(loop + ring, 0.0f);
    // Pitch, gain and pan are drawn in this fixed order for each sounding. An extra or reordered
    // draw changes every event that follows.
    Noise draws(seed_ * 40503u + 1);
    unsigned n = 0;
    for (const Event& e : events_) {
        for (double t : e.times) {
            double pitch = draws.range(e.pitch_lo, e.pitch_hi);
            double gain = draws.range(e.gain_lo, e.gain_hi);
            double pan = draws.range(e.pan_lo, e.pan_hi);
            Rendered one = e.effect.render(pitch, seed_ * 7u + 101u * ++n);
            double gl = 1, gr = 1;
            pan_gains(pan, &gl, &gr);
            auto start = std::size_t(t * rate);
            for (std::size_t i = 0; i < one.frames(); ++i) {
                std::size_t at = (start + i);
                // Sound beyond the ring space goes straight to its place in the loop: with a 10 s
                // loop and 3 s ring, 13.5 s lands at 3.5 s, where folding would have put it.
                if (at >= loop + ring) at = (at - loop) % loop;
                float a = one.samples[i * std::size_t(one.channels)];
                // For a mono effect this is the same sample as a; for stereo it is the right one.
                float b = one.samples[i * std::size_t(one.channels) + std::size_t(one.channels - 1)];
                ev[2 * at] += float(a * gain * gl);
                ev[2 * at + 1] += float(b * gain * gr);
                send[at] += float(0.5 * (a + b) * gain);
            }
        }
    }
    // The room has to come before the fold so that its own tail also rings onto the start.
    if (reverb_wet_ > 0) {
        std::vector<float> wl(loop + ring, 0.0f), wr(loop + ring, 0.0f);
        Reverb room(reverb_, rate);
        room.process(send.data(), wl.data(), wr.data(), loop + ring, reverb_wet_);
        for (std::size_t i = 0; i < loop + ring; ++i) {
            ev[2 * i] += wl[i];
            ev[2 * i + 1] += wr[i];
        }
    }
    Rendered events;
    events.rate = rate;
    events.channels = 2;
    events.samples = std::move(ev);
    fold_loop(&events, loop, ring);

    Rendered r;
    r.rate = rate;
    r.channels = 2;
    r.samples.resize(loop * 2);
    for (std::size_t i = 0; i < loop * 2; ++i) r.samples[i] = bed[i] + events.samples[i];
    // The mean comes off exactly (a filter would disturb the seam).
    for (int c = 0; c < 2; ++c) {
        double mean = 0;
        for (std::size_t i = 0; i < loop; ++i) mean += r.samples[2 * i + std::size_t(c)];
        mean /= double(loop);
        for (std::size_t i = 0; i < loop; ++i) r.samples[2 * i + std::size_t(c)] -= float(mean);
    }
    r.loop_start = 0;
    r.loop_end = loop;
    // Peak levelling is a plain scale with no soft clipping, and a silent loop is left alone.
    if (by_peak_) {
        double peak = 0;
        for (float s : r.samples) peak = std::max(peak, double(std::fabs(s)));
        if (peak > 0)
            for (float& s : r.samples) s = float(s * std::pow(10.0, peak_db_ / 20.0) / peak);
    } else {
        // The -3 dB ceiling takes precedence, so a spiky loop can end up quieter than rms_db_.
        finish_levels(&r, rms_db_, -3.0);
    }
    return r;
}

}  // namespace eng::synth

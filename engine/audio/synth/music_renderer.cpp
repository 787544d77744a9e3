/*
 * Mixes a score's notes into two dry channels and a mono reverb send, each one loop plus the tail
 * long. The room goes onto the dry mix, DC is removed, and a looping score has its tail folded
 * onto the start. Levels are set after the fold, because folding adds energy to the loop.
 */
#include "engine/audio/synth/music_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth/dsp.h"
#include "engine/audio/synth/reverb.h"

namespace eng::synth {

Rendered MusicRenderer::render(const Score& score) {
    const int rate = score.rate;
    const auto loop = std::size_t(std::llround(score.loop_seconds() * rate));
    const auto tail = std::size_t(TAIL_SECONDS * rate);
    const std::size_t total = loop + tail;
    std::vector<float> dry_l(total, 0.0f), dry_r(total, 0.0f), send(total, 0.0f);
    std::vector<float> note_l, note_r;

    for (const NoteEvent& n : score.expand()) {
        const Score::Track& t = score.tracks[std::size_t(n.track)];
        double seconds = t.instrument.length(n.freq, n.held);
        auto frames = std::size_t(seconds * rate) + 1;
        // The buffers are reused between notes and must be cleared, because an instrument adds to
        // what is there.
        note_l.assign(frames, 0.0f);
        note_r.assign(frames, 0.0f);
        t.instrument.render(n.freq, n.velocity, n.held, rate, n.seed ^ score.seed, note_l.data(), note_r.data(), frames);
        // Higher notes sit a little to the right, as on a keyboard.
        double spread = std::clamp((12.0 * std::log2(n.freq / 261.6)) / 36.0, -0.25, 0.25);
        // The spread reaches its limit nine semitones from 261.6 Hz, as 9 / 36 is 0.25.
        double gl = 0, gr = 0;
        pan_gains(t.pan + spread, &gl, &gr);
        gl *= t.volume;
        gr *= t.volume;
        auto start = std::size_t(n.start * rate);
        for (std::size_t i = 0; i < frames; ++i) {
            // Notes that ring past the end of the render wrap onto the loop, as they would
            // on the next pass.
            std::size_t at = start + i;
            if (at >= total) at = (at - total) % loop;
            dry_l[at] += float(note_l[i] * gl);
            dry_r[at] += float(note_r[i] * gr);
            // The send follows the track's volume but not its pan.
            send[at] += float((note_l[i] + note_r[i]) * 0.5 * t.volume * t.reverb);
        }
    }
    Reverb room(score.reverb, rate);
    room.process(send.data(), dry_l.data(), dry_r.data(), total, score.reverb_wet);

    Rendered r;
    r.rate = rate;
    r.channels = 2;
    r.samples.resize(total * 2);
    DcBlocker dl, dr;
    dl.set(rate);
    dr.set(rate);
    for (std::size_t i = 0; i < total; ++i) {
        r.samples[2 * i] = float(dl.process(dry_l[i]));
        r.samples[2 * i + 1] = float(dr.process(dry_r[i]));
    }
    if (score.loop) {
        fold_loop(&r, loop, tail);
    } else {
        r.loop_start = 0;
        r.loop_end = loop;
    }
    // Loudness is measured over the loop alone, so the fading tail can't pull the average down and
    // raise the gain.
    finish_levels(&r, score.rms_db + score.gain_db, -1.0, 0, loop);
    // The ending dies away to exact silence.
    std::size_t end_fade = std::min(tail, std::size_t(0.5 * rate));
    // Counts back from the last frame. The tail is longer than this fade, so the loop itself is
    // untouched.
    for (std::size_t i = 0; i < end_fade; ++i) {
        float g = float(smooth_rise(double(i) / double(end_fade)));
        std::size_t f = r.frames() - 1 - i;
        r.samples[2 * f] *= g;
        r.samples[2 * f + 1] *= g;
    }
    return r;
}

}  // namespace eng::synth

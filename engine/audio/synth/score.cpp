/*
 * Turns a JSON description into a Score, then the score into timed notes. Parsing fills a local
 * Score, laying the chords out in beats before reading the tracks, because chord-driven tracks are
 * refused when there are no chords. Expansion walks each track in the manner of its style and
 * hands every candidate note to one function, which applies the bar range, swing, jitter and loop
 * wrap. Times stay in beats until that point and leave it in seconds. The chord, note and pattern
 * texts share one token format and its splitter.
 */
#include "engine/audio/synth/score.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/synth/dsp.h"
#include "engine/audio/synth/effect_design.h"

namespace eng::synth {

namespace {

using nlohmann::json;

// A "|" is dropped only when it stands alone between spaces; one glued to a token stays part of
// it.
std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        if (w != "|") out.push_back(w);
    return out;
}

// Only capitals name notes, which leaves a small "b" free to mean a flat.
int pitch_class(char letter) {
    switch (letter) {
    case 'C': return 0;
    case 'D': return 2;
    case 'E': return 4;
    case 'F': return 5;
    case 'G': return 7;
    case 'A': return 9;
    case 'B': return 11;
    default: return -1;
    }
}

// "Bb" at the front of `s` -> 10, and how many characters it took.
bool read_root(const std::string& s, std::size_t* pos, int* pc) {
    if (*pos >= s.size()) return false;
    int p = pitch_class(s[*pos]);
    if (p < 0) return false;
    ++*pos;
    // Accidentals add up, and the sum is wrapped afterwards: "Cb" goes 0 - 1 = -1 and becomes 11.
    while (*pos < s.size() && (s[*pos] == '#' || s[*pos] == 'b')) {
        p += s[*pos] == '#' ? 1 : -1;
        ++*pos;
    }
    *pc = (p % 12 + 12) % 12;
    return true;
}

// Semitones above the root, in an order that matters: the bass style takes entry 1 as its "3" and
// entry 3 as its "7", so a new quality must keep those places.
struct Quality {
    const char* name;
    std::vector<int> intervals;
};
// Names must match exactly, and the empty name makes a bare root such as "C" a major triad.
const std::vector<Quality>& qualities() {
    static const std::vector<Quality> q = {
        {"", {0, 4, 7}},           {"maj", {0, 4, 7}},         {"m", {0, 3, 7}},          {"7", {0, 4, 7, 10}},
        {"maj7", {0, 4, 7, 11}},   {"m7", {0, 3, 7, 10}},      {"6", {0, 4, 7, 9}},       {"m6", {0, 3, 7, 9}},
        {"9", {0, 4, 7, 10, 14}},  {"maj9", {0, 4, 7, 11, 14}}, {"m9", {0, 3, 7, 10, 14}}, {"add9", {0, 4, 7, 14}},
        {"madd9", {0, 3, 7, 14}},  {"sus2", {0, 2, 7}},         {"sus4", {0, 5, 7}},       {"7sus4", {0, 5, 7, 10}},
        {"dim", {0, 3, 6}},        {"m7b5", {0, 3, 6, 10}},     {"aug", {0, 4, 8}},        {"69", {0, 4, 7, 9, 14}},
        {"maj13", {0, 4, 7, 11, 21}},
    };
    return q;
}

double number_or(const json& j, const char* key, double fallback) { return json_number(j, key, fallback); }

// A key that is missing, a value that is not a string and a `j` that is not an object all give the
// fallback, since find() on a non-object returns end().
std::string string_or(const json& j, const char* key, const std::string& fallback = {}) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The chord's tones placed in one octave-wide window from `low`, sorted upwards.
std::vector<int> voicing(const Chord& c, int low) {
    std::vector<int> out;
    for (int iv : c.intervals) {
        int pc = (c.root + iv) % 12;
        // The second modulo is needed because % keeps the sign of a negative left side. With low
        // 57 and pitch class 0, -57 % 12 is -9, then 3, giving note 60. A ninth (14) folds to 2
        // and lands inside the same octave.
        int note = low + ((pc - low) % 12 + 12) % 12;
        if (std::find(out.begin(), out.end(), note) == out.end()) out.push_back(note);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The lowest note of pitch class `pc` at or above `low`: for G (7) from 32, 7 - 32 = -25 wraps to
// 11 and gives 43.
int place(int pc, int low) { return low + ((pc - low) % 12 + 12) % 12; }

// "3-8" or "5": the bars a track plays in.
bool parse_bar_range(const std::string& s, int* first, int* last) {
    auto dash = s.find('-');
    try {
        if (dash == std::string::npos) {
            *first = *last = std::stoi(s);
        } else {
            *first = std::stoi(s.substr(0, dash));
            *last = std::stoi(s.substr(dash + 1));
        }
    } catch (...) {
        // stoi throws when it finds no digits or the number does not fit an int, so "3-" and "x"
        // end here.
        return false;
    }
    return *first >= 1 && *last >= *first;
}

// "token:beats@velocity" -> its parts; beats and velocity stay as given when absent.
void split_token(const std::string& tok, std::string* head, double* beats, double* vel) {
    std::string rest = tok;
    auto at = rest.find('@');
    if (at != std::string::npos) {
        *vel = std::atof(rest.c_str() + at + 1);
        rest = rest.substr(0, at);
    }
    auto colon = rest.find(':');
    if (colon != std::string::npos) {
        *beats = std::atof(rest.c_str() + colon + 1);
        rest = rest.substr(0, colon);
    }
    *head = rest;
}

}  // namespace

bool Score::parse_pitch(const std::string& text, int* midi) {
    std::size_t pos = 0;
    int pc = 0;
    if (text.empty()) return false;
    int letter = pitch_class(text[0]);
    if (letter < 0) return false;
    pos = 1;
    int shift = 0;
    while (pos < text.size() && (text[pos] == '#' || text[pos] == 'b')) shift += text[pos++] == '#' ? 1 : -1;
    // Unlike a chord root this is not wrapped, so an accidental can cross the octave: "B#4" is 60
    // + 12 = 72, the same note as "C5".
    pc = letter + shift;
    if (pos >= text.size()) return false;
    char* end = nullptr;
    long octave = std::strtol(text.c_str() + pos, &end, 10);
    // The octave must be present and run to the end of the text, so "C4x" is refused.
    if (!end || *end != '\0' || octave < -1 || octave > 9) return false;
    *midi = int(12 * (octave + 1) + pc);
    return true;
}

bool Score::parse_chord(const std::string& symbol, Chord* out) {
    std::string s = symbol;
    std::string bass_part;
    auto slash = s.find('/');
    if (slash != std::string::npos) {
        bass_part = s.substr(slash + 1);
        s = s.substr(0, slash);
    }
    std::size_t pos = 0;
    int root = 0;
    if (!read_root(s, &pos, &root)) return false;
    std::string q = s.substr(pos);
    const Quality* found = nullptr;
    for (const Quality& k : qualities())
        if (q == k.name) found = &k;
    if (!found) return false;
    out->root = root;
    out->intervals = found->intervals;
    out->bass = root;
    // The bass must be a plain note name with nothing after it: "C/G" passes, "C/Gm" fails. A
    // failure here comes after root and intervals were written, so use `out` only when the result
    // is true.
    if (!bass_part.empty()) {
        std::size_t bp = 0;
        int bass = 0;
        if (!read_root(bass_part, &bp, &bass) || bp != bass_part.size()) return false;
        out->bass = bass;
    }
    return true;
}

bool Score::parse(const json& doc, Score* out, std::vector<std::string>* problems) {
    auto problem = [&](const std::string& p) {
        if (problems) problems->push_back(p);
    };
    if (!doc.is_object()) {
        problem("a score is an object");
        return false;
    }
    // Built on the side and moved out at the end, so a false return leaves the caller's score as
    // it was.
    Score s;
    // The lower limits matter to the arithmetic later on: tempo is a divisor, and at least one bar
    // of one beat gives the loop a length above zero, which the fmod in expand_track needs.
    s.tempo = std::clamp(number_or(doc, "tempo", 80), 20.0, 300.0);
    s.beats_per_bar = std::clamp(int(number_or(doc, "beats_per_bar", 4)), 1, 12);
    s.bars = std::clamp(int(number_or(doc, "bars", 8)), 1, 256);
    s.swing = std::clamp(number_or(doc, "swing", 0), 0.0, 0.5);
    s.rate = std::clamp(int(number_or(doc, "rate", 22050)), 8000, 48000);
    s.plays = std::clamp(int(number_or(doc, "plays", 1)), 1, 100);
    if (auto lp = doc.find("loop"); lp != doc.end() && lp->is_boolean()) s.loop = lp->get<bool>();
    s.gain_db = number_or(doc, "gain_db", 0);
    s.rms_db = number_or(doc, "rms_db", -20);
    s.seed = unsigned(number_or(doc, "seed", 1));
    if (auto rv = doc.find("reverb"); rv != doc.end() && rv->is_object()) read_reverb(*rv, &s.reverb, &s.reverb_wet);
    // Chords: bar groups split by "|".
    std::string chords = string_or(doc, "chords");
    {
        // Starts with one empty group so back() is valid. A new group opens only after a filled
        // one, so leading or doubled bar lines add nothing: "| C | | G |" gives two groups.
        std::vector<std::vector<std::string>> groups(1);
        std::istringstream in(chords);
        std::string w;
        while (in >> w) {
            if (w == "|") {
                if (!groups.back().empty()) groups.emplace_back();
                continue;
            }
            groups.back().push_back(w);
        }
        if (groups.back().empty()) groups.pop_back();
        double beat = 0;
        Chord previous;
        bool have_previous = false;
        for (const auto& g : groups) {
            double bar_beats = s.beats_per_bar;
            double given = 0;
            int unsized = 0;
            std::vector<std::pair<std::string, double>> slots;
            for (const auto& tok : g) {
                std::string head;
                // A length of -1 marks a chord that was written without one.
                double beats = -1, vel = 0;
                split_token(tok, &head, &beats, &vel);
                slots.push_back({head, beats});
                if (beats > 0) given += beats;
                else ++unsized;
            }
            // Chords without a length split what the others leave of the bar: "C:1.5 F G" in four
            // beats gives F and G (4 - 1.5) / 2 = 1.25 each. When the written lengths already fill
            // the bar, the share is 0.
            double share = unsized ? std::max(0.0, bar_beats - given) / unsized : 0;
            for (auto& [head, beats] : slots) {
                Chord c;
                // "%" repeats the last readable chord with its own length. Before any chord it
                // falls through to parse_chord and is reported as unreadable.
                if (head == "%" && have_previous) {
                    c = previous;
                } else if (!parse_chord(head, &c)) {
                    problem("unreadable chord \"" + head + "\"");
                    continue;
                }
                c.start_beat = beat;
                c.beats = beats > 0 ? beats : share;
                beat += c.beats;
                s.chords.push_back(c);
                previous = c;
                have_previous = true;
            }
        }
    }
    auto tracks = doc.find("tracks");
    if (tracks == doc.end() || !tracks->is_array()) {
        problem("no \"tracks\" list");
        return false;
    }
    int index = 0;
    for (const json& tj : *tracks) {
        // Counted before anything can be skipped, so a default name gives the track's place in the
        // list. The name also seeds the track's randomness.
        ++index;
        Track t;
        t.name = string_or(tj, "name", "track " + std::to_string(index));
        std::string where = "track \"" + t.name + "\": ";
        Instrument::Kind kind;
        std::string inst = string_or(tj, "instrument");
        // A track that cannot play is reported and left out while the rest go on; bad params or
        // bars are reported but do not drop the track.
        if (!Instrument::kind_from_name(inst, &kind)) {
            problem(where + "unknown instrument \"" + inst + "\"");
            continue;
        }
        t.instrument = Instrument(kind);
        if (auto p = tj.find("params"); p != tj.end()) {
            std::string pp;
            t.instrument.apply_params(*p, &pp);
            if (!pp.empty()) problem(where + pp);
        }
        t.style = string_or(tj, "style", "notes");
        if (t.style != "chords" && t.style != "arpeggio" && t.style != "bass" && t.style != "drums" &&
            t.style != "notes") {
            problem(where + "unknown style \"" + t.style + "\"");
            continue;
        }
        t.volume = number_or(tj, "volume", t.volume);
        t.pan = number_or(tj, "pan", t.pan);
        t.reverb = number_or(tj, "reverb", t.reverb);
        t.octave = int(number_or(tj, "octave", t.octave));
        // An arpeggio moves on by this amount when its token has no length, so zero would never
        // reach the chord's end.
        t.step = std::max(0.0625, number_or(tj, "step", t.step));
        t.hold = std::max(0.05, number_or(tj, "hold", t.hold));
        t.velocity = number_or(tj, "velocity", t.velocity);
        t.humanize = std::max(0.0, number_or(tj, "humanize", t.humanize));
        t.start_beat = number_or(tj, "start", 0);
        t.transpose = int(number_or(tj, "transpose", 0));
        t.pattern = split_words(string_or(tj, "pattern"));
        t.notes = string_or(tj, "notes");
        std::string bars = string_or(tj, "bars");
        if (!bars.empty() && !parse_bar_range(bars, &t.first_bar, &t.last_bar)) problem(where + "bad \"bars\" " + bars);
        // Arpeggio and bass index the pattern modulo its size, which must not be 0. Style "chords"
        // may go without, as it then holds each chord for its whole length.
        if ((t.style == "arpeggio" || t.style == "bass" || t.style == "drums") && t.pattern.empty()) {
            problem(where + "needs a \"pattern\"");
            continue;
        }
        if ((t.style == "chords" || t.style == "arpeggio" || t.style == "bass") && s.chords.empty()) {
            problem(where + "needs \"chords\"");
            continue;
        }
        s.tracks.push_back(std::move(t));
    }
    if (s.tracks.empty()) {
        problem("no playable track");
        return false;
    }
    *out = std::move(s);
    return true;
}

const Chord* Score::chord_at(double beat) const {
    if (chords.empty()) return nullptr;
    double total = chords.back().start_beat + chords.back().beats;
    if (total <= 0) return &chords.front();
    double b = std::fmod(beat, total);
    for (const Chord& c : chords)
        if (b >= c.start_beat - 1e-9 && b < c.start_beat + c.beats - 1e-9) return &c;
    return &chords.back();
}

std::vector<NoteEvent> Score::expand() const {
    std::vector<NoteEvent> out;
    for (int i = 0; i < int(tracks.size()); ++i) expand_track(i, &out);
    // std::sort is not stable, so notes with equal starts may come out in any order.
    std::sort(out.begin(), out.end(), [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    return out;
}

void Score::expand_track(int index, std::vector<NoteEvent>* out) const {
    const Track& t = tracks[std::size_t(index)];
    // Seeded by name, not by index, so moving a track in the list keeps its seed. Two tracks with
    // the same name share it.
    Noise noise(seed * 7919u + hash_name(t.name.c_str()));
    const double beat_s = beat_seconds();
    const double loop_b = loop_beats();
    // Bars count from 1 and include the last: "3-8" in four beats covers beats 8 up to, but not
    // including, 32.
    const double first_beat = double(t.first_bar - 1) * beats_per_bar;
    const double last_beat = t.last_bar > 0 ? double(t.last_bar) * beats_per_bar : loop_b;
    unsigned counter = 0;
    auto emit = [&](double beat, double beats, int midi, double vel) {
        // Tested on the written beat, before swing and jitter. The small tolerance absorbs
        // rounding from adding up steps, and a note dropped here draws no random numbers.
        if (beat < first_beat - 1e-9 || beat >= last_beat - 1e-9) return;
        double b = beat;
        double frac = b - std::floor(b);
        // Only onsets halfway through a beat move: with swing 0.3, beat 2.5 becomes 2.65, while
        // 2.25 and 2.75 stay.
        if (swing > 0 && std::fabs(frac - 0.5) < 1e-6) b += swing * 0.5;
        NoteEvent n;
        // Swing or jitter can carry a late note over the end: in a 24 second loop, 23.998 + 0.005
        // starts at 0.003.
        n.start = std::fmod(b * beat_s + noise.range(0, t.humanize), loop_b * beat_s);
        n.held = std::max(0.02, beats * beat_s);
        n.freq = midi_to_hz(midi + t.transpose);
        n.velocity = std::max(0.0, vel * (1.0 + noise.range(-0.06, 0.06)));
        n.track = index;
        n.seed = hash_name(t.name.c_str()) + 977u * ++counter;
        out->push_back(n);
    };

    if (t.style == "notes") {
        double beat = t.start_beat;
        double length = 1;
        for (const std::string& tok : split_words(t.notes)) {
            std::string head;
            double vel = 1.0;
            split_token(tok, &head, &length, &vel);
            if (head != "r" && head != "-") {
                std::size_t p = 0;
                while (p <= head.size()) {
                    std::size_t plus = head.find('+', p);
                    std::string one = head.substr(p, plus == std::string::npos ? std::string::npos : plus - p);
                    int midi = 0;
                    // A pitch that cannot be read is silent, but the token still takes its time
                    // below.
                    if (parse_pitch(one, &midi)) emit(beat, length * t.hold, midi, t.velocity * vel);
                    if (plus == std::string::npos) break;
                    p = plus + 1;
                }
            }
            beat += length;
        }
        return;
    }

    if (t.style == "drums") {
        // The words are joined, so spaces in a drum pattern take no step.
        std::string steps;
        for (const auto& w : t.pattern) steps += w;
        int midi = 12 * (t.octave + 1);
        for (double bar = 0; bar < loop_b - 1e-9; bar += beats_per_bar) {
            for (std::size_t i = 0; i < steps.size(); ++i) {
                double beat = bar + double(i) * t.step;
                // The pattern restarts with each bar: of 16 steps of half a beat, a four-beat bar
                // plays the first 8. A shorter pattern leaves the rest of the bar silent.
                if (beat >= bar + beats_per_bar - 1e-9) break;
                char c = steps[i];
                // Other characters are rests that still use up a step.
                double v = c == 'X' ? 1.25 : c == 'x' ? 1.0 : c == 'o' ? 0.6 : 0.0;
                if (v > 0) emit(beat, t.step * t.hold, midi, t.velocity * v);
            }
        }
        return;
    }

    // Chord-driven styles: a pattern restarts with each chord.
    for (const Chord& c : chords) {
        // Chords are stored in beat order, so the first one past the loop ends the search.
        if (c.start_beat >= loop_b - 1e-9) break;
        double end = std::min(c.start_beat + c.beats, loop_b);
        // The window opens three semitones under the octave's C: octave 4 gives 57, so C major is
        // 60 64 67 and A minor 57 60 64, close together instead of jumping by their roots.
        int low = 12 * (t.octave + 1) - 3;
        std::vector<int> tones = voicing(c, low);
        if (t.style == "chords") {
            std::vector<double> rhythm;
            // atof gives 0 for text that is no number; the minimum keeps the loop below moving
            // forward.
            for (const auto& w : t.pattern) rhythm.push_back(std::max(0.125, std::atof(w.c_str())));
            if (rhythm.empty()) rhythm.push_back(c.beats);
            double beat = c.start_beat;
            for (std::size_t i = 0; beat < end - 1e-9; ++i) {
                // The last hit is cut at the chord's end: a rhythm of 1.5 over four beats sounds
                // for 1.5, 1.5 and 1.
                double len = std::min(rhythm[i % rhythm.size()], end - beat);
                for (std::size_t k = 0; k < tones.size(); ++k)
                    emit(beat, len * t.hold, tones[k], t.velocity * (k == 0 ? 1.0 : 0.85));
                beat += rhythm[i % rhythm.size()];
            }
        } else if (t.style == "arpeggio") {
            double beat = c.start_beat;
            for (std::size_t i = 0; beat < end - 1e-9; ++i) {
                std::string head;
                double len = t.step, vel = 1.0;
                split_token(t.pattern[i % t.pattern.size()], &head, &len, &vel);
                if (head != "r" && head != "-" && !tones.empty()) {
                    // Steps count from 1, and numbers past the last tone climb an octave: "5" on
                    // 57 60 64 gives k = 4, tone 4 % 3 = 1, so 60 + 12 = 72. Zero or unreadable
                    // text counts as 1.
                    int k = std::max(1, std::atoi(head.c_str())) - 1;
                    int midi = tones[std::size_t(k) % tones.size()] + 12 * (k / int(tones.size()));
                    emit(beat, len * t.hold, midi, t.velocity * vel);
                }
                beat += len;
            }
        } else if (t.style == "bass") {
            int blow = 12 * (t.octave + 1) - 4;
            // Bass and root are placed separately: "R" and "8" follow the slash note, "3", "5" and
            // "7" the root. For C/G in octave 2 the window starts at 32, so bass is 43, root 36
            // and "3" is 40.
            int bass = place(c.bass, blow);
            int root = place(c.root, blow);
            double beat = c.start_beat;
            for (std::size_t i = 0; beat < end - 1e-9; ++i) {
                std::string head;
                double len = 1.0, vel = 1.0;
                split_token(t.pattern[i % t.pattern.size()], &head, &len, &vel);
                len = std::min(len, end - beat);
                // Stays -1 for any unknown head, which makes it a rest of that length. "7" on a
                // chord with fewer than four tones falls back to the octave above the root.
                int midi = -1;
                if (head == "R") midi = bass;
                else if (head == "5") midi = root + 7;
                else if (head == "8") midi = bass + 12;
                else if (head == "3" && c.intervals.size() > 1) midi = root + c.intervals[1];
                else if (head == "7") midi = root + (c.intervals.size() > 3 ? c.intervals[3] : 12);
                if (midi >= 0) emit(beat, len * t.hold, midi, t.velocity * vel);
                beat += len;
            }
        }
    }
}

}  // namespace eng::synth

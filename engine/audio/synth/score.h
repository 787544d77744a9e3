#pragma once
// A piece of music as data: tempo, a loop of bars, a chord progression, and tracks that
// play it (sustained chords, arpeggios, a bass line, drum patterns or written notes). The
// score expands into timed notes; MusicRenderer turns them into sound.
//
// Notes are written "A4:1" (pitch and beats), "r:2" (a rest), "C4+E4+G4:2" (together),
// "F#5:0.5@0.8" (with a velocity); a missing length repeats the previous one, and "|" bar
// lines are only for the reader. Chords: "Fmaj7 | Am7 | Bbmaj7 C7sus4 |", equal shares of
// their bar unless written "C:1.5".

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/synth/instrument.h"
#include "engine/audio/synth/reverb.h"

namespace eng::synth {

struct NoteEvent {
    double start = 0;  // seconds from the loop start
    double held = 0;   // seconds
    double freq = 0;
    double velocity = 1;
    int track = 0;
    unsigned seed = 0;
};

struct Chord {
    int root = 0;  // pitch class, C = 0
    int bass = 0;  // pitch class of the lowest note (slash chords)
    std::vector<int> intervals;
    double start_beat = 0, beats = 0;
};

class Score {
public:
    struct Track {
        std::string name;
        Instrument instrument;
        std::string style;  // "chords", "arpeggio", "bass", "drums", "notes"
        double volume = 0.5, pan = 0, reverb = 0.3;
        int octave = 4;
        double step = 0.5;     // beats per pattern step
        double hold = 1.0;     // note length as a share of its step
        double velocity = 0.8;
        double humanize = 0.008;  // seconds of onset jitter
        std::vector<std::string> pattern;
        std::string notes;
        int first_bar = 1, last_bar = 0;  // bars it plays in (0: to the end)
        double start_beat = 0;
        int transpose = 0;
    };

    // Reads a score; problems name the key and go on where they can. False when nothing
    // playable is left.
    static bool parse(const nlohmann::json& doc, Score* out, std::vector<std::string>* problems);

    double tempo = 80;
    int beats_per_bar = 4;
    int bars = 8;
    double swing = 0;  // 0..0.5: off-beat eighths pushed late by this share of an eighth
    int rate = 22050;
    int plays = 1;     // loop repeats a play of the piece makes before its ending
    bool loop = true;  // false: a one-shot tune, its ending not folded onto its start
    double gain_db = 0;
    double rms_db = -20;  // loudness the renderer aims at
    ReverbSettings reverb;
    double reverb_wet = 0.3;
    unsigned seed = 1;
    std::vector<Chord> chords;
    std::vector<Track> tracks;

    double beat_seconds() const { return 60.0 / tempo; }
    double loop_beats() const { return double(bars * beats_per_bar); }
    double loop_seconds() const { return loop_beats() * beat_seconds(); }
    // Every note of one pass through the loop; onsets past the loop end wrap to its start.
    std::vector<NoteEvent> expand() const;

    // Helpers, public for tests: "Bbmaj7/D" -> root 10, bass 2, intervals {0,4,7,11}.
    static bool parse_chord(const std::string& symbol, Chord* out);
    // "C4" -> 60, "F#5" -> 78, "Bb2" -> 46; false when unreadable.
    static bool parse_pitch(const std::string& text, int* midi);

private:
    const Chord* chord_at(double beat) const;
    void expand_track(int index, std::vector<NoteEvent>* out) const;
};

}  // namespace eng::synth

// Renders the game's sounds to WAV files and prints their levels, to listen to and check
// them: sound_preview [--out DIR] [--check] [NAME...]. Loops and music are written as two
// passes of the loop and the ending, so the seam can be heard; --check fails on a peak
// over -0.5 dBFS, an offset, or a jump at the seam.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/sound.h"
#include "engine/audio/synth/rendered.h"
#include "game/game_world.h"
#include "game/sound/sound_bank.h"

namespace {

// Two passes of the loop, then what comes after it (the ending of a piece).
std::vector<float> two_passes(const eng::synth::Rendered& r) {
    const std::size_t ch = std::size_t(r.channels);
    std::size_t end = r.loop_end ? r.loop_end : r.frames();
    std::vector<float> out(r.samples.begin(), r.samples.begin() + std::ptrdiff_t(end * ch));
    out.insert(out.end(), r.samples.begin() + std::ptrdiff_t(r.loop_start * ch), r.samples.end());
    return out;
}

const char* kind_name(SoundBank::Kind k) {
    switch (k) {
    case SoundBank::Kind::EFFECT: return "effect";
    case SoundBank::Kind::LOOP: return "loop";
    case SoundBank::Kind::MUSIC: return "music";
    default: return "?";
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string out_dir;
    bool check = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc) out_dir = argv[++i];
        else if (a == "--check") check = true;
        else if (a == "--help" || a == "-h") {
            std::puts("sound_preview [--out DIR] [--check] [NAME...]");
            return 0;
        } else names.push_back(a);
    }
    SoundBank bank(find_data_dir());
    std::vector<std::string> problems;
    bank.load(&problems);
    for (const auto& p : problems) std::fprintf(stderr, "problem: %s\n", p.c_str());
    if (names.empty())
        for (auto kind : {SoundBank::Kind::EFFECT, SoundBank::Kind::LOOP, SoundBank::Kind::MUSIC})
            for (const auto& n : bank.names(kind)) names.push_back(n);
    if (!out_dir.empty()) std::filesystem::create_directories(out_dir);

    int failures = problems.empty() ? 0 : 1;
    std::printf("%-22s %-6s %7s %8s %8s %8s %9s %7s %7s\n", "name", "kind", "seconds", "peak dB", "rms dB", "dc",
                "seam/typ", "ms", "KiB");
    for (const auto& name : names) {
        eng::synth::Rendered r;
        auto t0 = std::chrono::steady_clock::now();
        std::vector<std::string> errs;
        auto sound = bank.render_now(name, &r, &errs);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (!sound) {
            std::printf("%-22s cannot be rendered\n", name.c_str());
            for (const auto& e : errs) std::printf("    %s\n", e.c_str());
            ++failures;
            continue;
        }
        eng::synth::Levels lv = eng::synth::measure(r);
        bool looped = bank.kind_of(name) != SoundBank::Kind::EFFECT && !bank.is_one_shot(name);
        double seam_ratio = looped ? lv.seam_step / std::max(lv.typical_step, 1e-4) : 0.0;
        bool bad = lv.peak > std::pow(10.0, -0.5 / 20) || std::fabs(lv.dc) > 0.002 || (looped && seam_ratio > 2.0);
        std::printf("%-22s %-6s %7.2f %8.1f %8.1f %8.4f %9.2f %7.0f %7zu%s\n", name.c_str(), kind_name(bank.kind_of(name)),
                    r.seconds(), eng::synth::to_db(lv.peak), eng::synth::to_db(lv.rms), lv.dc, seam_ratio, ms,
                    sound->memory_bytes() / 1024, bad ? "  FAILS" : "");
        if (bad) ++failures;
        if (!out_dir.empty()) {
            auto bytes = eng::Sound::wav_bytes(looped ? two_passes(r) : r.samples, r.channels, r.rate);
            std::ofstream f(out_dir + "/" + name + ".wav", std::ios::binary);
            f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
    }
    return check && failures ? 1 : 0;
}

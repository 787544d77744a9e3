#pragma once
// One entry point for every described sound: {"kind": "effect"} (the default), "loop" or
// "music" picks EffectDesign, LoopDesign or Score + MusicRenderer. Pure computation: call
// it on a worker thread for anything longer than an effect.

#include <string>
#include <vector>

#include "engine/audio/synth/loop_design.h"
#include "engine/audio/synth/rendered.h"

namespace eng::synth {

class SoundDesign {
public:
    enum Kind { EFFECT, LOOP, MUSIC, UNKNOWN };
    static Kind kind_of(const nlohmann::json& doc);
    // Checks a description without rendering it.
    static bool check(const nlohmann::json& doc, std::vector<std::string>* problems,
                      const LoopDesign::Resolver& resolve = {});
    // False (and problems) when the description cannot be read.
    static bool render(const nlohmann::json& doc, Rendered* out, std::vector<std::string>* problems,
                       const LoopDesign::Resolver& resolve = {});
    // How many times a music piece repeats its loop in one play (1 for other kinds).
    static int plays(const nlohmann::json& doc);
    // A music piece written to play once ("loop": false), so its start is not seamless.
    static bool is_one_shot(const nlohmann::json& doc);
};

}  // namespace eng::synth

/*
 * Sends a JSON description to the parser and renderer of its kind. Checking and rendering go
 * through the same parse calls, so they accept the same descriptions, and each call parses afresh
 * because nothing is kept between them.
 */
#include "engine/audio/synth/sound_design.h"

#include "engine/audio/synth/music_renderer.h"
#include "engine/audio/synth/score.h"

namespace eng::synth {

SoundDesign::Kind SoundDesign::kind_of(const nlohmann::json& doc) {
    // Needed first, as value() throws on JSON that is not an object.
    if (!doc.is_object()) return UNKNOWN;
    std::string k = doc.value("kind", std::string("effect"));
    if (k == "effect") return EFFECT;
    if (k == "loop") return LOOP;
    if (k == "music") return MUSIC;
    return UNKNOWN;
}

bool SoundDesign::check(const nlohmann::json& doc, std::vector<std::string>* problems,
                        const LoopDesign::Resolver& resolve) {
    switch (kind_of(doc)) {
    case EFFECT: {
        EffectDesign d;
        return EffectDesign::parse(doc, &d, problems);
    }
    case LOOP: {
        LoopDesign d;
        return LoopDesign::parse(doc, &d, problems, resolve);
    }
    case MUSIC: {
        Score s;
        return Score::parse(doc, &s, problems);
    }
    // Leaves the switch for the shared message below; the known kinds have all returned with their
    // own problems.
    case UNKNOWN: break;
    }
    if (problems) problems->push_back("unknown \"kind\"");
    return false;
}

bool SoundDesign::render(const nlohmann::json& doc, Rendered* out, std::vector<std::string>* problems,
                         const LoopDesign::Resolver& resolve) {
    switch (kind_of(doc)) {
    case EFFECT: {
        EffectDesign d;
        // `out` is assigned only after a successful parse, so a false return leaves it unchanged.
        if (!EffectDesign::parse(doc, &d, problems)) return false;
        *out = d.render();
        return true;
    }
    case LOOP: {
        LoopDesign d;
        if (!LoopDesign::parse(doc, &d, problems, resolve)) return false;
        *out = d.render();
        return true;
    }
    case MUSIC: {
        Score s;
        if (!Score::parse(doc, &s, problems)) return false;
        *out = MusicRenderer::render(s);
        return true;
    }
    case UNKNOWN: break;
    }
    if (problems) problems->push_back("unknown \"kind\"");
    return false;
}

int SoundDesign::plays(const nlohmann::json& doc) {
    if (kind_of(doc) != MUSIC) return 1;
    auto it = doc.find("plays");
    // A missing or non-integer count means one play, and zero or less is raised to 1.
    return it != doc.end() && it->is_number_integer() ? std::max(1, it->get<int>()) : 1;
}

}  // namespace eng::synth

namespace eng::synth {

bool SoundDesign::is_one_shot(const nlohmann::json& doc) {
    auto it = doc.find("loop");
    // Without a boolean "loop" the piece counts as looping, which matches the default in Score.
    return kind_of(doc) == MUSIC && it != doc.end() && it->is_boolean() && !it->get<bool>();
}

}  // namespace eng::synth

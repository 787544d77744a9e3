/*
 * Turns the JSON pose table into specs and renders the frames an animation id needs. load()
 * carries on past bad entries, turning each fault into a problem line; only an unreadable file, a
 * root that is not an object or a missing pose list ends it early. Lookups go through find() or
 * find_or_fallback(), and prepare_sheets() uses the latter, so an unknown id still gets frames.
 * The one thing lookups change is the set of ids already warned about, kept behind a mutex.
 */
#include "game/buns/bun_poses.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/state/game_constants.h"

using nlohmann::json;

namespace {

// Writes `out` only once both elements have proved to be numbers, so a rejected value leaves the
// caller's default as it was.
bool read_vec2(const json& j, eng::Vec2* out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    *out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

}  // namespace

BunPoses BunPoses::load(const std::string& path, std::vector<std::string>* problems) {
    BunPoses out;
    out.fallback_.id = FALLBACK_POSE;
    auto problem = [&](const std::string& what) {
        if (problems) problems->push_back(path + ": " + what);
    };
    std::ifstream in(path);
    if (!in) {
        problem("cannot be read");
        return out;
    }
    // With exceptions off, a syntax error comes back as a discarded value instead of being thrown.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problem("is not a JSON object");
        return out;
    }
    if (doc.contains("bun_size")) {
        if (doc["bun_size"].is_number() && doc["bun_size"].get<double>() > 0)
            out.bun_size = doc["bun_size"].get<float>();
        else
            problem("\"bun_size\" must be a positive number");
    }
    if (doc.contains("frame_size")) {
        if (doc["frame_size"].is_number_integer() && doc["frame_size"].get<int>() >= 8 &&
            doc["frame_size"].get<int>() <= 512)
            out.frame_size = doc["frame_size"].get<int>();
        else
            problem("\"frame_size\" must be a whole number from 8 to 512");
    }
    // A missing list becomes a null value and fails the check below just as a wrong type does.
    // Either branch yields a temporary, which the reference keeps alive until the function
    // returns.
    const json& poses = doc.contains("poses") ? doc["poses"] : json();
    if (!poses.is_object()) {
        problem("\"poses\" must be an object of pose ids");
        return out;
    }
    for (auto it = poses.begin(); it != poses.end(); ++it) {
        const std::string& id = it.key();
        auto bad = [&](const std::string& what) { problem("pose \"" + id + "\": " + what); };
        if (!it->is_object()) {
            bad("must be an object");
            continue;
        }
        PoseSpec spec;
        spec.id = id;
        // Falls only when the drawn pose is unknown or absent. Any other bad key is reported and
        // its field keeps the default: an entry with a valid pose and a scale of 9 still enters
        // the table, at scale 1.
        bool ok = true;
        for (auto f = it->begin(); f != it->end(); ++f) {
            const std::string& k = f.key();
            if (k == "pose") {
                if (!f->is_string() || !BunPoseArt::parse(f->get<std::string>(), &spec.pose)) {
                    bad("unknown drawn pose " + f->dump());
                    ok = false;
                }
            } else if (k == "offset") {
                if (!read_vec2(*f, &spec.offset)) bad("\"offset\" must be [x, y]");
            } else if (k == "facing") {
                if (f->is_string() && (*f == "left" || *f == "right"))
                    spec.face_left = *f == "left";
                else
                    bad("\"facing\" must be \"left\" or \"right\"");
            } else if (k == "scale") {
                if (f->is_number() && f->get<double>() > 0 && f->get<double>() <= 4)
                    spec.scale = f->get<float>();
                else
                    bad("\"scale\" must be a number above 0, at most 4");
            } else if (k == "replaces_sprite") {
                if (f->is_boolean())
                    spec.replaces_sprite = f->get<bool>();
                else
                    bad("\"replaces_sprite\" must be true or false");
            } else if (k == "front_cut" || k == "sink") {
                if (f->is_number() && f->get<double>() >= 0 && f->get<double>() < 1)
                    (k == "sink" ? spec.sink : spec.front_cut) = f->get<float>();
                else
                    bad("\"" + k + "\" must be a number from 0 to below 1");
            } else {
                bad("unknown key \"" + k + "\"");
            }
        }
        if (!it->contains("pose")) {
            bad("has no \"pose\"");
            ok = false;
        }
        // Has to wait for the whole entry: keys come in alphabetical order, so "front_cut" is read
        // before "replaces_sprite". The entry is kept all the same.
        if (spec.front_cut > 0 && !spec.replaces_sprite) bad("\"front_cut\" needs \"replaces_sprite\"");
        if (ok) out.table_[id] = spec;
    }
    if (const PoseSpec* f = out.find(FALLBACK_POSE))
        out.fallback_ = *f;
    else
        problem(std::string("has no \"") + FALLBACK_POSE + "\" pose, which stands in for unknown ids");
    return out;
}

const PoseSpec* BunPoses::find(const std::string& anim_id) const {
    auto it = table_.find(anim_id);
    return it == table_.end() ? nullptr : &it->second;
}

const PoseSpec& BunPoses::find_or_fallback(const std::string& anim_id) const {
    if (const PoseSpec* s = find(anim_id)) return *s;
    // Shared by all tables and calling threads, hence the lock. insert() reports true only the
    // first time, so an id asked for again and again logs one line.
    static std::mutex mutex;
    static std::set<std::string> warned;
    std::lock_guard<std::mutex> lock(mutex);
    if (warned.insert(anim_id).second)
        eng::log_warning("Bun poses: no pose \"" + anim_id + "\", the bun sits in the \"" + FALLBACK_POSE + "\" pose");
    return fallback_;
}

std::vector<std::string> BunPoses::ids() const {
    std::vector<std::string> out;
    for (auto& [id, spec] : table_) out.push_back(id);
    return out;
}

// The result has a key for each requested id, even one the table lacks: that one gets the
// fallback's frames under its own name, so it can be played by the id asked for.
std::map<std::string, PoseFrames> BunPoses::prepare_sheets(const BunArt& art, bool lop, const std::string& sheet_id) const {
    std::vector<std::string> ids = {sheet_id};
    auto v = constants::bun_anim_variants().find(sheet_id);
    if (v != constants::bun_anim_variants().end()) ids.insert(ids.end(), v->second.begin(), v->second.end());
    std::map<std::string, PoseFrames> out;
    for (const std::string& id : ids) {
        const PoseSpec& spec = find_or_fallback(id);
        out[id] = BunPoseArt::render(art, lop, spec.pose, frame_size);
    }
    return out;
}

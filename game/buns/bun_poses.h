#pragma once
// The pose table (data/buns/poses.json): every pose animation id a seat can ask for ("14_0",
// "14_0_covered", "loaf", ...) mapped to one of the drawn poses, with its offset from the seat,
// its facing, its size, and how it meets the object: drawing the object itself (and its lower
// part again over the bun), or sinking into it. Read once with the catalogue; read-only after.

#include <map>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/buns/bun_pose_art.h"

struct PoseSpec {
    std::string id;
    DrawnPose pose = DrawnPose::SIT;
    // From the seat point to the bun's ground point, in bun sizes (y down).
    eng::Vec2 offset;
    // A profile looks to the left before the seat's own mirroring.
    bool face_left = false;
    float scale = 1;
    // The bun draws the object's picture (the object's own is hidden while it sits there).
    bool replaces_sprite = false;
    // With replaces_sprite: this bottom part of the object's picture is drawn again over the bun.
    float front_cut = 0;
    // This bottom part of the bun is hidden, as if sunk into water or a hole.
    float sink = 0;
};

class BunPoses {
public:
    // The generic pose of an animation id the table does not know.
    static constexpr const char* FALLBACK_POSE = "sit";

    // Reads the table; every problem is one line naming the file and the entry, and what can
    // be read is kept.
    static BunPoses load(const std::string& path, std::vector<std::string>* problems);

    const PoseSpec* find(const std::string& anim_id) const;
    // The id's entry, or the fallback's (and then a warning, once per id).
    const PoseSpec& find_or_fallback(const std::string& anim_id) const;
    bool empty() const { return table_.empty(); }
    std::vector<std::string> ids() const;

    // The frames of a sheet and of the variants loaded with it (the object's other states),
    // sheet id -> frames, for a bun of this art. Any thread.
    std::map<std::string, PoseFrames> prepare_sheets(const BunArt& art, bool lop, const std::string& sheet_id) const;

    // World units of a bun's side at scale 1, and pixels of a frame's side.
    float bun_size = 64;
    int frame_size = 96;

private:
    std::map<std::string, PoseSpec> table_;
    PoseSpec fallback_;
};

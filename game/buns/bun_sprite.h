#pragma once
// The bun's picture on the island: the frames of its pose played in their loop, the accessory
// on its head, and, when the pose stands for the object too, the object's picture behind the
// bun and its lower part again over it (or the bun sunk into the object). Frames arrive as
// pictures (made on the loader thread) and become textures when first drawn, on the main thread.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/scene/canvas_item.h"
#include "game/buns/bun_pose_art.h"
#include "game/catalog/bun_art.h"

class Item_Resource;

class BunSprite : public eng::Node2D {
public:
    BunSprite();

    // Sheet id -> its frames (the bun's "spritesheet_anim_maps").
    void set_sheets(std::map<std::string, PoseFrames> sheets);
    const std::map<std::string, PoseFrames>& sheets() const { return sheets_; }
    bool has_sheet(const std::string& id) const { return sheets_.count(id) > 0; }
    // Plays a sheet from its start; false (and nothing changes) for a sheet it does not have.
    bool play(const std::string& sheet_id);
    const std::string& current() const { return current_; }
    // Stops and goes on where it stood (buns sharing an object start out of step).
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool is_paused() const { return paused_; }
    // The frame shown now, in the current sheet.
    int frame() const;
    const PoseFrames* current_frames() const { return current_frames_; }

    // Called each frame once the loop has moved on (what sits on the head follows it).
    std::function<void()> advanced;

    // The bun's side in world units, and its art for the accessory (none: no accessory).
    float world_size = 64;
    const BunArt* art = nullptr;
    // The bottom part of the bun left out (sunk into water or into the object).
    float sink = 0;
    // The object drawn behind the bun and, from `front_cut` of its height up from its feet,
    // again over it. `object_rect` is in this node's units; none: no object.
    std::shared_ptr<Item_Resource> object;
    eng::Rect2 object_rect;
    bool object_flip = false;
    bool draw_object_behind = true;
    float front_cut = 0;
    // The white selection outline around the bun.
    bool outlined = false;

    // The current frame's rectangle in this node's units (its feet at the origin).
    eng::Rect2 frame_rect() const;
    // The head's own units -> this node's units, for the current frame.
    eng::Transform2D head_transform() const;
    // Textures made so far (for tests: frames become textures only when drawn).
    std::size_t texture_count() const;

    void _draw(eng::Painter& p) override;

protected:
    void _process(double dt) override;

private:
    std::map<std::string, PoseFrames> sheets_;
    std::map<std::string, std::vector<eng::TexturePtr>> textures_;
    std::string current_;
    // sheets_[current_] and textures_[current_] (null: not looked up yet), found once per sheet
    // change rather than by name every frame.
    const PoseFrames* current_frames_ = nullptr;
    std::vector<eng::TexturePtr>* current_textures_ = nullptr;
    void find_current();
    double time_ = 0;
    bool paused_ = false;
};

// The little cloud a bun leaves in when it goes away with a poof; at rest its scale is 0.
class BunPoof : public eng::Node2D {
public:
    BunPoof() : eng::Node2D("Poof") { set_scale({0, 0}); }
    float radius = 26;
    void _draw(eng::Painter& p) override;
};

#pragma once
// The builder bun at a building site: the builder's own drawn pose with a hard hat and a
// hammer, who pops up out of the dust when a construction starts ("appear"), then hammers in
// step with the site's hammering sound ("work"), and sinks back when the building is done
// (the appearance played backwards). A child of every structure, with its own petable
// shopkeeper area.

#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/scene/canvas_item.h"

class BunSprite;
class BunPoof;
class ShopKeeper;

class NPC_Maron : public eng::Node2D {
public:
    static constexpr double APPEAR_SECONDS = 0.45;
    static constexpr double DISAPPEAR_SECONDS = 0.3;

    NPC_Maron();
    ~NPC_Maron() override;

    // How long the appearance lasts (a longer one is a test's way to outlast a construction).
    double appear_seconds = APPEAR_SECONDS;
    BunSprite* sprite = nullptr;
    BunPoof* poof = nullptr;
    ShopKeeper* shop_keeper = nullptr;

    // Plays "appear" and completes when it has finished; "work" starts then.
    eng::Task appear();
    // Plays the appearance backwards and completes when done.
    eng::Task disappear();
    void work();
    // The appearance's first frame: not risen yet.
    void set_first_frame();
    // "appear", "work", "disappear", or "" at rest.
    const std::string& animation() const { return animation_; }
    bool is_working() const { return animation_ == "work"; }
    // The builder's frame on the screen canvas (the photo camera tells the builder bun by it).
    eng::Rect2 get_rect_relative_to_viewport_texture() const;
    // The hammer's angle in degrees (0 held level, negative raised).
    float hammer_angle() const;
    // Seconds into the hammering loop; the hits fall where the site's sound has them.
    double work_time() const { return work_time_; }
    static const std::vector<double>& hammer_hits();
    static double hammer_loop_seconds();

    eng::Signal<> animation_finished;

    void _draw(eng::Painter& p) override;

protected:
    void _process(double dt) override;

private:
    void ensure_frames();
    void apply_rise(float t);
    void finish_animation();

    std::string animation_;
    double anim_time_ = 0;
    double work_time_ = 0;
    bool frames_set_ = false;
};

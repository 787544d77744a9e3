#pragma once
// The single hand cursor, made before any scene: a screen layer with a drawn hand that
// replaces the system pointer on the desktop and changes for getting ready to grab, grabbing
// and petting. On touch devices there is no pointer: the hand shows only while something is
// grabbed (at the finger) or a bun is petted (locked onto the bun).

#include <map>
#include <string>

#include "engine/scene/canvas_item.h"
#include "engine/scene/timer.h"
#include "engine/scene/tween.h"

class HandSprite;

class Cursor : public eng::CanvasLayer {
public:
    static constexpr double PETTIME = 2.0;
    static constexpr eng::Vec2 HAND_OFFSET{15, 15};

    Cursor();
    ~Cursor() override;
    static Cursor* get();

    void reset();
    void grab();
    void pre_grab();
    void pet();
    void pet_once(eng::Node2D* bun, eng::Vec2 position_in_bun);
    void reset_to_prev_cursor();
    void hide();
    void unhide();
    void set_cursor_position(eng::Vec2 position);

    const std::string& animation() const { return animation_; }
    const std::string& prev_cursor_anim() const { return prev_cursor_anim_; }
    bool cursor_disabled() const { return cursor_disabled_; }
    bool hand_visible() const;
    eng::Vec2 hand_position() const;
    eng::Node2D* lock_bun() const { return lock_bun_.get(); }
    bool timer_running() const { return anim_timer_ && !anim_timer_->is_stopped(); }
    int animation_restarts() const { return restarts_; }

protected:
    void _ready() override;
    void _process(double dt) override;
    void _input(eng::InputEvent& event) override;
    void _notification(int what) override;

private:
    void transition(const std::string& anim, bool animated);
    void play(const std::string& anim);
    void end_lock();
    void _on_timer_timeout();

    HandSprite* hand_ = nullptr;
    eng::Timer* anim_timer_ = nullptr;
    eng::Tween* tween_ = nullptr;
    std::string animation_ = "default";
    std::string prev_cursor_anim_;
    bool cursor_disabled_ = false;
    bool seen_pointer_ = false;
    eng::Handle<eng::Node2D> lock_bun_;
    eng::Vec2 lock_offset_;
    int restarts_ = 0;
};

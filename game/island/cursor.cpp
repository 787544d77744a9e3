/*
 * Keeps one drawn hand in step with the pointer and with the current gesture. Callers ask for a
 * pose, transition() or play() switches the emoji, and a one-shot timer ends a single pet by
 * returning to the remembered pose. With a mouse the hand follows input events. On a touchscreen
 * it is hidden until a grab or pet shows it, and while it is locked to a bun, _process moves it
 * and pointer input is ignored.
 */
#include "game/island/cursor.h"

#include <cmath>

#include "engine/core/deferred.h"
#include "engine/input/input_event.h"
#include "engine/platform/os.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/catalog/catalog_art.h"
#include "game/island/camera2d.h"
#include "game/state/globals.h"

namespace {
Cursor* g_cursor = nullptr;
}

// The drawn hand: an emoji per animation, with a soft shadow so it reads on any ground.
class HandSprite : public eng::Node2D {
public:
    HandSprite() : eng::Node2D("Hand") {}
    std::string animation = "default";
    double time = 0;
    void _draw(eng::Painter& p) override {
        const char* emoji = "👆";
        if (animation == "pre_grab") emoji = "🖐️";
        else if (animation == "grab") emoji = "✊";
        else if (animation == "pet") emoji = "🫳";
        eng::Vec2 wiggle;
        // The petting hand sways 5 units to each side, about 1.4 times a second (9 / 2π).
        if (animation == "pet") wiggle = {float(std::sin(time * 9.0)) * 5, 0};
        eng::Rect2 box(eng::Vec2{-22, -22} + wiggle, {44, 44});
        eng::Rect2 shadow = box;
        shadow.position += eng::Vec2{3, 4};
        CatalogArt::draw_emoji(p, emoji, shadow, eng::Color(0, 0, 0, 0.25f));
        CatalogArt::draw_emoji(p, emoji, box, eng::Color::white());
    }
};

Cursor::Cursor() : eng::CanvasLayer("Cursor", 1000) {
    g_cursor = this;
    hand_ = add<HandSprite>();
    anim_timer_ = add<eng::Timer>("AnimTimer", PETTIME, true);
    tween_ = add<eng::Tween>("Tween");
}

Cursor::~Cursor() {
    // A newer cursor may have taken over the global pointer, so only the current holder clears it.
    if (g_cursor == this) g_cursor = nullptr;
}

Cursor* Cursor::get() { return g_cursor; }

void Cursor::_ready() {
    eng::CanvasLayer::_ready();
    set_process(true);
    anim_timer_->timeout.connect(this, &Cursor::_on_timer_timeout);
    hand_->set_scale({1, 1});
    if (tree() && tree()->is_touchscreen()) {
        cursor_disabled_ = true;
        hand_->hide();
    } else {
        eng::set_system_pointer_visible(false);
        // Hidden until the pointer first moves, so it never sits in a corner.
        hand_->hide();
        play("default");
    }
}

bool Cursor::hand_visible() const { return hand_ && hand_->is_visible(); }
eng::Vec2 Cursor::hand_position() const { return hand_ ? hand_->position() : eng::Vec2{}; }

void Cursor::play(const std::string& anim) {
    // Counts changes of pose; asking for the pose already shown adds nothing.
    if (animation_ != anim) ++restarts_;
    animation_ = anim;
    hand_->animation = anim;
}

void Cursor::end_lock() { lock_bun_.reset(); }

void Cursor::transition(const std::string& anim, bool animated) {
    // Stops a pending pet timeout, which would otherwise replace the new pose later.
    anim_timer_->stop();
    if (cursor_disabled_) {
        end_lock();
        if (anim != "grab" && anim != "pet") hand_->hide();
    }
    // The pose to return to after this one: a grab falls back to pre_grab, and poses not listed
    // fall back to default.
    static const std::map<std::string, std::string> prev = {
        {"default", "default"}, {"grab", "pre_grab"}, {"pre_grab", "default"}};
    auto it = prev.find(anim);
    prev_cursor_anim_ = it != prev.end() ? it->second : "default";
    play(anim);
    if (animated) {
        tween_->remove_all();
        tween_->interpolate_property(hand_, &eng::Node2D::set_scale, eng::Vec2{0, 0}, eng::Vec2{1, 1}, 0.15,
                                     eng::Trans::BACK, eng::Ease::OUT);
        tween_->start();
    } else {
        hand_->set_scale({1, 1});
    }
}

void Cursor::reset() {
    // Already at rest, so the pop-in tween is not replayed. A lock or a running timer still needs
    // the full transition to clear it.
    if (animation_ == "default" && !lock_bun_ && !timer_running()) return;
    transition("default", true);
}

void Cursor::grab() {
    // A hidden touch hand may still be where it was last used, so it is moved to the finger before
    // it is shown.
    if (cursor_disabled_ && tree()) {
        set_cursor_position(tree()->pointer_position());
        hand_->show();
    }
    transition("grab", false);
}

void Cursor::pre_grab() {
    if (animation_ == "pre_grab" || animation_ == "grab") return;
    transition("pre_grab", true);
}

void Cursor::pet() {
    if (cursor_disabled_) hand_->show();
    prev_cursor_anim_ = (animation_ == "pre_grab" || animation_ == "grab") ? "pre_grab" : "default";
    if (animation_ != "pet") play("pet");
}

void Cursor::pet_once(eng::Node2D* bun, eng::Vec2 position_in_bun) {
    if (cursor_disabled_ && bun) {
        lock_bun_ = eng::Handle<eng::Node2D>(bun);
        // The offset is in the bun's own coordinates, 10 units above the touched point, so it
        // follows the bun's movement and scale.
        lock_offset_ = position_in_bun + eng::Vec2{0, -10};
        hand_->show();
    }
    // A repeated pet keeps the pose remembered at the first one and only starts the timer afresh.
    if (animation_ != "pet") {
        prev_cursor_anim_ = (animation_ == "pre_grab" || animation_ == "grab") ? "pre_grab" : "default";
        play("pet");
    }
    anim_timer_->start(PETTIME);
}

void Cursor::reset_to_prev_cursor() { _on_timer_timeout(); }

void Cursor::_on_timer_timeout() {
    anim_timer_->stop();
    if (cursor_disabled_ && hand_->is_visible()) {
        hand_->hide();
        end_lock();
    }
    Globals* g = Globals::get();
    // The ready-to-grab pose makes sense only in dragging mode. If that mode ended during the pet,
    // the hand returns to default.
    if (!g || !g->dragging_mode()) prev_cursor_anim_ = "default";
    play(prev_cursor_anim_.empty() ? "default" : prev_cursor_anim_);
}

void Cursor::hide() {
    if (!cursor_disabled_) hand_->hide();
}

void Cursor::unhide() {
    // Before the first pointer event the hand has no real position, so it stays hidden.
    if (!cursor_disabled_ && seen_pointer_) hand_->show();
}

void Cursor::set_cursor_position(eng::Vec2 position) { hand_->set_position(position + HAND_OFFSET); }

void Cursor::_input(eng::InputEvent& e) {
    if (!e.is_motion() && e.type != eng::InputType::MOUSE_BUTTON) return;
    // While locked, finger movement must not pull the hand off the bun.
    if (lock_bun_) return;
    set_cursor_position(e.position);
    if (!cursor_disabled_ && !seen_pointer_) {
        seen_pointer_ = true;
        hand_->show();
    }
}

void Cursor::_process(double dt) {
    hand_->time += dt;
    eng::Node2D* bun = lock_bun_.get();
    // A bun queued for deletion still resolves through the handle, so that and its place in the
    // tree are checked before its transform is used.
    if (!bun || bun->is_queued_for_deletion() || !bun->is_inside_tree()) return;
    eng::Vec2 target = bun->get_screen_transform().xform(lock_offset_) + HAND_OFFSET;
    // The power makes the easing independent of the frame rate. At 1/60 s the hand covers about
    // 42% of the remaining way, and two such frames leave the same 34% as one frame of 1/30 s.
    float w = 1.0f - float(std::pow(1e-14, dt));
    hand_->set_position(eng::lerp(hand_->position(), target, w));
}

void Cursor::_notification(int what) {
    eng::CanvasLayer::_notification(what);
    if (cursor_disabled_) return;
    // The system pointer comes back while the window is out of focus, and is hidden again on
    // return.
    if (what == eng::NOTIFICATION_WM_FOCUS_IN) eng::call_deferred(this, [] { eng::set_system_pointer_visible(false); });
    else if (what == eng::NOTIFICATION_WM_FOCUS_OUT) eng::set_system_pointer_visible(true);
}

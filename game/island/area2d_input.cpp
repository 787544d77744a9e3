/*
 * Recognises taps and hover for world objects. A press arms can_perform_work_on_release and starts
 * the timer; the release runs input_event_work only while that flag is still set, and the timeout
 * or the pointer leaving the object clears it. New hovers and pointer events are refused while
 * is_game_busy holds. The depth test works separately, on the physics hits at a world point.
 */
#include "game/island/area2d_input.h"

#include "engine/input/input_event.h"
#include "engine/physics/physics_space.h"
#include "engine/scene/scene_tree.h"
#include "game/island/camera2d.h"
#include "game/state/globals.h"
#include "game/ui/ui.h"

Area2DInput::Area2DInput(std::string name) : eng::Area2D(std::move(name)) {}

void Area2DInput::_ready() {
    eng::Area2D::_ready();
    if (!touch_timer) {
        touch_timer = add<eng::Timer>("TouchTimer", TAP_TIME, true);
        touch_timer->timeout.connect(this, &Area2DInput::_on_touch_timer_timeout);
    }
    bool touch = tree() && tree()->is_touchscreen();
    // A touchscreen gets no hover entry, but the exit is connected everywhere because it also
    // cancels a tap. The is_connected tests keep a repeated _ready from connecting twice.
    if (!touch && !mouse_entered.is_connected(this, &Area2DInput::_on_mouse_entered))
        mouse_entered.connect(this, &Area2DInput::_on_mouse_entered);
    if (!mouse_exited.is_connected(this, &Area2DInput::_on_mouse_exited))
        mouse_exited.connect(this, &Area2DInput::_on_mouse_exited);
}

bool Area2DInput::is_game_busy() const {
    Globals* g = Globals::get();
    if (g && (g->dragging_in_progress || g->move_structure_in_progress)) return true;
    if (Camera2d* cam = Camera2d::get(); cam && (cam->camera_dragging_is_active() || cam->camera_zoom_is_active()))
        return true;
    UI* ui = UI::get();
    return ui && ui->UI_is_busy();
}

bool Area2DInput::is_area_on_top(const eng::Area2D* a1, const eng::Area2D* a2) const {
    return a1 && a2 && a1->is_visible_in_tree() && eng::PhysicsSpace2D::is_in_front(*a1, *a2);
}

bool Area2DInput::is_area2d_topmost_under_mouse(const eng::Area2D* area2d, eng::Vec2 world, unsigned layer) const {
    if (!area2d || !tree()) return false;
    auto hits = tree()->physics_space().intersect_point(world, layer);
    bool found = false;
    for (auto& h : hits) found = found || h.area == area2d;
    if (!found) return false;
    // area2d is known to be among the hits here, so a single hit must be it.
    if (hits.size() == 1) return true;
    // One strict order: of two areas at the same y exactly one is in front.
    for (auto& h : hits)
        if (h.area != area2d && is_area_on_top(h.area, area2d)) return false;
    return true;
}

void Area2DInput::enable_outline() {
    material.outline_shader = true;
    material.enabled = true;
    material.line_thickness = 3;
}

void Area2DInput::disable_outline() {
    material.outline_shader = original_shader;
    if (!original_shader) material.enabled = false;
}

void Area2DInput::_on_mouse_entered() {
    if (is_game_busy()) return;
    if (can_mouseover()) _on_mouse_entered_work();
}

void Area2DInput::_on_mouse_exited() {
    // Cleared before any other test, even while the game is busy, so a press followed by leaving
    // the object can't become a tap.
    can_perform_work_on_release = false;
    if (can_mouseover()) _on_mouse_exited_work();
}

eng::Vec2 Area2DInput::event_world_position(const eng::InputEvent& e) {
    if (Globals* g = Globals::get()) return g->event_position_to_global_world_position(e.position);
    if (eng::SceneTree* t = eng::SceneTree::current()) return t->canvas_transform().xform_inv(e.position);
    return e.position;
}

void Area2DInput::_on_input_event(eng::InputEvent& e, int shape_idx) {
    if (!input_event_work || is_game_busy() || e.handled) return;
    bool touch_action = e.is_action("ui_touch");
    if (touch_action && e.pressed && !e.echo) {
        if (can_mouseover()) enable_outline();
        if (perform_work_on_touch) input_event_work(e, shape_idx);
        // Marks the press as taken, so another object offered the same event returns at the first
        // test.
        e.handled = true;
        can_perform_work_on_release = true;
        if (touch_timer) touch_timer->start();
    } else if (touch_action && !e.pressed && can_perform_work_on_release) {
        // Reached only when the release comes in time: at 0.15 s the flag is still set, at 0.25 s
        // the timeout has cleared it and the release is left unhandled.
        e.handled = true;
        if (can_mouseover()) disable_outline();
        input_event_work(e, shape_idx);
    }
}

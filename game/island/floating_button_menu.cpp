/*
 * Draws and runs a pill-shaped bar of round buttons that trails one placed object across the
 * screen. On entering the tree it installs its cancel work, then links itself to the object and
 * takes its place; after that _process eases it toward wanted_position. The closing paths share
 * `state`: they move it away from ACTIVE, and a handler that finds it already moved does nothing.
 * cancel_work_and_request_disable runs the cancel work while the object is still known, and
 * request_disable then releases camera and object, plays the exit bounce and reports the menu
 * closed.
 */
#include "game/island/floating_button_menu.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_event.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/island/camera2d.h"
#include "game/island/cursor.h"
#include "game/island/prop.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/ui/ui.h"
#include "game/ui/world/follow_element.h"

using eng::Color;
using eng::Vec2;

// --- the buttons --------------------------------------------------------------------------------

FloatingMenuButton::FloatingMenuButton(std::string name, Symbol symbol) : Menu_Button(std::move(name)), symbol_(symbol) {
    set_size({SIZE, SIZE});
    set_custom_minimum_size({SIZE, SIZE});
}

// Paints back to front: shadow, rim, face, gloss, then the symbol. The symbol's points are
// multiples of k, so it scales with the button: at SIZE 64, r is 32 - 2 = 30, the face has radius
// 26 and k is 12.6.
void FloatingMenuButton::_draw_picture(eng::Painter& p) {
    const Vec2 c = size() * 0.5f;
    const float r = std::min(size().x, size().y) * 0.5f - 2;
    Color face, rim;
    switch (symbol_) {
        case CONFIRM: face = Color::rgb8(120, 200, 122), rim = Color::rgb8(80, 160, 86); break;
        case REMOVE: face = Color::rgb8(250, 196, 106), rim = Color::rgb8(214, 150, 70); break;
        case CANCEL:
        case DEMOLISH: face = Color::rgb8(240, 124, 112), rim = Color::rgb8(200, 88, 80); break;
        default: face = Color::rgb8(128, 190, 236), rim = Color::rgb8(86, 148, 204); break;
    }
    p.circle(c + Vec2{0, 3}, r, Color(0.25f, 0.15f, 0.1f, 0.22f));
    p.circle(c, r, rim);
    p.circle(c + Vec2{0, -1.5f}, r - 4, face);
    p.ellipse(c + Vec2{-r * 0.25f, -r * 0.45f}, {r * 0.4f, r * 0.18f}, Color(1, 1, 1, 0.35f));
    const Color ink = Color::white();
    const float k = r * 0.42f;
    switch (symbol_) {
        case FLIP: {
            // Two arrows pointing apart, with the mirror line between them.
            p.line(c + Vec2{0, -k}, c + Vec2{0, k}, Color(1, 1, 1, 0.8f), 3);
            p.polygon({c + Vec2{-k * 1.25f, 0}, c + Vec2{-k * 0.3f, -k * 0.7f}, c + Vec2{-k * 0.3f, k * 0.7f}}, ink);
            p.polygon({c + Vec2{k * 1.25f, 0}, c + Vec2{k * 0.3f, k * 0.7f}, c + Vec2{k * 0.3f, -k * 0.7f}}, ink);
            break;
        }
        case REMOVE: {
            // A little parcel going back to the inventory.
            eng::Rect2 box(c.x - k, c.y - k * 0.45f, k * 2, k * 1.5f);
            p.rounded_rect(box, 3, Color::rgb8(255, 244, 222));
            p.rect(eng::Rect2(c.x - k * 1.15f, c.y - k * 0.85f, k * 2.3f, k * 0.5f), Color::white());
            p.rect(eng::Rect2(c.x - k * 0.16f, c.y - k * 0.85f, k * 0.32f, k * 1.9f), Color::rgb8(236, 140, 80));
            break;
        }
        case CONFIRM:
            p.line(c + Vec2{-k, 0}, c + Vec2{-k * 0.25f, k * 0.75f}, ink, 7);
            p.line(c + Vec2{-k * 0.25f, k * 0.75f}, c + Vec2{k * 1.05f, -k * 0.8f}, ink, 7);
            p.circle(c + Vec2{-k * 0.25f, k * 0.75f}, 3.5f, ink);
            break;
        case CANCEL:
            p.line(c + Vec2{-k, -k}, c + Vec2{k, k}, ink, 7);
            p.line(c + Vec2{-k, k}, c + Vec2{k, -k}, ink, 7);
            break;
        case DEMOLISH: {
            // A little house split by a crack.
            p.polygon({c + Vec2{-k * 1.2f, -k * 0.1f}, c + Vec2{0, -k * 1.15f}, c + Vec2{k * 1.2f, -k * 0.1f}}, ink);
            p.rect(eng::Rect2(c.x - k * 0.85f, c.y - k * 0.2f, k * 1.7f, k * 1.15f), ink);
            const Vec2 crack[] = {{k * 0.05f, -k * 1.05f}, {-k * 0.25f, -k * 0.45f}, {k * 0.2f, -k * 0.05f},
                                  {-k * 0.15f, k * 0.45f}, {k * 0.1f, k * 0.95f}};
            // Five points make four strokes. They take the face colour, so the white house looks
            // cut through to the button behind it.
            for (int i = 0; i + 1 < 5; ++i) p.line(c + crack[i], c + crack[i + 1], face, 4.5f);
            break;
        }
    }
}

// --- the menu -------------------------------------------------------------------------------------

FloatingButtonMenu::FloatingButtonMenu(std::string name) : BouncyMenu(std::move(name)) {
    free_on_exit = true;
    can_exit_via_back_button = false;
    ignore_parent_input_func = true;
    // _input hands this mask to the topmost test, so placed objects and structures both count when
    // a tap lands on the menu's own object.
    collision_layer = constants::COLLISION_PROP_LAYER | constants::COLLISION_STRUCTURE_LAYER;
    exit_button->hide();
    zoom_delay_timer = add<eng::Timer>("ZoomDelayTimer", ZOOM_DELAY, true);
    set_process(true);
}

void FloatingButtonMenu::set_prop(Prop* p) { prop = eng::Handle<Prop>(p); }
Prop* FloatingButtonMenu::get_prop() const { return prop.get(); }

bool FloatingButtonMenu::touch() const { return tree() && tree()->is_touchscreen(); }

FloatingMenuButton* FloatingButtonMenu::add_button(const std::string& name, FloatingMenuButton::Symbol symbol,
                                                   std::function<void()> handler) {
    auto* b = add<FloatingMenuButton>(name, symbol);
    b->pressed.connect([h = std::move(handler)]() { h(); }, this);
    buttons_.push_back(b);
    layout_buttons();
    // The new button was added after the disabler, so the disabler is raised again to lie over
    // this one too until bounce_in hides it.
    raise_input_disabler();
    return b;
}

FloatingMenuButton* FloatingButtonMenu::button(FloatingMenuButton::Symbol symbol) const {
    for (FloatingMenuButton* b : buttons_)
        if (b->symbol() == symbol) return b;
    return nullptr;
}

void FloatingButtonMenu::layout_buttons() {
    float x = PAD;
    for (FloatingMenuButton* b : buttons_) {
        b->set_position({x, PAD});
        x += FloatingMenuButton::SIZE + GAP;
    }
    // After the loop x stands one GAP past the last button, so that gap is swapped for the right
    // padding. Three buttons: x = 10 + 3 * 74 = 232, width 232 - 10 + 10 = 232, height 84. With no
    // buttons the sum is only 10, and the max keeps both paddings, 20.
    Vec2 s{std::max(x - GAP + PAD, 2 * PAD), FloatingMenuButton::SIZE + 2 * PAD};
    set_size(s);
    set_custom_minimum_size(s);
}

// Tests and claims in one step: the first press moves the state on, so a second press, or a press
// on another button, gets false.
bool FloatingButtonMenu::take_press() {
    if (state != ACTIVE) return false;
    state = GOING_BUTTON_PRESSED;
    return true;
}

void FloatingButtonMenu::set_cancel_work() {
    // The object is looked up when the work runs, not when it is installed, so one that has gone
    // by then is skipped.
    cancel_work = [this]() {
        if (Prop* p = prop.get()) p->deselect_prop();
    };
}

void FloatingButtonMenu::_enter_tree() {
    BouncyMenu::_enter_tree();
    // Called here and not in the constructor, where a virtual call would reach the base version
    // instead of the subclass's own work.
    set_cancel_work();
}

// Centres the menu on the object's canvas point, then keeps it within the island. With bounds from
// 0 to 800 and a width of 232, an object at x 50 gives 50 - 116 = -66, clamped to 0; one at 780
// gives 664, clamped to 568.
Vec2 FloatingButtonMenu::wanted_position() const {
    Prop* p = prop.get();
    Vec2 at = p ? FollowElement::canvas_position_of(p) : position();
    at.x -= size().x * 0.5f;
    UI* ui = UI::get();
    if (auto b = ui ? ui->world_canvas_bounds() : std::nullopt) {
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow. A menu wider than the bounds therefore sits at their left edge.
        at.x = std::clamp(at.x, b->position.x, std::max(b->position.x, b->end().x - size().x));
        at.y = std::clamp(at.y, b->position.y, std::max(b->position.y, b->end().y - size().y));
    }
    return at;
}

void FloatingButtonMenu::_ready() {
    BouncyMenu::_ready();
    // Should _ready run again, the signals below must not be connected a second time and the menu
    // must not jump.
    if (opened_) return;
    opened_ = true;
    Prop* p = prop.get();
    // The object's link back to its open menu; request_disable clears it.
    if (p) p->prop_menu = eng::Handle<eng::Node>(this);
    set_position(wanted_position());
    target_position = position();
    zoom_delay_timer->timeout.connect(this, &FloatingButtonMenu::_on_zoom_delay_timeout);
    if (UI* ui = UI::get()) ui->switch_active_UI.connect(this, &FloatingButtonMenu::_on_switch_active_UI);
    if (box_mode && p)
        if (Camera2d* cam = Camera2d::get()) cam->enable_box_mode(p->global_position() + p->get_sprite_offset() * 0.5f, p);
}

eng::Task FloatingButtonMenu::bounce_in() {
    if (Cursor* c = Cursor::get()) c->reset();
    open_sound->play_effect();
    set_bounce_pivot();
    tw_bouncein->remove_all();
    tw_bouncein->interpolate_property(this, &Control::set_scale, Vec2{0.3f, 0.3f}, Vec2{1.4f, 1.4f}, 0.1,
                                      eng::Trans::BACK, eng::Ease::OUT);
    tw_bouncein->interpolate_property(this, &Control::set_scale, Vec2{1.4f, 1.4f}, Vec2{1, 1}, 0.1, eng::Trans::BACK,
                                      eng::Ease::OUT, 0.1);
    tw_bouncein->interpolate_property(this, &CanvasItem::set_modulate, Color(1, 1, 1, 0), Color(1.7f, 1.7f, 1.7f, 1),
                                      0.2);
    tw_bouncein->interpolate_property(this, &CanvasItem::set_modulate, Color(1.7f, 1.7f, 1.7f, 1), Color::white(), 0.2,
                                      eng::Trans::LINEAR, eng::Ease::IN_OUT, 0.2);
    tw_bouncein->start();
    co_await *tw_bouncein;
    // The buttons take taps only once the bounce is over.
    input_disabler->hide();
}

eng::Task FloatingButtonMenu::request_disable() {
    if (state == GOING_REQUEST_DISABLE) co_return;
    // Set before the wait below, so a second call during the exit bounce returns at once and the
    // closing signal goes out once.
    state = GOING_REQUEST_DISABLE;
    Prop* p = prop.get();
    if (Camera2d* cam = Camera2d::get(); cam && p) cam->disable_box_mode(p);
    // Cleared only while it still names this menu; another menu may have taken over the object
    // meanwhile.
    if (p && p->prop_menu.get() == this) p->prop_menu.reset();
    // Without an object _process no longer moves the bar, so it bounces out where it stands.
    prop.reset();
    co_await bounce_out();
    request_disable_UI_element.emit(this, free_on_exit);
}

void FloatingButtonMenu::cancel_work_and_request_disable() {
    // GOING_BUTTON_PRESSED is let through, because take_press and the signal handlers set it just
    // before calling here.
    if (state == GOING_CANCELLED_WORK || state == GOING_REQUEST_DISABLE) return;
    state = GOING_CANCELLED_WORK;
    // Must come before request_disable, which lets go of the object the work needs. The state has
    // already moved on, so a call back into this method from within the work ends at once.
    if (cancel_work && prop) cancel_work();
    request_disable();
}

void FloatingButtonMenu::_on_Confirm_pressed() {
    if (!take_press()) return;
    cancel_work_and_request_disable();
}

void FloatingButtonMenu::close_menu() {
    if (touch()) {
        // The state stays ACTIVE during the wait, so a button can still be pressed; the timeout
        // then finds the press taken and does nothing.
        zoom_delay_timer->start();
        return;
    }
    _on_Confirm_pressed();
}

void FloatingButtonMenu::_on_zoom_delay_timeout() {
    // A second finger came down meanwhile: it was a pinch, not a tap outside.
    if (Camera2d* cam = Camera2d::get(); cam && cam->camera_zoom_is_active()) return;
    _on_Confirm_pressed();
}

void FloatingButtonMenu::_on_switch_active_UI() {
    Prop* p = prop.get();
    // A flip's own notice must not close the menu that flipped.
    if ((p && p->is_being_flipped) || state != ACTIVE) return;
    state = GOING_BUTTON_PRESSED;
    cancel_work_and_request_disable();
}

void FloatingButtonMenu::_input(eng::InputEvent& e) {
    UI_Element::_input(e);
    // A menu in box mode ignores outside taps and keys, so those do not close it.
    if (e.handled || state != ACTIVE || box_mode) return;
    Globals* g = Globals::get();
    if (g && g->dragging_in_progress) return;
    if (Camera2d* cam = Camera2d::get(); cam && cam->camera_zoom_is_active()) return;
    UI* ui = UI::get();
    if (ui && ui->UI_is_busy()) return;
    if (e.type == eng::InputType::KEY) {
        // Releases and key repeats are ignored, so holding a key down counts as one press. Any key
        // closes the menu; the cancel action is merely also marked as handled.
        if (!e.pressed || e.echo) return;
        // Escape closes this menu only; it must not also ask to quit.
        if (e.is_action("ui_cancel")) e.handled = true;
        close_menu();
        return;
    }
    if (!e.is_pointer() || !e.is_action_pressed("ui_touch")) return;
    // The same screen point is needed twice: in the menu's own space to see whether it hit the
    // bar, and below in world space to see whether it hit the object.
    Vec2 local = get_screen_transform().xform_inv(e.position);
    if (has_point(local)) return;
    Prop* p = prop.get();
    if (p && tree()) {
        Vec2 world = tree()->canvas_transform().xform_inv(e.position);
        // A tap on the menu's own object is not a tap outside, unless something else lies on top
        // of it there.
        if (p->is_area2d_topmost_under_mouse(p, world, collision_layer)) return;
    }
    close_menu();
}

void FloatingButtonMenu::_process(double dt) {
    BouncyMenu::_process(dt);
    if (!prop) return;
    target_position = wanted_position();
    // Covers 40 percent of the remaining way each frame: from 100 units off, 60 remain after one
    // frame, 36 after two and 21.6 after three.
    set_position(position() + (target_position - position()) * FOLLOW_WEIGHT);
}

void FloatingButtonMenu::_notification(int what) {
    // Losing focus closes the menu without the touch delay. The base class still gets the notice
    // afterwards, whichever state the menu is in.
    if (what == eng::NOTIFICATION_WM_FOCUS_OUT && state == ACTIVE) {
        state = GOING_BUTTON_PRESSED;
        cancel_work_and_request_disable();
    }
    BouncyMenu::_notification(what);
}

void FloatingButtonMenu::_draw(eng::Painter& p) {
    // A soft cream pill behind the buttons.
    const eng::Rect2 r({0, 0}, size());
    const float radius = r.size.y * 0.5f;
    p.rounded_rect(eng::Rect2(r.position + Vec2{0, 4}, r.size), radius, Color(0.3f, 0.18f, 0.1f, 0.2f));
    p.rounded_rect(r, radius, Color::rgb8(255, 248, 236));
    p.rounded_rect_outline(r, radius, Color::rgb8(232, 210, 184), 3);
}

// The UI root's elements over the world: bubbles over buns and shopkeepers, game requests
// with their strip entries, construction countdowns, the tutorial's hands, the welcome
// caption of a bun's first visit and the floating menus of placed objects. None is pushed on
// the stack but the welcome caption, so none of the others makes the UI busy.
#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"
#include "game/ui/hud/notifs.h"
#include "game/ui/ui.h"
#include "game/ui/welcome_bun.h"
#include "game/ui/world/game_bubble.h"
#include "game/ui/world/heart_bubble.h"
#include "game/ui/world/shop_keeper_bubble.h"
#include "game/ui/world/timer_bubble.h"
#include "game/ui/world/tutorial_ui.h"

using namespace eng;

// --- bounds and the camera ---------------------------------------------------------------------

std::optional<Rect2> UI::world_canvas_bounds() const {
    // No answer without the hook, without a scene tree, or when the hook itself knows no bounds;
    // the caller must be ready for that.
    if (!world_bounds || !tree()) return std::nullopt;
    std::optional<Rect2> w = world_bounds();
    if (!w) return std::nullopt;
    const Transform2D& t = tree()->canvas_transform();
    Vec2 a = t.xform(w->position), b = t.xform(w->end());
    // The transform may swap the corners, so the smaller coordinates become the position and the
    // distances the size. Corners at (300, 40) and (100, 200) give position (100, 40) and size
    // (200, 160).
    return Rect2(Vec2{std::min(a.x, b.x), std::min(a.y, b.y)}, Vec2{std::abs(b.x - a.x), std::abs(b.y - a.y)});
}

void UI::camera_lerp_to_target(Vec2 pos, std::optional<float> zoom, bool remember_zoom) {
    // The camera is reached only through this hook. Without one the request is logged and nothing
    // moves.
    if (camera_hooks.lerp_to_target)
        camera_hooks.lerp_to_target(pos, zoom, remember_zoom);
    else
        log_info("UI: no world camera to glide");
}

void UI::set_bubbles_input(bool on) {
    // Only request and timer bubbles are switched; a child that is neither stays as it is.
    for (Node* n : bubbles_->children()) {
        if (auto* b = dynamic_cast<GameBubble*>(n)) {
            if (on)
                b->enable_bubble();
            else
                b->disable_bubble();
        } else if (auto* t = dynamic_cast<TimerBubble*>(n)) {
            if (on)
                t->enable_bubble();
            else
                t->disable_bubble();
        }
    }
}

// --- bubbles -------------------------------------------------------------------------------------

void UI::open_heart_bubble(Bun* bun) {
    // One heart per bun: as long as the bun's handle finds the old heart, a new one is refused.
    if (!bun || bun->heart_bubble) return;
    auto* heart = new HeartBubble();
    heart->bun = Handle<Bun>(bun);
    // Above a request bubble, not on it.
    if (bun->game_bubble) heart->lift = 70;
    heart->set_position(heart->position_for(*bun));
    bun->heart_bubble = Handle<Node>(heart);
    bubbles_->add_child(heart);
}

void UI::open_heart_bubble_shopkeeper(Node* position2d, Node* /*structure*/) {
    if (!position2d) return;
    auto* b = new ShopKeeperBubble();
    // Held by handle, so the bubble does not keep a bare pointer to a node that may be freed
    // before it.
    b->position2d = Handle<Node>(position2d);
    bubbles_->add_child(b);
}

int UI::open_game_request(Bun* bun, int game_type) {
    Notifs* strip = notifs();
    // A request needs both a bubble and a place in the strip, so a full or missing strip refuses
    // it. All tests come before anything is made, and FAILED leaves nothing to undo.
    if (!strip || strip->is_full()) return FAILED;
    if (!bun || bun->is_queued_for_deletion() || !bun->in_world) return FAILED;
    auto* bubble = new GameBubble();
    bubble->game_type = Game::GameType(game_type);
    bubble->bun = Handle<Bun>(bun);
    bubble->set_position(bubble->position_for(*bun));
    // The bun gets a handle to its bubble, which open_heart_bubble reads to lift a heart above it.
    bun->game_bubble = Handle<Node>(bubble);
    bubbles_->add_child(bubble);
    // A bubble that appears while the HUD is hidden or going starts without input, like a bubble
    // that was already there and got switched off.
    if (ui_state_ == HIDDEN || ui_state_ == HIDING) bubble->disable_bubble();
    strip->add_notif(bun, Game::GameType(game_type));
    return OK;
}

TimerBubble* UI::open_timer(Node* /*structure*/, double target_time, Node* marker,
                            std::function<double()> finish_time) {
    auto* b = new TimerBubble();
    b->set_target_time(target_time);
    b->set_follow_position(marker);
    b->construction_finish_time = std::move(finish_time);
    // Placed before it enters the tree when the marker gives a position; otherwise it stays at its
    // default place.
    if (b->follow_position) b->set_position(*b->follow_position);
    bubbles_->add_child(b);
    return b;
}

Task UI::close_timer(TimerBubble* bubble_in, bool animate) {
    // The bubble may be freed while it bounces out, so it is held by handle and looked up again
    // after the wait.
    Handle<TimerBubble> bubble(bubble_in);
    if (!bubble) co_return;
    if (animate) co_await bubble->bounce_out();
    if (TimerBubble* b = bubble.get()) {
        // Taken out of its parent at once, so it is no longer among the bubbles, while the object
        // itself is freed later.
        if (b->parent()) b->parent()->remove_child(b);
        b->queue_free();
    }
}

// --- the tutorial's hands ---------------------------------------------------------------------------

Control* UI::hand_layer_for(Node* node) const {
    // A hand on a button of a menu or a floating menu lies above it, among the menus.
    if (node && (menus_->is_ancestor_of(node) || prop_menus_->is_ancestor_of(node))) return menus_;
    // Null and nodes of the world end up here.
    return tutorial_world_overlay_;
}

TutorialUI* UI::tutorial_hand_on(const Node* node) const {
    // The world layer is searched before the menus and the first match wins. Hands already marked
    // for deletion are passed over, so a hand closed in this frame does not block a new one on the
    // same node.
    for (Control* layer : {tutorial_world_overlay_, menus_})
        for (Node* c : layer->children())
            if (auto* h = dynamic_cast<TutorialUI*>(c); h && !h->is_queued_for_deletion() && h->follow_node == node)
                return h;
    return nullptr;
}

void UI::open_tutorial_tap_hand(Node* node, bool flip) {
    // At most one tap hand per node: a repeated call finds the first hand and leaves it alone.
    if (!node || tutorial_hand_on(node)) return;
    auto* hand = new TutorialUI();
    hand->action = TutorialUI::TAP;
    hand->set_follow_node(node);
    hand->set_mirrored(flip);
    // Worked out now, so the hand is already at its node when it is added and does not start
    // elsewhere.
    hand->refresh_follow_position();
    if (hand->follow_position) hand->set_position(*hand->follow_position);
    hand_layer_for(node)->add_child(hand);
}

void UI::open_tutorial_drag_grab_hand(Node* node) {
    // No test for an existing hand here, so a node can carry this one besides a tap hand.
    // close_tutorial_hand then takes one call for each.
    if (!node) return;
    auto* hand = new TutorialUI();
    hand->action = TutorialUI::DRAG_GRAB;
    hand->set_follow_node(node);
    hand->set_position(FollowElement::canvas_position_of(node));
    hand_layer_for(node)->add_child(hand);
}

void UI::close_tutorial_hand(Node* node) {
    TutorialUI* hand = tutorial_hand_on(node);
    if (!hand) return;
    // Taken out at the end of the frame; marked now so a second call closes another hand.
    hand->queue_free();
}

// --- the welcome caption -------------------------------------------------------------------------------

WelcomeBun* UI::welcome_bun_text() const { return static_cast<WelcomeBun*>(welcome_bun_text_.get()); }

Task UI::welcome_bun(Bun* bun_in) {
    // The bun can leave or be freed during the waits below, so it is held by handle and tested
    // again after them.
    Handle<Bun> bun(bun_in);
    // Made at the first welcome and kept (the root frees it when it is off the screen).
    if (!welcome_bun_text_) welcome_bun_text_ = Handle<Control>(new WelcomeBun());
    // Tested before the wait, so in this mode the welcome is dropped at once and not put off.
    if (camera_hooks.box_mode && camera_hooks.box_mode()) co_return;
    co_await wait_for_empty_stack();
    if (!bun || !bun->in_world) co_return;
    WelcomeBun* caption = welcome_bun_text();
    if (!caption) co_return;
    // No flag is set: modes, HUD and colours stay as they are. A refused caption is kept for the
    // next welcome.
    if (!switch_captive_UI(caption, false, false, false)) co_return;
    caption->set_bun(bun.get());
    caption->place_under(FollowElement::canvas_position_of(bun->get_bottom_anchor()));
    co_await enable_UI_element(caption);
    // Stays empty without the hook, and the camera is then given no zoom to go to.
    std::optional<float> zoom;
    if (camera_hooks.min_zoom) zoom = camera_hooks.min_zoom();
    if (bun) camera_lerp_to_target(bun->get_bun_world_position(), zoom, true);
    co_await wait_seconds(2.0);
    // The caption stays on the stack through the two seconds and the way back of the zoom, so
    // other openers that wait for an empty stack come after the whole welcome.
    if (camera_hooks.reset_to_prev_zoom) co_await camera_hooks.reset_to_prev_zoom();
    disable_UI_element(caption, false);
}

// --- floating menus ------------------------------------------------------------------------------------

Task UI::_on_open_prop_menu(Node* prop) {
    if (!prop) co_return;
    // The menu comes from a factory set from outside; without one, or when it returns null for
    // this prop, nothing opens.
    if (!make_prop_menu) {
        log_info("UI: floating menus are not part of the game yet");
        co_return;
    }
    Control* menu = make_prop_menu(prop);
    if (!menu) co_return;
    Vec2 at = FollowElement::canvas_position_of(prop);
    // Centred sideways on the prop by half its minimum width: a prop at x = 400 and a menu 120
    // wide give x = 340. The height is taken as it is.
    menu->set_position(at - Vec2{menu->combined_minimum_size().x * 0.5f, 0});
    prop_menus_->add_child(menu);
    // A hidden HUD, or one still on the move, is brought back along with the menu.
    if (ui_state_ != UNHIDDEN) _on_unhide_UI();
}

Task UI::_on_open_construction_move_menu(Node* structure) {
    if (!structure || !make_construction_move_menu) co_return;
    Control* menu = make_construction_move_menu(structure);
    if (!menu) co_return;
    // Placed right at the structure's point, without the centring of the menu above, and the HUD
    // is left as it is.
    menu->set_position(FollowElement::canvas_position_of(structure));
    prop_menus_->add_child(menu);
}

bool UI::is_prop_menu_open() const {
    // A menu already marked for deletion stays a child until it is really freed, so it must not
    // count as open.
    for (Node* c : prop_menus_->children())
        if (!c->is_queued_for_deletion()) return true;
    return false;
}

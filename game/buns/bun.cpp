/*
 * Runs one bun's stay on the island, from taking a seat through its poses to leaving it. The
 * record holds what outlasts the visit, such as hats, visits and whether it was seen; the node
 * holds the seat, the pose and the selection. Starting a pose may make the bun's sprite draw the
 * seat's object as well, and ending the pose hands that drawing back, so the two belong together.
 * Hats hang from a head node that follows the sprite's frames. Record changes are saved through
 * deferred calls, while the island save gets an entry built from the current seat.
 */
#include "game/buns/bun.h"

#include <cmath>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/physics/collision_shape.h"
#include "game/buns/bun_poses.h"
#include "game/buns/bun_sprite.h"
#include "game/catalog/item_lists.h"
#include "game/interactables/interactable.h"
#include "game/interactables/interaction_point.h"
#include "game/island/headwear.h"
#include "game/island/island.h"
#include "game/island/prop_sprite.h"
#include "game/state/achievements_resource.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"
#include "game/state/island_save.h"
#include "game/ui/sound_effect.h"
#include "game/ui/ui.h"

using eng::Trans;
using eng::Ease;
using eng::Vec2;

namespace {

// Null while there are no globals or no table is loaded; callers fall back to plain defaults.
const BunPoses* pose_table() {
    Globals* g = Globals::get();
    return g && g->bun_poses ? g->bun_poses.get() : nullptr;
}

float bun_size() {
    const BunPoses* t = pose_table();
    return t ? t->bun_size : 64.0f;
}

}  // namespace

// A box around the bun that holds for any pose: it takes the largest scale and the largest
// offsets, even when they come from different poses. With size 64, scale 1 and no offsets it runs
// from -64 to 64 across and from -153.6 to 32 down.
eng::Rect2 Bun::seated_reach() {
    float scale = 1;
    Vec2 off;
    if (const BunPoses* t = pose_table())
        for (const std::string& id : t->ids())
            if (const PoseSpec* p = t->find(id)) {
                scale = std::max(scale, p->scale);
                // Sizes are taken without sign because a mirrored bun carries its offset to the
                // other side.
                off = {std::max(off.x, std::abs(p->offset.x)), std::max(off.y, std::abs(p->offset.y))};
            }
    const float b = bun_size() * scale;
    // A frame is one size square on the feet; a hat and its pop can add another above it.
    return eng::Rect2(-b * (1.0f + off.x), -b * (2.4f + off.y), b * (2.0f + 2 * off.x), b * (2.9f + 2 * off.y));
}

Bun::Bun(std::string name) : Area2DInput(std::move(name)) {
    set_collision_layer(constants::COLLISION_BUN_LAYER);
    sprite = add<BunSprite>();
    // Two nested nodes share the work: the outer one is scaled when the bun pops in or out, the
    // inner one takes the head's place, turn and size. With a single node the two would overwrite
    // each other's scale.
    headwear = add<eng::Node2D>("Headwear");
    head = headwear->add<eng::Node2D>("Head");
    bubble_anchor = add<eng::Node2D>("BubbleAnchor");
    bubble_anchor->set_position({0, -96});
    top_anchor = add<eng::Node2D>("TopAnchor");
    bottom_anchor = add<eng::Node2D>("BottomAnchor");
    poof = add<BunPoof>();
    tween = add<eng::Tween>("Tween");
    sprite->world_size = bun_size();
    // A worn hat follows the head through the frames of the pose.
    sprite->advanced = [this]() {
        // Bare heads are not tracked, so the head node may be out of date until a hat is added,
        // and adding one places it again.
        if (head->child_count() > 0) place_head();
    };
    // This first shape is the one that each new pose replaces with its own touch area.
    add_shape(eng::CollisionShape::make_rect(sprite->frame_rect()));
}

Bun::~Bun() = default;

void Bun::set_resource(std::shared_ptr<Bun_Resource> record) {
    resource_ = std::move(record);
    if (!resource_) return;
    bun_name = resource_->name;
    id = resource_->id;
    // The sprite gets an address inside the record, which stays valid because this bun shares
    // ownership of the record.
    sprite->art = &resource_->art;
}

void Bun::set_spritesheet_anim_maps(std::map<std::string, PoseFrames> sheets) { sprite->set_sheets(std::move(sheets)); }

void Bun::_enter_tree() {
    Area2DInput::_enter_tree();
    Globals* g = Globals::get();
    Island* island = g ? g->island() : nullptr;
    // On the island's ground, not in the drag preview: a bun on a dragged object is off it.
    if (island && island->ysort_main_scene && island->ysort_main_scene->is_ancestor_of(this)) add_to_group(SAVE_GROUP);
    tween->resume_all();
}

void Bun::_exit_tree() {
    // The group is joined again on entering, depending on where the bun is then, so a bun picked
    // up for dragging drops out of it here.
    remove_from_group(SAVE_GROUP);
    Area2DInput::_exit_tree();
}

void Bun::_ready() {
    Area2DInput::_ready();
    // The flag keeps hats from being put on twice if this runs again. Without a record it stays
    // unset, so a later run can still restore them.
    if (hats_restored_ || !resource_) return;
    hats_restored_ = true;
    // The hats the record says it wears, put on quietly (an id without a record is skipped).
    Globals* g = Globals::get();
    for (int hat_id : resource_->get_all_headwear()) {
        ItemPtr record = g ? g->get_item_resource(hat_id) : nullptr;
        if (!record || !record->is_headwear()) continue;
        auto* hat = new Headwear(record->name);
        hat->init_prop(record);
        // Quiet means no pop, no sound and no notice; the save is still requested.
        add_headwear(hat, false);
    }
}

// --- hats ----------------------------------------------------------------------------------------

bool Bun::has_headwear() const { return resource_ && resource_->has_headwear(); }

std::vector<int> Bun::get_bun_headwear_ids() const { return resource_ ? resource_->get_all_headwear() : std::vector<int>{}; }

std::vector<Headwear*> Bun::worn_hats() const {
    std::vector<Headwear*> out;
    // A hat queued for deletion is still a child until it is freed, so it is left out by hand.
    for (eng::Node* n : head->children())
        if (auto* h = dynamic_cast<Headwear*>(n); h && !h->is_queued_for_deletion()) out.push_back(h);
    return out;
}

// From half sunk on, the pose covers the head, and hats are hidden with it.
bool Bun::is_head_hidden() const { return sprite->sink >= 0.5f; }

void Bun::request_record_save() {
    Globals* g = Globals::get();
    if (!g) return;
    // The deferred call gets a copy of the id instead of the bun, which may be gone when it runs.
    const int bun_id = id;
    eng::call_deferred(g, [g, bun_id]() { g->saver_thread_start(Globals::SaverOp::BUN_DATA_SINGLE, bun_id); });
    g->request_save("timestamp");
}

void Bun::add_headwear(Headwear* hat, bool animate) {
    if (!hat) return;
    if (resource_ && hat->resource) resource_->add_headwear(hat->resource->id);
    // The hat may come from another parent and has to leave it before it can join this one.
    if (hat->parent()) hat->parent()->remove_child(hat);
    head->add_child(hat);
    hat->set_position({0, 0});
    hat->set_worn(true);
    place_head();
    if (animate) {
        // Shrunk at once, so the hat does not show at full size before the tween's first step. It
        // then grows to 1.3 in 0.2 seconds and settles to 1 in another 0.1.
        hat->set_scale({0, 0});
        tween->interpolate_property(hat, &eng::Node2D::set_scale, Vec2{0, 0}, Vec2{1.3f, 1.3f}, 0.2, Trans::BACK, Ease::OUT);
        tween->interpolate_property(hat, &eng::Node2D::set_scale, Vec2{1.3f, 1.3f}, Vec2{1, 1}, 0.1, Trans::BACK, Ease::OUT,
                                    0.2);
        tween->start();
        // The sound node is made with the first animated hat and found by name afterwards.
        auto* sound = dynamic_cast<SoundEffect*>(find_child("HeadwearSound", false));
        if (!sound) sound = add<SoundEffect>("HeadwearSound", "hat");
        sound->play_effect();
    }
    request_record_save();
    // Hats restored from the record raise no notice, only those added with animation.
    if (animate && is_head_hidden()) {
        if (UI* ui = UI::get())
            ui->open_long_notification(eng::tr("HAT_HIDDEN_NOTIF"),
                                       eng::tr("HAT_HIDDEN_NOTIF_DESCR1") + "\n\n" + eng::tr("HAT_HIDDEN_NOTIF_DESCR2"), false,
                                       PopupIcon(std::string("🙈"), 110));
    }
}

eng::Task Bun::remove_headwear(int headwear_id, bool animate) {
    // The bun may be freed during the wait below, so a handle is kept and checked before any
    // member is used again.
    eng::Handle<Bun> self(this);
    if (resource_) resource_->remove_headwear(headwear_id);
    for (Headwear* hat : worn_hats()) {
        if (animate) {
            tween->interpolate_property(hat, &eng::Node2D::set_scale, hat->scale(), Vec2{0, 0}, 0.1);
            tween->start();
        }
    }
    if (animate) co_await eng::wait_seconds(0.1);
    if (!self) co_return;
    // The hats are listed anew, since they may have changed during the wait.
    for (Headwear* hat : worn_hats()) hat->queue_free();
    request_record_save();
    co_await eng::next_idle();
}


// Worked out from the seat each time, so it gives null once the seat is gone or was let go.
Interactable* Bun::seat_object() const {
    Interaction_Point* ip = interaction_point.get();
    return ip ? ip->parent_interactable : nullptr;
}

// --- arriving and leaving ------------------------------------------------------------------------

eng::Task Bun::spawn(Interaction_Point* ip, std::string anim, bool add_visit) {
    Globals* g = Globals::get();
    // The globals may still be loading; the bun takes its seat only after the last stage.
    if (g && !g->is_load_stage_finished(Globals::DONE)) co_await StageAwaiter{*g, Globals::DONE};
    Interactable* object = ip ? ip->parent_interactable : nullptr;
    if (!ip || !object) {
        eng::log_error("Bun: spawn of " + bun_name + " without a seat");
        co_return;
    }
    interaction_point = ip;
    // The seat's position is relative to its object, under which the bun is placed.
    set_position(ip->position());
    ip->link_bun(this, id);
    object->add_bun(this);

    // Body and hats start at zero, so nothing shows at full size before the pop begins.
    sprite->set_scale({0, 0});
    headwear->set_scale({0, 0});
    if (!anim.empty()) anim_id = anim;
    // Neither this nor the pop is waited for: the spawn goes on while they run.
    play_interaction_animation(ip, anim_id);
    animate_appear();
    // The object's own sprite is hidden in such a pose, so the outline goes on the bun, which now
    // draws the object.
    if (object->prop_menu && pose_hides_object_) select_bun();

    in_world = true;
    poof->set_position(sprite->position() + Vec2{0, -sprite->world_size * 0.45f});
    // Collects both reasons to save, so that a first visit asks for one save and not two.
    bool changed = false;
    if (add_visit && resource_) {
        resource_->add_visit();
        changed = true;
    }
    if (mark_seen()) changed = true;
    if (changed && g) {
        const int bun_id = id;
        eng::call_deferred(g, [g, bun_id]() { g->saver_thread_start(Globals::SaverOp::BUN_DATA_SINGLE, bun_id); });
        g->request_save("timestamp");
    }
}

bool Bun::mark_seen() {
    if (!resource_ || resource_->seen) return false;
    // Set before the achievement checks, so that this bun can count towards them.
    resource_->seen = true;
    is_new = true;
    if (Globals* g = Globals::get()) {
        if (g->has_seen_all_buns()) g->unlock_achievement_once("bun_enthusiast");
        if (g->has_seen_all_special_buns()) g->unlock_achievement_once("bun_safari");
    }
    // At the end of the next frame: the welcome caption under the bun (the UI waits for an
    // empty modal stack), and whoever listens.
    eng::call_deferred(this, [this]() {
        eng::call_deferred(this, [this]() {
            first_seen.emit(this);
            if (UI* ui = UI::get()) ui->welcome_bun(this);
        });
    });
    return true;
}

eng::Task Bun::despawn(bool animate) {
    // A bun in a game stays; nothing has been changed at this point.
    if (in_game) co_return;
    if (!in_world) {
        co_await eng::next_idle();
        co_return;
    }
    // Cleared before the first wait, so a second call during the animation takes the early way out
    // above and does not tear down twice.
    in_world = false;
    petting = false;
    if (resource_) resource_->spawn_weight = resource_->base_spawn_weight();
    if (eng::Node* h = heart_bubble.get()) h->queue_free();
    heart_bubble.reset();
    // A pending request goes silently with the bun.
    if (eng::Node* b = game_bubble.get()) b->queue_free();
    game_bubble.reset();
    // Listeners are told the type of the game, so it is cleared only after the signal.
    game_end.emit(this, int(game_type));
    game_type = Game::NONE;

    Interaction_Point* ip = interaction_point.get();
    Interactable* object = seat_object();
    if (animate && is_inside_tree()) {
        // Drops running tweens, which would otherwise go on setting the same scales.
        tween->remove_all();
        // A bun sitting inside an object shares one picture with it, so the whole object vanishes;
        // it appears again without the bun when the pose is undone below.
        if (mask_on_ && object) {
            object->animate_disappear();
        } else {
            tween->interpolate_property(sprite, &eng::Node2D::set_scale, sprite->scale(), Vec2{0, 0}, 0.1);
            tween->interpolate_property(headwear, &eng::Node2D::set_scale, headwear->scale(), Vec2{0, 0}, 0.1);
        }
        // The puff grows to 1.5 by 0.3 seconds, settles to 1 by 0.5, rests until 0.6, swells to
        // 1.2 by 0.7 and is gone at 0.8, which sets how long the leaving takes.
        tween->interpolate_property(poof, &eng::Node2D::set_scale, Vec2{0, 0}, Vec2{1.5f, 1.5f}, 0.3, Trans::BACK, Ease::OUT);
        tween->interpolate_property(poof, &eng::Node2D::set_scale, Vec2{1.5f, 1.5f}, Vec2{1, 1}, 0.2, Trans::BACK, Ease::OUT, 0.3);
        tween->interpolate_property(poof, &eng::Node2D::set_scale, Vec2{1, 1}, Vec2{1.2f, 1.2f}, 0.1, Trans::BACK, Ease::OUT, 0.6);
        tween->interpolate_property(poof, &eng::Node2D::set_scale, Vec2{1.2f, 1.2f}, Vec2{0, 0}, 0.1, Trans::BACK, Ease::OUT, 0.7);
        tween->start();
        co_await *tween;
        // Seat and object may have gone during the animation, so both are looked up again.
        ip = interaction_point.get();
        object = seat_object();
    }
    const bool had_selection = selected_;
    // The pose is undone while bun and seat are still linked. This brings a hidden object back
    // before the selection can return to it.
    if (ip) unplay_interaction_animation(ip);
    // Only taken off the object if it is still among that object's buns; it may have been moved
    // elsewhere.
    if (object && parent() == object->buns) object->remove_bun(this);
    if (ip) ip->unlink_bun();
    interaction_point.reset();
    if (had_selection) {
        deselect_bun();
        if (object && object->active) object->select_prop();
    }
    tween->remove_all();
    sprite->set_scale({1, 1});
    sprite->set_rotation(0);
    sprite->set_modulate(eng::Color::white());
    poof->set_scale({0, 0});
    queue_free();
}

Tip Bun::calculate_tip(int interactable_id, eng::Rng* rng) const {
    if (!resource_) return {};
    return resource_->calculate_tip(interactable_id, interacted, rng);
}

// --- poses ------------------------------------------------------------------------------------------

bool Bun::play_sheet(const std::string& sheet_id) { return sprite->play(sheet_id); }

// Sets the pose, the anchors and the touch area before its first wait, then deals with the object
// under the bun. Seats with generic poses stop before that second part.
eng::Task Bun::play_interaction_animation(Interaction_Point* ip, std::string anim, bool delay) {
    if (!ip) co_return;
    const BunPoses* table = pose_table();
    pose_ = table ? &table->find_or_fallback(anim) : nullptr;
    anim_id = anim;
    const bool face_left = pose_ && pose_->face_left;
    // The seat's flip and the way the art faces cancel out: art that faces left on a flipped seat
    // is not mirrored, while either one alone is.
    set_scale({(ip->flip_h != face_left) ? -1.0f : 1.0f, 1.0f});
    const float pose_scale = pose_ ? pose_->scale : 1.0f;
    sprite->world_size = bun_size() * pose_scale;
    // Offsets are in bun sizes: 0.5 at size 64 and scale 1.5 moves the sprite by 48 units.
    sprite->set_position(pose_ ? pose_->offset * sprite->world_size : Vec2{});
    sprite->sink = pose_ ? pose_->sink : 0;
    if (!sprite->play(anim)) eng::log_warning("Bun: " + bun_name + " has no frames for the pose " + anim);
    // Has to come after the frames and the sink are set: the head's place is read from the current
    // frame, and the sink decides whether hats show.
    place_anchors();
    update_touch_area();

    if (ip->get_pose_type() == Interaction_Point::GENERIC || ip->use_generic_poses) co_return;
    Interactable* object = ip->parent_interactable;
    if (!object) co_return;
    // An object that controls the animation itself needs its buns to start without delay.
    if (ip->animation_is_controlled_by_interactable) delay = false;
    // Only objects with several seats stagger, so buns side by side do not move in step.
    const bool staggered = delay && object->interaction_points.size() > 1;
    if (staggered) {
        co_await eng::next_idle();
        sprite->pause();
    }
    const bool replaces = ip->pose_replaces_sprite || (pose_ && pose_->replaces_sprite);
    if (replaces || ip->use_mask) {
        // The bun draws the object: behind itself when it replaces it, and its lower part in
        // front when it sits inside.
        const Vec2 size = object->get_sprite_size();
        const Vec2 at = ip->position();
        // The object's picture stands centred on its origin with its bottom there; this moves it
        // into the bun's coordinates. A 100 by 80 object with the seat at (20, -30) gives a box at
        // (-70, -50).
        eng::Rect2 r(-size.x * 0.5f - at.x, -size.y - at.y, size.x, size.y);
        const bool mirrored = scale().x < 0;
        // A mirrored bun flips its children too, so the box is mirrored beforehand to land in the
        // right place: the example above starts at -30 instead of -70.
        if (mirrored) r.position.x = -(r.position.x + r.size.x);
        sprite->object = object->resource;
        // The sprite draws in its own space, so its pose offset is taken out.
        sprite->object_rect = eng::Rect2(r.position - sprite->position(), r.size);
        sprite->object_flip = mirrored;
        // A cut given by the pose wins; otherwise a masked seat draws the lower half in front and
        // other seats nothing.
        sprite->front_cut = pose_ && pose_->front_cut > 0 ? pose_->front_cut : (ip->use_mask ? 0.5f : 0.0f);
        sprite->draw_object_behind = replaces;
        if (replaces && object->sprite) object->sprite->hide();
        // The seat says what its pose does while this bun sits there (selection and removal read it).
        seat_replaced_flag_ = ip->pose_replaces_sprite;
        ip->pose_replaces_sprite = replaces;
        // Either the bun replaces the object's sprite or it masks part of it, not both; undoing
        // the pose relies on this.
        pose_hides_object_ = replaces;
        mask_on_ = !replaces;
    }
    object->play_interaction_animation(ip);
    if (staggered) {
        Globals* g = Globals::get();
        // A value of zero or more set beforehand replaces the random wait. It is used once and
        // then goes back to -1, which means random.
        double wait = pose_stagger >= 0 ? pose_stagger : g ? g->rng().randf_range(0.0, MAX_POSE_STAGGER) : 0.0;
        pose_stagger = -1;
        co_await eng::wait_seconds(wait);
        sprite->resume();
    }
}

void Bun::unplay_interaction_animation(Interaction_Point* ip) {
    set_scale({1, 1});
    set_z_index(0);
    sprite->set_position({});
    sprite->resume();
    Interactable* object = ip ? ip->parent_interactable : nullptr;
    // Copied first, because both flags are cleared before the object is dealt with.
    const bool hid = pose_hides_object_, masked = mask_on_;
    // Only a replacing pose changed the seat's flag. For a masked one the flag was false already,
    // so nothing needs restoring.
    if (ip && hid) ip->pose_replaces_sprite = seat_replaced_flag_;
    sprite->object.reset();
    sprite->front_cut = 0;
    pose_hides_object_ = mask_on_ = false;
    // The bun's own side is clean by now; an object that is gone or inactive is left as it is.
    if (!object || !object->active) return;
    if (hid && object->sprite) {
        object->sprite->show();
        object->animate_appear();
    } else if (masked) {
        object->animate_appear();
    }
    object->unplay_interaction_animation(ip);
}

// --- looks -----------------------------------------------------------------------------------------

eng::Task Bun::animate_appear() {
    tween->remove_all();
    // Hats are not children of the sprite, so both nodes get the same steps to grow as one.
    for (eng::Node2D* n : {static_cast<eng::Node2D*>(sprite), headwear}) {
        tween->interpolate_property(n, &eng::Node2D::set_scale, Vec2{0, 0}, Vec2{1.1f, 1.1f}, 0.1, Trans::BACK, Ease::OUT);
        tween->interpolate_property(n, &eng::Node2D::set_scale, Vec2{1.1f, 1.1f}, Vec2{1, 1}, 0.1, Trans::BACK, Ease::OUT, 0.1);
    }
    tween->start();
    co_await *tween;
}

eng::Task Bun::animate_disappear() {
    tween->remove_all();
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, Vec2{1, 1}, Vec2{1.1f, 1.1f}, 0.1);
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, Vec2{1.1f, 1.1f}, Vec2{0, 0}, 0.1, Trans::LINEAR,
                                Ease::IN_OUT, 0.1);
    // Hats are gone after 0.1 seconds, while the body first swells and is gone after 0.2.
    tween->interpolate_property(headwear, &eng::Node2D::set_scale, Vec2{1, 1}, Vec2{0, 0}, 0.1);
    tween->start();
    co_await *tween;
}

// The flag outlives the outline's use here: on leaving, it decides whether the object gets the
// selection back.
void Bun::select_bun() {
    selected_ = true;
    sprite->outlined = true;
}

void Bun::deselect_bun() {
    selected_ = false;
    sprite->outlined = false;
}

void Bun::place_anchors() {
    const eng::Rect2 f = sprite->frame_rect();
    const Vec2 at = sprite->position();
    // The head's top: bubbles hang a little above it.
    const eng::Transform2D h = sprite->head_transform();
    // A point 0.3 head units above the head's origin, carried along with the head's turn and size.
    const Vec2 crown = h.xform({0, -0.3f});
    // Up is negative, so the smaller value is the higher point. For a frame from -64 to 0 the
    // limit is -44.8: a crown at -50 puts the bubble at -68, a low one at -20 puts it at -62.8,
    // both before the sprite's position is added.
    bubble_anchor->set_position(at + Vec2{crown.x, std::min(crown.y, f.position.y + f.size.y * 0.3f) - 18});
    place_head();
}

void Bun::place_head() {
    // Hats sit on the head: the node takes the head's place, turn and size.
    const eng::Transform2D h = sprite->head_transform();
    head->set_position(sprite->position() + h.origin);
    head->set_rotation(h.get_rotation());
    // The axis lengths give the size alone, without the turn, which is set separately.
    head->set_scale({h.x.length(), h.y.length()});
    head->set_visible(!is_head_hidden());
}

void Bun::update_touch_area() {
    // The box leaves out 18 percent of the frame on each side, 20 at the top and 5 at the bottom:
    // a 64 unit frame gives 40.96 by 48. It follows the pose's offset.
    eng::Rect2 f = sprite->frame_rect();
    // The picture's middle: the frame has air around the bun.
    eng::Rect2 r(f.position + sprite->position() + f.size * Vec2{0.18f, 0.2f}, f.size * Vec2{0.64f, 0.75f});
    if (!shapes().empty()) shapes()[0] = eng::CollisionShape::make_rect(r);
}

// --- positions --------------------------------------------------------------------------------------

eng::Vec2 Bun::get_bun_world_position() const {
    const eng::Rect2 f = sprite->frame_rect();
    return to_global(sprite->position() + f.position + f.size * 0.5f);
}

eng::Vec2 Bun::get_bun_canvas_position() const {
    const eng::Rect2 f = sprite->frame_rect();
    return get_screen_transform().xform(sprite->position() + f.position + f.size * 0.5f);
}

// The anchor is moved when asked for and does not follow the bun by itself, so ask again after a
// change of pose. With a frame 64 high it sits 42 above the middle.
eng::Node2D* Bun::get_top_anchor() {
    const float h = sprite->frame_rect().size.y;
    top_anchor->set_global_position(get_bun_world_position() - Vec2{0, h * 0.5f + 10});
    return top_anchor;
}

eng::Node2D* Bun::get_bottom_anchor() {
    const float h = sprite->frame_rect().size.y;
    // A bun that draws its object gets no extra gap: 32 below the middle for a frame of 64,
    // otherwise 52.
    float down = h * 0.5f + (pose_hides_object_ ? 0.0f : 20.0f);
    bottom_anchor->set_global_position(get_bun_world_position() + Vec2{0, down});
    return bottom_anchor;
}

// Includes the object's scale, and its sign tells whether the bun is mirrored.
eng::Vec2 Bun::get_scale() const {
    Vec2 s = scale();
    if (Interactable* o = seat_object()) s = s * o->scale();
    return s;
}

eng::Rect2 Bun::get_rect_relative_to_viewport_texture() const {
    const eng::Rect2 f = sprite->frame_rect();
    const eng::Transform2D t = get_screen_transform();
    // Two opposite corners are enough, but mirroring swaps left and right. Corners at 80 and 20
    // still give a left edge of 20 and a width of 60.
    Vec2 a = t.xform(sprite->position() + f.position), b = t.xform(sprite->position() + f.end());
    return eng::Rect2(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}

// --- the island save ------------------------------------------------------------------------------------

eng::Value Bun::make_entry() const {
    Interaction_Point* ip = interaction_point.get();
    Interactable* object = seat_object();
    if (!ip || !object || !resource_) return {};
    // Stays -1 when the object does not list the seat.
    int ip_idx = -1;
    for (std::size_t i = 0; i < object->interaction_points.size(); ++i)
        if (object->interaction_points[i] == ip) ip_idx = int(i);
    eng::Value e = eng::Value::object();
    e["id"] = id;
    e["interactable_id"] = object->id;
    e["interactable_idx"] = object->index();
    e["ip_idx"] = ip_idx;
    e["resource"] = resource_->id;
    e["friendship"] = resource_->get_friendship_points();
    e["visits"] = resource_->visits;
    e["resident"] = resource_->resident;
    e["interacted"] = interacted;
    e["num_games_played"] = num_games_played;
    e["pet"] = pet;
    return e;
}

void Bun::save(IslandSave& savefile, const eng::Value& /*dict_to_append*/) {
    eng::Value e = make_entry();
    // A bun without a seat could not be placed again from its entry, so none is written.
    if (e.is_null()) {
        eng::log_warning("Bun: " + bun_name + " has no seat and writes no island entry");
        return;
    }
    savefile.save_bun(e);
}

// Reads back only what belongs to this visit. A missing key or one of the wrong type leaves the
// current value alone, so an entry without "pet" still loads.
void Bun::load(const eng::Value& savedict) {
    if (!savedict.is_object()) return;
    auto flag = [&savedict](const char* key, bool& out) {
        auto it = savedict.find(key);
        if (it != savedict.end() && it->is_boolean()) out = it->get<bool>();
    };
    flag("interacted", interacted);
    flag("pet", pet);
    auto it = savedict.find("num_games_played");
    if (it != savedict.end() && it->is_number_integer()) num_games_played = it->get<int>();
}

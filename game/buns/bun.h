#pragma once
// The node of one visiting bun: it exists only while the bun sits at a seat of a placed object
// (a bun never walks). The island's loader makes it with its pose frames and calls spawn; the
// node seats itself in its pose, pops in, counts the visit and greets a bun seen for the first
// time; it offers its positions and anchors to bubbles, the camera and the UI, writes its entry
// into the island save, and leaves, with or without its poof, when the island or its object
// lets it go.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/io/record.h"
#include "engine/scene/tween.h"
#include "game/buns/bun_pose_art.h"
#include "game/buns/game.h"
#include "game/catalog/bun_resource.h"
#include "game/island/area2d_input.h"

class Interaction_Point;
class Interactable;
class IslandSave;
class BunSprite;
class BunPoof;
class Headwear;
struct PoseSpec;

class Bun : public Area2DInput {
public:
    // Group of the bun nodes visiting the island.
    static constexpr const char* SAVE_GROUP = "Island_Buns";
    // The builder bun.
    static constexpr int MARON_ID = 34;
    static constexpr int PET_HEARTS = 10;
    static constexpr int MAX_GAMES_PER_SESSION = 2;
    // Buns sharing an object start their poses up to this many seconds apart.
    static constexpr double MAX_POSE_STAGGER = 2.5;

    explicit Bun(std::string name = "Bun");
    ~Bun() override;

    // --- the record ---------------------------------------------------------------------------
    const std::shared_ptr<Bun_Resource>& resource() const { return resource_; }
    // Also copies the record's name and id.
    void set_resource(std::shared_ptr<Bun_Resource> record);
    // The bun's id in the bun catalogue.
    int id = -1;
    std::string bun_name;

    // --- the visit ------------------------------------------------------------------------------
    eng::Handle<Interaction_Point> interaction_point;
    std::string anim_id;
    // Seconds its pose waits before it moves, where buns share an object; negative: drawn
    // when the pose starts.
    double pose_stagger = -1;
    // Seated at its interaction point; false again from the first step of leaving.
    bool in_world = false;
    bool in_game = false;
    // This visit is the first time the bun was ever seen (the bun book clears it).
    bool is_new = false;
    bool interacted = false;
    bool pet = false;
    int num_games_played = 0;
    Game::GameType game_type = Game::NONE;
    Game::GameType last_played_game = Game::NONE;
    bool petting = false;
    // The pending request's bubble and the heart showing over the bun (both live in the UI's
    // bubble layer; the bun only points at them).
    eng::Handle<eng::Node> game_bubble;
    eng::Handle<eng::Node> heart_bubble;

    // Sheet id -> pose frames; set before the node enters the tree.
    void set_spritesheet_anim_maps(std::map<std::string, PoseFrames> sheets);

    // --- children used by name --------------------------------------------------------------------
    BunSprite* sprite = nullptr;
    eng::Node2D* headwear = nullptr;  // "Headwear", the hat layer
    eng::Node2D* head = nullptr;      // "Headwear/Head", where a worn hat sits
    // Over the bun's head: bubbles are centred on it.
    eng::Node2D* bubble_anchor = nullptr;
    eng::Node2D* top_anchor = nullptr;
    eng::Node2D* bottom_anchor = nullptr;
    BunPoof* poof = nullptr;
    eng::Tween* tween = nullptr;

    // Where a seated bun draws round its seat, at its largest pose and furthest pose offset,
    // in the seat's units: its picture, the hat over its head, its pops and its poof.
    static eng::Rect2 seated_reach();

    // --- called by the island ---------------------------------------------------------------------
    // Seats the bun at the point in the pose (`anim_id`; "" keeps the one it has) and counts a
    // visit when asked.
    eng::Task spawn(Interaction_Point* ip, std::string anim_id = "", bool add_visit = true);
    // Lets the bun leave (never during a game); with `animate`, with its poof.
    eng::Task despawn(bool animate = false);
    // The departure tip for the object with that item id, with this visit's game bonus.
    Tip calculate_tip(int interactable_id, eng::Rng* rng = nullptr) const;
    // Appends its island-save entry; `dict_to_append` is not used.
    void save(IslandSave& savefile, const eng::Value& dict_to_append = {});
    // The visit state of a restored bun ("interacted", "num_games_played", "pet").
    void load(const eng::Value& savedict);
    // The entry as save() writes it (none without a seat).
    eng::Value make_entry() const;

    // --- called by objects --------------------------------------------------------------------
    eng::Task animate_appear();
    eng::Task animate_disappear();
    void select_bun();
    void deselect_bun();
    bool is_selected() const { return selected_; }
    void shade_bun() { shaded_ = true; }
    void unshade_bun() { shaded_ = false; }
    bool is_shaded() const { return shaded_; }

    // --- positions and anchors -----------------------------------------------------------------
    // Where the camera glides to for this bun (the middle of its picture).
    virtual eng::Vec2 get_bun_world_position() const;
    eng::Vec2 get_bun_canvas_position() const;
    eng::Node2D* get_top_anchor();
    eng::Node2D* get_bottom_anchor();
    // The object's scale times the node's own (x negative when mirrored).
    eng::Vec2 get_scale() const;
    // The current frame's rectangle on the screen canvas.
    eng::Rect2 get_rect_relative_to_viewport_texture() const;
    bool is_lop() const { return resource_ && resource_->is_lop; }
    // The pose's entry in the pose table (what it is drawn as, and how it meets the object).
    const PoseSpec* pose_spec() const { return pose_; }

    // --- poses ----------------------------------------------------------------------------------
    eng::Task play_interaction_animation(Interaction_Point* ip, std::string anim, bool delay = true);
    void unplay_interaction_animation(Interaction_Point* ip);
    // Switches to another sheet it has loaded (the object's other state); false when it has none.
    bool play_sheet(const std::string& sheet_id);

    // --- hats ----------------------------------------------------------------------------------
    // The record's worn hats (a bun wears one at most).
    bool has_headwear() const;
    std::vector<int> get_bun_headwear_ids() const;
    // Puts the hat on the head and records it; with `animate`, a pop and its sound, and a notice
    // when the pose hides the head.
    void add_headwear(Headwear* hat, bool animate = true);
    // Takes the id off the record and frees the hats on the head; done one frame later.
    eng::Task remove_headwear(int headwear_id, bool animate = false);
    std::vector<Headwear*> worn_hats() const;
    // The pose hides the head (the bun sits sunk into its object).
    bool is_head_hidden() const;

    // The bun's game bubble was tapped (game requests come with the HUD).
    virtual void handle_game_request() {}

    eng::Signal<Bun*, int> game_start;
    eng::Signal<Bun*, int> game_end;
    eng::Signal<> add_heart;
    // First sighting: the bun was never seen before this visit.
    eng::Signal<Bun*> first_seen;

protected:
    void _ready() override;
    void _enter_tree() override;
    void _exit_tree() override;

private:
    void place_anchors();
    // Records a first sighting (seen, achievements, the welcome); true when it was one.
    bool mark_seen();
    Interactable* seat_object() const;
    void update_touch_area();
    // The hat node takes the head's place in the frame shown now.
    void place_head();
    void request_record_save();

    std::shared_ptr<Bun_Resource> resource_;
    const PoseSpec* pose_ = nullptr;
    bool selected_ = false;
    bool shaded_ = false;
    bool pose_hides_object_ = false;
    bool seat_replaced_flag_ = false;
    bool mask_on_ = false;
    bool hats_restored_ = false;
};

#include "game/buns/npcs/npc_maron.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/buns/bun.h"
#include "game/buns/bun_pose_art.h"
#include "game/buns/bun_poses.h"
#include "game/buns/bun_sprite.h"
#include "game/catalog/bun_resource.h"
#include "game/interactables/shop_keeper.h"
#include "game/state/globals.h"

using eng::Color;
using eng::Vec2;

namespace {

// The builder is drawn a little larger than a visiting bun: it stands beside a whole building.
constexpr float BUILDER_SCALE = 1.3f;
constexpr int FRAME_PIXELS = 128;
// Hammer angles in degrees: raised, and down on the plank.
constexpr float RAISED = -62, STRUCK = 28;
constexpr double SWING_DOWN = 0.16, RECOIL = 0.22;

float builder_size() {
    Globals* g = Globals::get();
    float s = (g && g->bun_poses) ? g->bun_poses->bun_size : 64.0f;
    return s * BUILDER_SCALE;
}

// The builder's drawn pose, made once per run (the frames are copied into each builder while
// it shows).
const PoseFrames& builder_frames() {
    static std::once_flag once;
    static PoseFrames frames;
    std::call_once(once, []() {
        Globals* g = Globals::get();
        std::shared_ptr<Bun_Resource> record = g ? g->get_bun_resource(Bun::MARON_ID) : nullptr;
        BunArt art = record ? record->art : BunArt();
        frames = BunPoseArt::render(art, record && record->is_lop, DrawnPose::SIT, FRAME_PIXELS);
    });
    return frames;
}

struct HammerLoop {
    std::vector<double> hits{0.2, 0.62, 1.04, 2.2, 2.62, 3.04};
    double length = 4.0;
};

// The hits of the site's hammering loop, read from the sound descriptions so that the hammer
// comes down when the sound does.
const HammerLoop& hammer_loop() {
    static std::once_flag once;
    static HammerLoop loop;
    std::call_once(once, []() {
        Globals* g = Globals::get();
        std::string path = (g ? g->services().data_dir : std::string("data/")) + "sound/loops.json";
        std::string err;
        std::optional<std::string> text = eng::read_file(path, &err);
        if (!text) return;
        nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
        if (!doc.is_object() || !doc.contains("construction")) return;
        const nlohmann::json& c = doc["construction"];
        if (c.contains("length") && c["length"].is_number()) loop.length = c["length"].get<double>();
        if (!c.contains("events") || !c["events"].is_array()) return;
        for (const nlohmann::json& e : c["events"]) {
            if (!e.is_object() || e.value("effect", nlohmann::json()) != "hammer" || !e.contains("times")) continue;
            std::vector<double> hits;
            for (const nlohmann::json& t : e["times"])
                if (t.is_number()) hits.push_back(t.get<double>());
            if (!hits.empty()) loop.hits = hits;
        }
    });
    return loop;
}

// Draws the hard hat and the hammer over the builder's picture.
class BuilderTools : public eng::Node2D {
public:
    explicit BuilderTools(NPC_Maron* owner) : eng::Node2D("Tools"), owner_(owner) {}
    void _draw(eng::Painter& p) override;

private:
    NPC_Maron* owner_;
};

void BuilderTools::_draw(eng::Painter& p) {
    BunSprite* sprite = owner_->sprite;
    if (!sprite || !sprite->current_frames()) return;
    const float s = sprite->world_size;
    const eng::Transform2D base = p.transform();

    // The hard hat, in the head's own units (head centre (0, -0.1), about 0.44 wide).
    p.set_transform(base * sprite->head_transform());
    const Color hat = Color::rgb8(255, 196, 58), hat_dark = Color::rgb8(226, 158, 36);
    // Small and low on the head, so the ears stand up out of it.
    p.ellipse({0, -0.285f}, {0.21f, 0.04f}, hat_dark);
    p.polygon({{-0.165f, -0.29f}, {-0.14f, -0.37f}, {-0.07f, -0.415f}, {0.07f, -0.415f}, {0.14f, -0.37f},
               {0.165f, -0.29f}},
              hat);
    p.rect(eng::Rect2(-0.025f, -0.415f, 0.05f, 0.125f), hat_dark);
    p.ellipse({-0.08f, -0.37f}, {0.03f, 0.017f}, Color(1, 1, 1, 0.55f));
    p.set_transform(base);

    // The plank the hammer comes down on, and the hammer in the bun's paw.
    const Vec2 plank{-0.62f * s, -0.03f * s};
    p.rounded_rect(eng::Rect2(plank.x - 0.2f * s, plank.y - 0.04f * s, 0.36f * s, 0.06f * s), 0.012f * s,
                   Color::rgb8(204, 146, 88));
    p.rect(eng::Rect2(plank.x - 0.2f * s, plank.y + 0.005f * s, 0.36f * s, 0.015f * s), Color::rgb8(170, 112, 62));
    // Angles turn the hammer up (negative) and down (positive) from level, on the bun's left.
    const Vec2 pivot{-0.2f * s, -0.3f * s};
    const float a = eng::deg_to_rad(180 - owner_->hammer_angle());
    const Vec2 dir{std::cos(a), std::sin(a)};
    const Vec2 across{dir.y, -dir.x};
    const Vec2 head = pivot + dir * (0.48f * s);
    p.line(pivot - dir * (0.05f * s), head, Color::rgb8(122, 78, 42), 0.06f * s);
    const Vec2 h0 = head + across * (0.11f * s), h1 = head - across * (0.08f * s);
    p.line(h0, h1, Color::rgb8(96, 102, 118), 0.13f * s);
    p.line(h0 + dir * (0.03f * s), h1 + dir * (0.03f * s), Color::rgb8(150, 158, 176), 0.04f * s);
    // A little flash where it hits.
    const double t = owner_->work_time();
    if (owner_->is_working()) {
        const double loop = NPC_Maron::hammer_loop_seconds();
        for (double hit : NPC_Maron::hammer_hits()) {
            double since = std::fmod(t - hit + loop * 4, loop);
            if (since < 0.12) {
                const float k = float(1 - since / 0.12);
                for (int i = 0; i < 4; ++i) {
                    float r = eng::PI * (1.1f + 0.27f * float(i));
                    Vec2 d{std::cos(r), std::sin(r)};
                    p.line(plank + d * (0.06f * s), plank + d * (0.06f * s + 0.1f * s * k), Color(1, 0.95f, 0.7f, k),
                           0.025f * s);
                }
            }
        }
    }
}

}  // namespace

NPC_Maron::NPC_Maron() : eng::Node2D("BuilderBunSprite") {
    sprite = add<BunSprite>();
    sprite->world_size = builder_size();
    // Under the picture, so the hat and the hammer rise and sink with the builder.
    sprite->add<BuilderTools>(this);
    poof = add<BunPoof>();
    poof->radius = sprite->world_size * 0.42f;
    poof->set_position({0, -sprite->world_size * 0.12f});
    shop_keeper = add<ShopKeeper>();
    const float s = sprite->world_size;
    shop_keeper->set_area(eng::Rect2(-s * 0.42f, -s * 0.9f, s * 0.84f, s * 0.88f));
    set_process(true);
}

NPC_Maron::~NPC_Maron() = default;

const std::vector<double>& NPC_Maron::hammer_hits() { return hammer_loop().hits; }
double NPC_Maron::hammer_loop_seconds() { return std::max(0.5, hammer_loop().length); }

void NPC_Maron::ensure_frames() {
    if (frames_set_) return;
    frames_set_ = true;
    std::map<std::string, PoseFrames> sheets;
    sheets["work"] = builder_frames();
    sprite->set_sheets(std::move(sheets));
    sprite->play("work");
}

void NPC_Maron::set_first_frame() {
    ensure_frames();
    animation_.clear();
    anim_time_ = 0;
    apply_rise(0);
}

// The appearance at fraction t: the builder rises out of its puff and settles with a bounce.
void NPC_Maron::apply_rise(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    float sy, sx;
    if (t < 0.6f) {
        float k = t / 0.6f;
        sy = 1.12f * k;
        sx = 0.3f + 0.75f * k;
    } else {
        float k = (t - 0.6f) / 0.4f;
        sy = 1.12f - 0.12f * k;
        sx = 1.05f - 0.05f * k;
    }
    sprite->set_scale({sx, sy});
    // The puff swells at the start and is gone by the end.
    float puff = t < 0.5f ? t / 0.5f : std::max(0.0f, 1 - (t - 0.5f) / 0.5f);
    poof->set_scale({puff, puff});
}

eng::Task NPC_Maron::appear() {
    ensure_frames();
    animation_ = "appear";
    anim_time_ = 0;
    apply_rise(0);
    co_await animation_finished;
}

eng::Task NPC_Maron::disappear() {
    ensure_frames();
    animation_ = "disappear";
    anim_time_ = 0;
    co_await animation_finished;
}

void NPC_Maron::work() {
    ensure_frames();
    animation_ = "work";
    work_time_ = 0;
    apply_rise(1);
}

void NPC_Maron::finish_animation() {
    const std::string done = animation_;
    if (done == "appear") {
        apply_rise(1);
        work();
    } else {
        apply_rise(0);
        animation_.clear();
    }
    animation_finished.emit();
}

void NPC_Maron::_process(double dt) {
    if (animation_ == "appear") {
        anim_time_ += dt;
        apply_rise(float(anim_time_ / std::max(0.01, appear_seconds)));
        if (anim_time_ >= appear_seconds) finish_animation();
    } else if (animation_ == "disappear") {
        anim_time_ += dt;
        // The appearance's frames, backwards.
        apply_rise(1 - float(anim_time_ / DISAPPEAR_SECONDS));
        if (anim_time_ >= DISAPPEAR_SECONDS) finish_animation();
    } else if (animation_ == "work") {
        work_time_ += dt;
        // A small squash as the hammer lands.
        double loop = hammer_loop_seconds(), t = std::fmod(work_time_, loop);
        float squash = 0;
        for (double hit : hammer_hits()) {
            double since = t - hit;
            if (since >= 0 && since < 0.12) squash = float(1 - since / 0.12);
        }
        sprite->set_scale({1 + 0.03f * squash, 1 - 0.04f * squash});
    }
}

float NPC_Maron::hammer_angle() const {
    if (animation_ != "work") return RAISED;
    const double loop = hammer_loop_seconds(), t = std::fmod(work_time_, loop);
    for (double hit : hammer_hits()) {
        double to_hit = hit - t;
        if (to_hit >= 0 && to_hit < SWING_DOWN) {
            double k = 1 - to_hit / SWING_DOWN;
            return RAISED + (STRUCK - RAISED) * float(k * k);
        }
        double since = t - hit;
        if (since >= 0 && since < RECOIL) {
            double k = since / RECOIL;
            return STRUCK + (RAISED - STRUCK) * float(1 - (1 - k) * (1 - k));
        }
    }
    // Resting between hits, the hammer bobs a little.
    return RAISED + 4 * float(std::sin(work_time_ * 5));
}

eng::Rect2 NPC_Maron::get_rect_relative_to_viewport_texture() const {
    eng::Rect2 r = sprite->frame_rect();
    eng::Transform2D xf = sprite->get_screen_transform();
    Vec2 a = xf.xform(r.position), b = xf.xform(r.end());
    return eng::Rect2({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::fabs(b.x - a.x), std::fabs(b.y - a.y)});
}

void NPC_Maron::_draw(eng::Painter& p) {
    // A shadow under the builder's feet while it stands on the site.
    if (sprite->scale().y > 0.05f)
        p.ellipse({0, -1}, {sprite->world_size * 0.34f * sprite->scale().x, sprite->world_size * 0.07f},
                  Color(0.2f, 0.14f, 0.08f, 0.2f));
}

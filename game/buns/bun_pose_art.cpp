/*
 * Draws a bun's poses as small looping sets of pictures. The render function asks recipe for a
 * pose's Looks and its timeline, then has a PoseDrawer paint one picture per Look in a unit box
 * centred on (0, 0), with y growing downwards and the ground at 0.45. Each picture is stored with
 * the head's transform in frame pixels, so that something worn can follow the head. The timeline
 * refers to pictures by index, so the order of a recipe's Looks and its timeline must change
 * together. At play time frame_at turns elapsed seconds into such an index.
 */
#include "game/buns/bun_pose_art.h"

#include <cmath>
#include <functional>
#include <optional>

#include "engine/render/painter.h"
#include "engine/render/picture_canvas.h"
#include "game/catalog/bun_art.h"
#include "game/catalog/rabbit_painter.h"

using eng::Color;
using eng::Rect2;
using eng::Transform2D;
using eng::Vec2;
using Eyes = RabbitPainter::Eyes;
using Head = RabbitPainter::Head;

namespace {

// What changes from one frame of a pose to the next.
struct Look {
    // 0 is breathed out and 1 is breathed in; each pose scales this into its own small swell and
    // head lift.
    float breath = 0;
    // Empty keeps the pose's own eyes; a value, such as a blink, replaces them in head_for.
    std::optional<Eyes> eyes;
    float ear_flick = 0;  // degrees added to the ears' spread
    float bob = 0;        // lift off the ground, in box units
    float turn = 0;       // head turn, degrees
    int variant = 0;      // a pose's own extra (page, pencil, foot twitch)
};

// Sitting buns' ears reach above the box at full size.
constexpr float UPRIGHT_SCALE = 0.92f;
// Profiles sit a little left of centre, so the nose stays in the box.
constexpr float SIDE_SHIFT = -0.03f;

// The painter's transform for a pose scaled about its ground point (0, 0.45).
Transform2D grounded(const Transform2D& base, float scale, float lift) {
    // Read from right to left: the ground point moves to the origin, the pose is scaled there,
    // then it moves back, raised by the lift. So y = 0.45 stays put at any scale, while at 0.92 a
    // point at y = -0.5 comes down to 0.45 - 0.95 * 0.92 = -0.424. The lift is applied outside the
    // scale, so it is a true fraction of the box even for a shrunken pose.
    return base * Transform2D::translation({0, 0.45f - lift}) * Transform2D::make({}, 0, {scale, scale}) *
           Transform2D::translation({0, -0.45f});
}

// Paints one frame of a pose with whatever transform the painter holds on entry taken as the unit
// box. Each pose method builds its own transform t on that base and returns t times the head's
// transform, which draw turns back into box units.
class PoseDrawer {
public:
    PoseDrawer(eng::Painter& p, const BunArt& art, bool lop) : p_(p), r_(p, art, lop), lop_(lop) {}

    // Draws one frame; returns the head's transform in the box's units.
    Transform2D draw(DrawnPose pose, const Look& l) {
        // Taken before any pose changes the painter: it is both the base of the drawing and what
        // is undone at the end.
        const Transform2D base = p_.transform();
        Transform2D head;
        switch (pose) {
            case DrawnPose::SIT: head = sit(base, l, Eyes::OPEN); break;
            // Both loaves share one drawing; they differ in the eyes used when the Look sets none,
            // and in how far the ears droop.
            case DrawnPose::LOAF: head = loaf(base, l, Eyes::CLOSED, 0.75f); break;
            case DrawnPose::LOAF_AWAKE: head = loaf(base, l, Eyes::OPEN, 0.3f); break;
            case DrawnPose::FLOP: head = flop(base, l); break;
            case DrawnPose::SPLOOT: head = sploot(base, l); break;
            case DrawnPose::SLUG: head = slug(base, l); break;
            case DrawnPose::STAND: head = stand(base, l, false); break;
            case DrawnPose::PLAY: head = stand(base, l, true); break;
            case DrawnPose::BACK: head = back(base, l); break;
            case DrawnPose::PEEK: head = peek(base, l); break;
            case DrawnPose::READ: head = read(base, l); break;
            case DrawnPose::WRITE: head = write(base, l); break;
        }
        // The pose methods leave their own transform set, so the painter is handed back as it was
        // found.
        p_.set_transform(base);
        // Relative to the box, not to the painter's own scale.
        return base.affine_inverse() * head;
    }

private:
    // Combines the pose's defaults with the frame's Look. Poses with a fixed tilt overwrite the
    // rotation afterwards, so a Look's turn has no effect in them.
    Head head_for(const Look& l, Eyes eyes, Vec2 centre, float droop = 0) {
        Head h;
        h.centre = centre;
        h.eyes = l.eyes.value_or(eyes);
        h.ear_spread = l.ear_flick;
        h.ear_droop = droop;
        h.rotation = l.turn;
        return h;
    }

    // The upright ears and mane belong behind the body; the face in front of it.
    Transform2D front_head(const Transform2D& t, const Head& h, const std::function<void()>& body) {
        // The same t and h serve both passes, so ears and face line up. The transform is set again
        // after the body callback because that callback may have changed it.
        p_.set_transform(t);
        r_.head_front_behind(h);
        body();
        p_.set_transform(t);
        r_.head_front_face(h);
        return t * RabbitPainter::head_transform(h);
    }

    // Only the head's height and the body's swell follow the breath here; the feet stay on the
    // ground unless the Look has a bob.
    Transform2D sit(const Transform2D& base, const Look& l, Eyes eyes) {
        Transform2D t = grounded(base, UPRIGHT_SCALE, l.bob);
        Head h = head_for(l, eyes, {0, -0.1f - 0.012f * l.breath});
        return front_head(t, h, [&]() { r_.body_sitting(l.breath); });
    }

    Transform2D loaf(const Transform2D& base, const Look& l, Eyes eyes, float droop) {
        Transform2D t = grounded(base, 1.0f, 0);
        const float swell = 1 + 0.03f * l.breath;
        Head h = head_for(l, eyes, {0, 0.06f - 0.01f * l.breath}, droop);
        return front_head(t, h, [&]() {
            p_.set_transform(t);
            // The centre rises as the body swells, which keeps the lower edge nearly still: 0.3 +
            // 0.16 = 0.46 at rest, and 0.295 + 0.1648 = 0.4598 breathed in. The markings take the
            // same centre and radii as the fur, so they swell with it.
            const Vec2 c{0, 0.3f - 0.005f * l.breath}, rad{0.35f, 0.16f * swell};
            p_.ellipse(c, rad, r_.fur());
            r_.body_markings(c, rad);
            p_.ellipse({0, 0.36f}, {0.15f, 0.09f}, r_.chest_colour());
            for (int s : {-1, 1}) r_.paw({0.075f * float(s), 0.435f}, {0.055f, 0.028f});
        });
    }

    // Drawn at 0.8 because the tall body puts the head at y = -0.22, higher than in the other
    // poses. For play, the bob lifts the whole bun, feet included, and variant 1 raises the paws a
    // further 0.04.
    Transform2D stand(const Transform2D& base, const Look& l, bool play) {
        Transform2D t = grounded(base, 0.8f, l.bob);
        Head h = head_for(l, play ? Eyes::HAPPY : Eyes::OPEN, {0.0f, -0.22f - 0.01f * l.breath});
        h.blush = play;
        return front_head(t, h, [&]() {
            p_.set_transform(t);
            for (int s : {-1, 1}) r_.foot({0.13f * float(s), 0.43f}, {0.1f, 0.045f});
            const Vec2 c{0, 0.15f}, rad{0.2f * (1 + 0.02f * l.breath), 0.28f};
            p_.ellipse(c, rad, r_.fur());
            r_.body_markings(c, rad);
            p_.ellipse({0, 0.14f}, {0.12f, 0.18f}, r_.chest_colour());
            if (play) {
                for (int s : {-1, 1}) r_.paw({0.15f * float(s), -0.03f - 0.04f * float(l.variant)}, {0.05f, 0.055f});
            } else {
                for (int s : {-1, 1}) r_.paw({0.065f * float(s), 0.0f}, {0.048f, 0.05f});
            }
        });
    }

    // Does not go through front_head: from behind there is no face to put over the body, so the
    // head is painted last, in one piece.
    Transform2D back(const Transform2D& base, const Look& l) {
        Transform2D t = grounded(base, UPRIGHT_SCALE, 0);
        p_.set_transform(t);
        Head h = head_for(l, Eyes::OPEN, {0, -0.1f - 0.012f * l.breath});
        for (int s : {-1, 1}) r_.foot({0.2f * float(s), 0.44f}, {0.1f, 0.045f});
        const Vec2 c{0, 0.2f}, rad{0.27f, 0.25f * (1 + 0.03f * l.breath)};
        p_.ellipse(c, rad, r_.fur());
        // Markings seen from behind: the same shapes, mirrored.
        p_.set_transform(t * Transform2D::make({}, 0, {-1, 1}));
        r_.body_markings(c, rad);
        // Ends the mirroring, so that the tail, the head and the returned transform use the plain
        // pose transform.
        p_.set_transform(t);
        r_.tail({0, 0.39f}, 0.065f);
        r_.head_back(h);
        return t * RabbitPainter::head_transform(h);
    }

    Transform2D peek(const Transform2D& base, const Look& l) {
        Transform2D t = grounded(base, 1.0f, l.bob);
        Head h = head_for(l, Eyes::OPEN, {0, 0.07f - 0.01f * l.breath});
        return front_head(t, h, [&]() {
            p_.set_transform(t);
            p_.ellipse({0, 0.36f}, {0.24f, 0.12f}, r_.fur());
            for (int s : {-1, 1}) r_.paw({0.1f * float(s), 0.4f}, {0.065f, 0.045f});
        });
    }

    Transform2D read(const Transform2D& base, const Look& l) {
        Transform2D t = grounded(base, UPRIGHT_SCALE, 0);
        Head h = head_for(l, Eyes::OPEN, {0, -0.09f - 0.01f * l.breath});
        // A fixed tilt down towards the book; it replaces the Look's turn.
        h.rotation = 4;
        return front_head(t, h, [&]() {
            r_.body_sitting(l.breath);
            p_.set_transform(t);
            const Color cover = Color::rgb8(178, 82, 70), page = Color::rgb8(250, 244, 228);
            p_.rounded_rect(Rect2(-0.17f, 0.17f, 0.34f, 0.2f), 0.02f, cover);
            p_.rect(Rect2(-0.155f, 0.185f, 0.148f, 0.17f), page);
            p_.rect(Rect2(0.007f, 0.185f, 0.148f, 0.17f), page);
            const Color ink = Color::rgb8(170, 160, 150);
            for (int i = 0; i < 4; ++i) {
                float y = 0.215f + 0.035f * float(i);
                p_.line({-0.135f, y}, {-0.03f - 0.02f * float((i + l.variant) % 2), y}, ink, 0.01f);
                p_.line({0.03f, y}, {0.135f - 0.02f * float(i % 2), y}, ink, 0.01f);
            }
            for (int s : {-1, 1}) r_.paw({0.16f * float(s), 0.3f}, {0.05f, 0.045f});
        });
    }

    Transform2D write(const Transform2D& base, const Look& l) {
        Transform2D t = grounded(base, UPRIGHT_SCALE, 0);
        Head h = head_for(l, Eyes::OPEN, {0, -0.09f - 0.01f * l.breath});
        h.rotation = -5;
        return front_head(t, h, [&]() {
            r_.body_sitting(l.breath);
            p_.set_transform(t);
            p_.rect(Rect2(-0.18f, 0.3f, 0.3f, 0.13f), Color::rgb8(252, 249, 240));
            const Color ink = Color::rgb8(120, 130, 170);
            for (int i = 0; i < 3; ++i) p_.line({-0.15f, 0.33f + 0.03f * float(i)}, {0.05f, 0.33f + 0.03f * float(i)}, ink, 0.008f);
            // Moves the writing paw and both pencil strokes together. The tip goes from x = 0.08
            // to 0.11, still on the paper, whose right edge is at 0.12.
            const float dx = 0.03f * float(l.variant);
            r_.paw({0.1f + dx, 0.31f}, {0.05f, 0.045f});
            p_.line({0.08f + dx, 0.37f}, {0.17f + dx, 0.22f}, Color::rgb8(240, 190, 60), 0.022f);
            p_.line({0.08f + dx, 0.37f}, {0.095f + dx, 0.345f}, Color::rgb8(60, 50, 40), 0.022f);
            r_.paw({-0.12f, 0.33f}, {0.05f, 0.045f});
        });
    }

    // --- profiles, looking to +x --------------------------------------------------------------
    Transform2D flop(const Transform2D& base, const Look& l) {
        Transform2D t = grounded(base * Transform2D::translation({SIDE_SHIFT, 0}), 1.0f, 0);
        p_.set_transform(t);
        const float swell = 1 + 0.05f * l.breath;
        r_.tail({-0.4f, 0.24f}, 0.05f);
        // Tilts both hind feet by the same amount, so the far one goes from -12 to -26 degrees and
        // the near one from -8 to -22.
        const float kick = l.variant ? -14.0f : 0.0f;
        r_.ellipse({-0.33f, 0.35f}, {0.13f, 0.045f}, -12.0f + kick, r_.shade(r_.fur(), 0.16f));
        const Vec2 c{-0.05f, 0.3f}, rad{0.35f, 0.14f * swell};
        p_.ellipse(c, rad, r_.fur());
        r_.body_markings(c, rad);
        p_.ellipse({-0.02f, 0.37f}, {0.26f, 0.06f}, r_.chest_colour());
        r_.ellipse({-0.36f, 0.39f}, {0.13f, 0.045f}, -8.0f + kick, r_.shade(r_.fur(), 0.08f));
        r_.paw({0.17f, 0.42f}, {0.07f, 0.032f});
        Head h = head_for(l, Eyes::CLOSED, {0.25f, 0.25f}, 1.0f);
        // Rotation and scale must be set before head_side and head_transform, since both the
        // drawing and the returned head position depend on them.
        h.rotation = 24;
        h.scale = 0.92f;
        r_.head_side(h);
        return t * RabbitPainter::head_transform(h);
    }

    // A bun lying on its belly, looking ahead: the far hind foot, the tail, the body, the near
    // foot, a front paw and the head, in that order.
    struct Lying {
        // sploot and slug fill this struct by position. Most neighbours share a type, so
        // reordering or inserting a field would shift values without a compile error; change both
        // lists along with it.
        Vec2 far_foot, near_foot, tail, body, body_r, paw, paw_r, head;
        float tail_r, swell, far_dark, head_turn, head_scale, droop;
        Eyes eyes;
        bool tail_over_body;
    };
    // The shared drawing of the two belly poses; all differences between them come from d.
    Transform2D lying(const Transform2D& base, const Look& l, const Lying& d) {
        Transform2D t = grounded(base * Transform2D::translation({SIDE_SHIFT, 0}), 1.0f, 0);
        p_.set_transform(t);
        r_.ellipse(d.far_foot, {0.1f, 0.035f}, 4.0f, r_.shade(r_.fur(), d.far_dark));
        if (!d.tail_over_body) r_.tail(d.tail, d.tail_r);
        const Vec2 rad{d.body_r.x, d.body_r.y * (1 + d.swell * l.breath)};
        p_.ellipse(d.body, rad, r_.fur());
        r_.body_markings(d.body, rad);
        if (d.tail_over_body) r_.tail(d.tail, d.tail_r);
        r_.ellipse(d.near_foot, {0.1f, 0.035f}, 2.0f, r_.shade(r_.fur(), 0.08f));
        r_.paw(d.paw, d.paw_r);
        // The head rises with the breath only in a pose whose own eyes are open, so the slug's
        // chin stays on the ground. The test looks at d.eyes, not at the Look, so a blink does not
        // alter it.
        Head h = head_for(l, d.eyes, d.head - Vec2{0, d.eyes == Eyes::OPEN ? 0.008f * l.breath : 0.0f}, d.droop);
        h.rotation = d.head_turn;
        h.scale = d.head_scale;
        r_.head_side(h);
        return t * RabbitPainter::head_transform(h);
    }

    Transform2D sploot(const Transform2D& base, const Look& l) {
        return lying(base, l, {{-0.43f, 0.405f}, {-0.41f, 0.425f}, {-0.36f, 0.27f}, {-0.06f, 0.34f}, {0.34f, 0.105f},
                               {0.21f, 0.435f}, {0.07f, 0.03f}, {0.22f, 0.16f}, 0.05f, 0.05f, 0.16f, 0, 1.0f, 0.55f,
                               Eyes::OPEN, false});
    }

    // Flat as a pancake, chin on the ground.
    Transform2D slug(const Transform2D& base, const Look& l) {
        return lying(base, l, {{-0.44f, 0.42f}, {-0.44f, 0.43f}, {-0.38f, 0.31f}, {-0.05f, 0.37f}, {0.36f, 0.085f},
                               {0.22f, 0.44f}, {0.075f, 0.025f}, {0.25f, 0.28f}, 0.045f, 0.06f, 0.14f, 10, 0.92f, 1.0f,
                               Eyes::HALF, true});
    }

    // Held by reference, so the painter must outlive the drawer. r_ paints through the same
    // painter, which is why a transform set on p_ also places the parts drawn by r_.
    eng::Painter& p_;
    RabbitPainter r_;
    bool lop_;
};

// Each timeline pair is an index into frames and the seconds it is shown; an index may appear
// several times, but must be below the number of frames.
struct PoseRecipe {
    bool side = false;
    std::vector<Look> frames;
    std::vector<std::pair<int, double>> timeline;
};

// Frames and loop of each pose: rest, breathing in, and the pose's own small moves.
PoseRecipe recipe(DrawnPose pose) {
    Look rest, breathe, blink, flick;
    breathe.breath = 1;
    blink.eyes = Eyes::CLOSED;
    // Breathed in, because the flick plays between two breathed-in steps; otherwise the body would
    // sink for a moment as the ears move.
    flick.ear_flick = 14;
    flick.breath = 1;
    // Uses indices 0 to 3, so a pose with this loop must list rest, breathe, blink and flick in
    // that order. One round lasts 6.27 seconds, of which the blink takes 0.12.
    const std::vector<std::pair<int, double>> idle = {{0, 0.9}, {1, 0.9}, {0, 0.9}, {1, 0.9}, {2, 0.12}, {0, 0.7},
                                                      {1, 0.9}, {3, 0.35}, {1, 0.6}};
    switch (pose) {
        case DrawnPose::LOAF: return {false, {rest, breathe}, {{0, 1.3}, {1, 1.3}}};
        case DrawnPose::FLOP: {
            // Starts from breathe since the kick is shown between two breathed-in steps, so only
            // the feet move.
            Look kick = breathe;
            kick.variant = 1;
            return {true, {rest, breathe, kick}, {{0, 1.3}, {1, 1.3}, {0, 1.3}, {1, 0.9}, {2, 0.25}, {1, 0.8}}};
        }
        case DrawnPose::SLUG: {
            Look doze = rest;
            doze.eyes = Eyes::CLOSED;
            return {true, {rest, breathe, doze}, {{0, 1.1}, {1, 1.1}, {2, 1.6}, {1, 1.1}}};
        }
        case DrawnPose::SPLOOT: return {true, {rest, breathe, blink, flick}, idle};
        case DrawnPose::STAND: {
            // The left turn comes between two rest steps and the right turn leads into breathe, so
            // each copies the body of its neighbours and only the head appears to move.
            Look left = rest, right = breathe;
            left.turn = -9;
            right.turn = 9;
            return {false, {rest, breathe, left, right}, {{0, 0.8}, {2, 1.0}, {0, 0.5}, {3, 1.0}, {1, 0.7}}};
        }
        case DrawnPose::PLAY: {
            // A hop of 0.72 seconds: on the ground, up 0.05, up 0.09, and down again through the
            // same middle frame. With a 200-pixel frame the top of the hop is 18 pixels.
            Look up = rest, high = rest;
            up.bob = 0.05f;
            up.variant = 1;
            high.bob = 0.09f;
            high.variant = 1;
            return {false, {rest, up, high}, {{0, 0.32}, {1, 0.1}, {2, 0.2}, {1, 0.1}}};
        }
        case DrawnPose::READ: {
            // The changed page also serves as the second breath in, as the step before it is rest.
            Look page = breathe;
            page.variant = 1;
            return {false, {rest, breathe, page}, {{0, 1.0}, {1, 1.0}, {0, 1.0}, {2, 1.2}}};
        }
        case DrawnPose::WRITE: {
            Look pen = rest;
            pen.variant = 1;
            return {false, {rest, pen}, {{0, 0.35}, {1, 0.35}, {0, 0.35}, {1, 0.7}}};
        }
        // Covers sit, the awake loaf, back and peek. The cases above write their side flag out by
        // hand, so it has to agree with is_side_view.
        default: return {BunPoseArt::is_side_view(pose), {rest, breathe, blink, flick}, idle};
    }
}

}  // namespace

// One round of the timeline; 0 when it is empty.
double PoseFrames::loop_seconds() const {
    double t = 0;
    for (auto& [f, s] : timeline) t += s;
    return t;
}

int PoseFrames::frame_at(double t) const {
    if (timeline.empty()) return 0;
    double loop = loop_seconds();
    // A loop without length cannot be wrapped: fmod by zero gives NaN.
    if (loop <= 0) return timeline.front().first;
    t = std::fmod(t, loop);
    if (t < 0) t += loop;
    for (auto& [f, s] : timeline) {
        if (t < s) return f;
        t -= s;
    }
    // Reached when rounding leaves t at or just past the end of the last step.
    return timeline.back().first;
}

// The one table behind both parse and name, so a new pose needs an entry here to be found by
// either. It is built on the first call and lives until the program ends, so the returned
// reference and names stay valid.
const std::vector<std::pair<const char*, DrawnPose>>& BunPoseArt::names() {
    static const std::vector<std::pair<const char*, DrawnPose>> n = {
        {"sit", DrawnPose::SIT},     {"loaf", DrawnPose::LOAF},   {"loaf_awake", DrawnPose::LOAF_AWAKE},
        {"flop", DrawnPose::FLOP},   {"sploot", DrawnPose::SPLOOT}, {"slug", DrawnPose::SLUG},
        {"stand", DrawnPose::STAND}, {"play", DrawnPose::PLAY},   {"back", DrawnPose::BACK},
        {"peek", DrawnPose::PEEK},   {"read", DrawnPose::READ},   {"write", DrawnPose::WRITE},
    };
    return n;
}

// The match is exact, including case. On false, *out is left untouched, so a caller can set its
// default beforehand; out must not be null.
bool BunPoseArt::parse(const std::string& name, DrawnPose* out) {
    for (auto& [n, p] : names()) {
        if (name != n) continue;
        *out = p;
        return true;
    }
    return false;
}

const char* BunPoseArt::name(DrawnPose pose) {
    for (auto& [n, p] : names())
        if (p == pose) return n;
    // A pose without a table entry is reported as the sitting one.
    return "sit";
}

bool BunPoseArt::is_side_view(DrawnPose pose) {
    return pose == DrawnPose::FLOP || pose == DrawnPose::SPLOOT || pose == DrawnPose::SLUG;
}

PoseFrames BunPoseArt::render(const BunArt& art, bool lop, DrawnPose pose, int size) {
    PoseFrames out;
    out.pose = pose;
    out.size = size;
    PoseRecipe r = recipe(pose);
    out.side_view = r.side;
    out.timeline = r.timeline;
    eng::PictureCanvas canvas(size, size, 2);
    // The result then has its pose, size and timeline but no frames, so a caller must check frames
    // before using an index from frame_at.
    if (!canvas.ok()) return out;
    // The unit box onto the frame: centred, one box to the frame's side.
    const Transform2D box = Transform2D::make({float(size) * 0.5f, float(size) * 0.5f}, 0, {float(size), float(size)});
    for (const Look& l : r.frames) {
        eng::Painter& p = canvas.begin();
        // The box goes on top of the transform the canvas starts with rather than replacing it. At
        // size 200 the ground point (0, 0.45) lands at (100, 190).
        p.set_transform(p.transform() * box);
        PoseDrawer d(p, art, lop);
        PoseFrame f;
        // This call also does the painting, so it has to come before finish takes the picture.
        // Multiplying by box turns the head's place from box units into frame pixels.
        f.head = box * d.draw(pose, l);
        f.image = canvas.finish();
        // Pictures are added in recipe order, which is what the timeline's indices count on.
        out.frames.push_back(std::move(f));
    }
    return out;
}

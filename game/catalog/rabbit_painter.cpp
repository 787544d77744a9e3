/*
 * Builds a rabbit from overlapping filled shapes, so the order of calls decides what covers what:
 * upright ears and mane first, then the body, the face, and lop ears on top. Colours come from the
 * BunArt, whose pattern also picks the markings. The head pieces multiply head_transform onto the
 * painter's current transform and restore it afterwards, so they can be used inside a caller's own
 * transform. The painter and the art are held by reference and must outlive the RabbitPainter.
 */
#include "game/catalog/rabbit_painter.h"

#include <cmath>
#include <vector>

#include "engine/render/painter.h"
#include "game/catalog/catalog_art.h"

using eng::Color;
using eng::Rect2;
using eng::Transform2D;
using eng::Vec2;

namespace {

Color mix(Color a, Color b, float t) {
    return Color(eng::lerp(a.r, b.r, t), eng::lerp(a.g, b.g, t), eng::lerp(a.b, b.b, t), eng::lerp(a.a, b.a, t));
}
// The dark target takes the alpha of `c`, so the blend shifts only red, green and blue and a
// translucent colour stays as translucent. lighter() does the same towards white.
Color darker(Color c, float by) { return mix(c, Color(0.18f, 0.12f, 0.1f, c.a), by); }
Color lighter(Color c, float by) { return mix(c, Color(1, 1, 1, c.a), by); }

// Restores the painter's transform when a piece ends.
struct KeepTransform {
    eng::Painter& p;
    // The transform on entry. Pieces also use it as the base they multiply their own transform
    // onto, so it must be captured before set_transform.
    Transform2D t;
    explicit KeepTransform(eng::Painter& painter) : p(painter), t(painter.transform()) {}
    ~KeepTransform() { p.set_transform(t); }
};

}  // namespace

Color RabbitPainter::shade(Color c, float by) const { return darker(c, by); }
Color RabbitPainter::light(Color c, float by) const { return lighter(c, by); }

Color RabbitPainter::ear_colour() const {
    switch (a_.pattern) {
        case BunArt::Pattern::SPOTS:
        case BunArt::Pattern::POINTS: return a_.marking;
        default: return a_.fur;
    }
}

// A solid coat has no markings to set the chest off, so it gets a blend 60% of the way from fur to
// belly; the other patterns use the belly colour as it is.
Color RabbitPainter::chest_colour() const {
    return a_.pattern == BunArt::Pattern::SOLID ? mix(a_.fur, a_.belly, 0.6f) : a_.belly;
}

Color RabbitPainter::paw_colour() const {
    if (a_.pattern == BunArt::Pattern::POINTS) return a_.marking;
    if (a_.pattern == BunArt::Pattern::DUTCH) return a_.belly;
    return lighter(a_.fur, 0.25f);
}

// A tilted ellipse is approximated by a 28-corner polygon, turned about its own centre because
// each corner is rotated before `c` is added. The loop ends one step short of a full turn, so the
// first corner is not repeated.
void RabbitPainter::ellipse(Vec2 c, Vec2 r, float degrees, Color col) {
    if (degrees == 0) {
        p_.ellipse(c, r, col);
        return;
    }
    std::vector<Vec2> pts;
    const float a = eng::deg_to_rad(degrees);
    const int n = 28;
    for (int i = 0; i < n; ++i) {
        float t = 2 * eng::PI * float(i) / float(n);
        pts.push_back(c + Vec2{std::cos(t) * r.x, std::sin(t) * r.y}.rotated(a));
    }
    p_.polygon(pts, col);
}

// Read from right to left: the head's centre (0, -0.1) moves to the origin, is scaled and turned
// there, then goes to h.centre. Rotation and scale therefore pivot on the head's centre, and a
// default Head gives the identity.
Transform2D RabbitPainter::head_transform(const Head& h) {
    return Transform2D::translation(h.centre) * Transform2D::make({}, eng::deg_to_rad(h.rotation), {h.scale, h.scale}) *
           Transform2D::translation({0, 0.1f});
}

// --- ears and mane ------------------------------------------------------------------------------

void RabbitPainter::ears_upright(const Head& h, bool back_view) {
    // Drooping also shortens the ear: a droop of 1 leaves 0.55 of the length.
    const float length = 1.0f - 0.45f * h.ear_droop;
    for (int s : {-1, 1}) {
        const Vec2 base{0.075f * s, -0.23f};
        // `s` mirrors the lean, so a positive spread moves both ears outwards. With no spread and
        // a droop of 1 the right ear turns by 55 degrees, and the fixed 9 below brings its angle
        // to 64.
        const float turn = (h.ear_spread + h.ear_droop * 55.0f) * float(s);
        // The ear swings about its base: the offset from base to centre is rotated, not just the
        // ellipse, which keeps the root on the head.
        const Vec2 c = base + Vec2{0.02f * s, -0.14f * length}.rotated(eng::deg_to_rad(turn));
        const float angle = 9.0f * float(s) + turn;
        ellipse(c, {0.068f, 0.175f * length}, angle, back_view ? darker(ear_colour(), 0.06f) : ear_colour());
        // The inner ear is seen only from the front. Its small shift is rotated by the ear's
        // angle, so it slides along the ear towards the base at any lean.
        if (!back_view)
            ellipse(c + Vec2{0, 0.015f}.rotated(eng::deg_to_rad(angle)), {0.036f, 0.125f * length}, angle, a_.inner_ear);
    }
}

// Takes no Head because lop ears hang at a fixed angle. They overlap the sides of the head, so
// callers paint them after it.
void RabbitPainter::ears_lop(bool back_view) {
    for (int s : {-1, 1}) {
        Vec2 c{0.215f * s, -0.07f};
        ellipse(c, {0.07f, 0.165f}, -14.0f * float(s), darker(ear_colour(), 0.08f));
        if (!back_view)
            ellipse(c + Vec2{-0.012f * float(s), 0.02f}, {0.03f, 0.11f}, -14.0f * float(s), mix(ear_colour(), a_.inner_ear, 0.35f));
    }
}

void RabbitPainter::mane() {
    Color tuft = lighter(a_.fur, 0.15f);
    // Twelve tufts, 30 degrees apart, on an ellipse close to the head's outline. The head painted
    // afterwards covers their inner halves and leaves a fringe.
    for (int i = 0; i < 12; ++i) {
        float t = 2 * eng::PI * float(i) / 12.0f;
        p_.circle(Vec2{0, -0.1f} + Vec2{std::cos(t) * 0.215f, std::sin(t) * 0.19f}, 0.075f, tuft);
    }
}

// --- the head --------------------------------------------------------------------------------------

void RabbitPainter::eyes(Eyes e, bool patch_lids) {
    const float y = -0.125f;
    for (int s : {-1, 1}) {
        Vec2 c{0.09f * float(s), y};
        // HAPPY and CLOSED are two strokes each and `continue` the loop over the sides, skipping
        // the round eye below. As y points down, the HAPPY strokes peak in the middle and the
        // CLOSED ones dip.
        switch (e) {
            case Eyes::HAPPY:
                p_.line(c + Vec2{-0.03f, 0.012f}, c + Vec2{0, -0.014f}, a_.eyes, 0.014f);
                p_.line(c + Vec2{0, -0.014f}, c + Vec2{0.03f, 0.012f}, a_.eyes, 0.014f);
                continue;
            case Eyes::CLOSED:
                p_.line(c + Vec2{-0.03f, -0.004f}, c + Vec2{0, 0.01f}, a_.eyes, 0.013f);
                p_.line(c + Vec2{0, 0.01f}, c + Vec2{0.03f, -0.004f}, a_.eyes, 0.013f);
                continue;
            default: break;
        }
        p_.circle(c, 0.033f, a_.eyes);
        p_.circle(c + Vec2{0.011f, -0.013f}, 0.011f, Color::white());
        // The lid is a rectangle painted over the upper part of the finished eye, so it has to
        // come after the pupil and its highlight.
        if (e == Eyes::HALF) {
            p_.rect(Rect2(c + Vec2{-0.04f, -0.045f}, {0.08f, 0.038f}), a_.fur);
            p_.line(c + Vec2{-0.034f, -0.007f}, c + Vec2{0.034f, -0.007f}, darker(a_.fur, 0.45f), 0.01f);
        }
        if (e == Eyes::WORRIED) {
            // Drooping lids and worried brows.
            Color lid = a_.pattern == BunArt::Pattern::SPOTS ? a_.marking : a_.fur;
            // The lid has to match what lies around the eye. With PATCH only the eye at +x sits on
            // the marking, so only that lid changes colour.
            if (patch_lids && s > 0) lid = a_.marking;
            p_.rect(Rect2(c + Vec2{-0.04f, -0.045f}, {0.08f, 0.04f}), lid);
            p_.line(c + Vec2{-0.03f * float(s), -0.06f}, c + Vec2{0.03f * float(s), -0.075f}, darker(a_.fur, 0.5f), 0.012f);
        }
    }
    // Outside the loop, so there is a single pale blue drop, at one side of the head.
    if (e == Eyes::WORRIED) p_.ellipse({0.19f, -0.2f}, {0.018f, 0.03f}, Color::rgb8(150, 205, 245));
}

void RabbitPainter::face(BunPose /*pose*/, Eyes e, bool blush) {
    const Color fur = a_.fur;
    const Vec2 hc{0, -0.1f};
    p_.ellipse(hc, {0.22f, 0.19f}, fur);
    // Markings go on before the muzzle and the eyes, which must stay visible on top of them.
    switch (a_.pattern) {
        case BunArt::Pattern::DUTCH:
            p_.polygon({{-0.018f, -0.285f}, {0.018f, -0.285f}, {0.075f, -0.02f}, {-0.075f, -0.02f}}, a_.belly);
            break;
        case BunArt::Pattern::SPOTS:
            for (int s : {-1, 1}) p_.circle({0.09f * float(s), -0.12f}, 0.05f, a_.marking);
            for (int s : {-1, 1}) ellipse({0.035f * float(s), -0.05f}, {0.04f, 0.028f}, 25.0f * float(s), a_.marking);
            break;
        case BunArt::Pattern::PATCH: p_.ellipse({0.095f, -0.13f}, {0.07f, 0.062f}, a_.marking); break;
        default: break;
    }
    // Muzzle.
    Color muzzle = a_.pattern == BunArt::Pattern::POINTS ? a_.marking : lighter(mix(fur, a_.belly, 0.7f), 0.1f);
    for (int s : {-1, 1}) p_.circle({0.038f * float(s), -0.025f}, 0.048f, muzzle);
    eyes(e, a_.pattern == BunArt::Pattern::PATCH);
    // Nose and mouth.
    Color nose = darker(a_.inner_ear, 0.12f);
    p_.polygon({{-0.022f, -0.064f}, {0.022f, -0.064f}, {0, -0.04f}}, nose);
    Color line = darker(fur, 0.55f);
    p_.line({0, -0.04f}, {0, -0.018f}, line, 0.008f);
    p_.line({0, -0.018f}, {-0.02f, -0.006f}, line, 0.008f);
    p_.line({0, -0.018f}, {0.02f, -0.006f}, line, 0.008f);
    if (blush)
        for (int s : {-1, 1}) p_.ellipse({0.14f * float(s), -0.04f}, {0.042f, 0.026f}, a_.inner_ear.with_alpha(0.7f));
}

void RabbitPainter::head_front(const Head& h) {
    head_front_behind(h);
    head_front_face(h);
}

// Ears and mane only; a body painted after this and before head_front_face covers their lower
// parts while the face still lies over the body.
void RabbitPainter::head_front_behind(const Head& h) {
    KeepTransform keep(p_);
    p_.set_transform(keep.t * head_transform(h));
    if (!lop_) ears_upright(h, false);
    if (a_.fluffy) mane();
}

void RabbitPainter::head_front_face(const Head& h) {
    KeepTransform keep(p_);
    p_.set_transform(keep.t * head_transform(h));
    face(BunPose::BODY, h.eyes, h.blush);
    if (lop_) ears_lop(false);
}

void RabbitPainter::head_back(const Head& h) {
    KeepTransform keep(p_);
    p_.set_transform(keep.t * head_transform(h));
    if (!lop_) ears_upright(h, true);
    if (a_.fluffy) mane();
    p_.ellipse({0, -0.1f}, {0.22f, 0.19f}, a_.fur);
    // Seen from behind, left and right swap, so the patch that face() puts at x = 0.095 is at
    // -0.095 here.
    if (a_.pattern == BunArt::Pattern::PATCH) p_.ellipse({-0.095f, -0.13f}, {0.07f, 0.062f}, a_.marking);
    if (a_.pattern == BunArt::Pattern::SPOTS) p_.ellipse({0, -0.2f}, {0.09f, 0.06f}, a_.marking);
    // A little ruff where the head meets the back.
    p_.ellipse({0, 0.04f}, {0.14f, 0.05f}, darker(a_.fur, 0.06f));
    if (lop_) ears_lop(true);
}

void RabbitPainter::head_side(const Head& h) {
    KeepTransform keep(p_);
    p_.set_transform(keep.t * head_transform(h));
    const Color fur = a_.fur;
    const float droop = h.ear_droop;
    // Laid-back ears shorten less in profile than from the front: a droop of 1 leaves 0.75 of the
    // length.
    const float length = 1.0f - 0.25f * droop;
    if (!lop_) {
        // The far ear, then the near one, leaning back as they droop.
        for (int k = 0; k < 2; ++k) {
            const Vec2 base = k == 0 ? Vec2{-0.07f, -0.22f} : Vec2{-0.02f, -0.22f};
            // Negative angles lean towards -x, the back of a head that looks to +x. A full droop
            // with no spread takes the near ear from -14 to -72 degrees and the far one from -28
            // to -86.
            const float angle = (k == 0 ? -28.0f : -14.0f) - droop * 58.0f + h.ear_spread * 0.5f;
            const Vec2 c = base + Vec2{0, -0.15f * length}.rotated(eng::deg_to_rad(angle));
            ellipse(c, {0.058f, 0.17f * length}, angle, k == 0 ? darker(ear_colour(), 0.14f) : ear_colour());
            if (k == 1) ellipse(c + Vec2{0.012f, 0.01f}, {0.03f, 0.12f * length}, angle, a_.inner_ear);
        }
    }
    if (a_.fluffy) {
        Color tuft = lighter(fur, 0.15f);
        for (int i = 0; i < 9; ++i) {
            // Nine tufts run from 81 to 279 degrees, from under the chin round the back to the
            // crown, which leaves the face free.
            float t = eng::PI * 0.45f + eng::PI * 1.1f * float(i) / 8.0f;
            p_.circle(Vec2{-0.02f, -0.1f} + Vec2{std::cos(t) * 0.19f, std::sin(t) * 0.17f}, 0.07f, tuft);
        }
    }
    p_.ellipse({0, -0.1f}, {0.2f, 0.17f}, fur);
    Color muzzle = a_.pattern == BunArt::Pattern::POINTS ? a_.marking : lighter(mix(fur, a_.belly, 0.7f), 0.1f);
    switch (a_.pattern) {
        case BunArt::Pattern::DUTCH:
            p_.polygon({{0.1f, -0.27f}, {0.15f, -0.26f}, {0.2f, -0.04f}, {0.08f, -0.02f}}, a_.belly);
            break;
        case BunArt::Pattern::SPOTS: p_.circle({0.065f, -0.135f}, 0.055f, a_.marking); break;
        case BunArt::Pattern::PATCH: p_.ellipse({-0.06f, -0.14f}, {0.08f, 0.07f}, a_.marking); break;
        default: break;
    }
    p_.ellipse({0.14f, -0.045f}, {0.085f, 0.07f}, muzzle);
    // The eye.
    const Vec2 e{0.07f, -0.14f};
    // The profile has fewer looks than the front: CLOSED and HAPPY share one pair of strokes, and
    // WORRIED is drawn like OPEN.
    switch (h.eyes) {
        case Eyes::CLOSED:
        case Eyes::HAPPY:
            p_.line(e + Vec2{-0.028f, 0.0f}, e + Vec2{0, 0.012f}, a_.eyes, 0.013f);
            p_.line(e + Vec2{0, 0.012f}, e + Vec2{0.026f, -0.002f}, a_.eyes, 0.013f);
            break;
        default:
            p_.circle(e, 0.03f, a_.eyes);
            p_.circle(e + Vec2{0.01f, -0.012f}, 0.01f, Color::white());
            if (h.eyes == Eyes::HALF) {
                p_.rect(Rect2(e + Vec2{-0.036f, -0.04f}, {0.072f, 0.034f}), fur);
                p_.line(e + Vec2{-0.03f, -0.006f}, e + Vec2{0.03f, -0.006f}, darker(fur, 0.45f), 0.01f);
            }
            break;
    }
    // Nose and mouth.
    p_.polygon({{0.2f, -0.085f}, {0.228f, -0.075f}, {0.212f, -0.055f}}, darker(a_.inner_ear, 0.12f));
    p_.line({0.212f, -0.055f}, {0.2f, -0.03f}, darker(fur, 0.55f), 0.008f);
    if (h.blush) p_.ellipse({0.09f, -0.05f}, {0.04f, 0.025f}, a_.inner_ear.with_alpha(0.7f));
    // Only the near lop ear is drawn, last, because it hangs over the cheek.
    if (lop_) {
        ellipse({-0.05f, -0.02f}, {0.065f, 0.16f}, 14.0f, darker(ear_colour(), 0.08f));
        ellipse({-0.045f, 0.0f}, {0.028f, 0.1f}, 14.0f, mix(ear_colour(), a_.inner_ear, 0.35f));
    }
}

// --- bodies ------------------------------------------------------------------------------------------

void RabbitPainter::body_markings(Vec2 c, Vec2 r) {
    // Offsets and sizes are fractions of the radii, so the markings fit a body of any size: with
    // r.x = 0.2 the spot at 0.62 sits 0.124 right of the centre. Patterns without a case add
    // nothing.
    switch (a_.pattern) {
        case BunArt::Pattern::DUTCH: p_.ellipse(c + Vec2{0, -r.y * 0.28f}, {r.x * 0.94f, r.y * 0.5f}, a_.belly); break;
        case BunArt::Pattern::SPOTS:
            p_.circle(c + Vec2{-r.x * 0.55f, -r.y * 0.3f}, r.x * 0.17f, a_.marking);
            p_.circle(c + Vec2{r.x * 0.62f, 0}, r.x * 0.2f, a_.marking);
            p_.circle(c + Vec2{-r.x * 0.45f, r.y * 0.4f}, r.x * 0.15f, a_.marking);
            p_.circle(c + Vec2{r.x * 0.35f, r.y * 0.55f}, r.x * 0.13f, a_.marking);
            break;
        case BunArt::Pattern::PATCH: p_.ellipse(c + Vec2{r.x * 0.48f, r.y * 0.15f}, {r.x * 0.4f, r.y * 0.48f}, a_.marking); break;
        default: break;
    }
}

void RabbitPainter::paw(Vec2 c, Vec2 r) { p_.ellipse(c, r, paw_colour()); }

void RabbitPainter::foot(Vec2 c, Vec2 r) { p_.ellipse(c, r, darker(a_.fur, 0.1f)); }

void RabbitPainter::tail(Vec2 c, float radius) {
    p_.circle(c, radius, lighter(a_.pattern == BunArt::Pattern::POINTS ? a_.marking : a_.belly, 0.1f));
}

void RabbitPainter::body_sitting(float breath) {
    const Color fur = a_.fur;
    // Full breath gives a swell of 1.035, so the body grows 3.5% in height but only 1.5% in width.
    const float swell = 1.0f + 0.035f * breath;
    // Back feet, body, chest, front paws.
    for (int s : {-1, 1}) foot({0.19f * float(s), 0.43f}, {0.105f, 0.05f});
    // The centre rises by as much as the vertical radius grows, so the body's bottom stays on the
    // ground: 0.2 + 0.25 at rest and 0.19125 + 0.25875 at full breath both give 0.45.
    const Vec2 bc{0, 0.2f + 0.25f * (1 - swell)};
    const Vec2 br{0.27f * (1 + 0.015f * breath), 0.25f * swell};
    p_.ellipse(bc, br, fur);
    switch (a_.pattern) {
        case BunArt::Pattern::DUTCH: p_.ellipse({0, 0.13f}, {0.255f, 0.13f}, a_.belly); break;
        case BunArt::Pattern::SPOTS:
            p_.circle({-0.15f, 0.12f}, 0.045f, a_.marking);
            p_.circle({0.17f, 0.2f}, 0.055f, a_.marking);
            p_.circle({-0.12f, 0.3f}, 0.04f, a_.marking);
            p_.circle({0.1f, 0.34f}, 0.035f, a_.marking);
            break;
        case BunArt::Pattern::PATCH: p_.ellipse({0.13f, 0.24f}, {0.11f, 0.12f}, a_.marking); break;
        default: break;
    }
    // DUTCH already has its belly-coloured band across the chest. The front paws come last, in
    // front of chest and body.
    if (a_.pattern != BunArt::Pattern::DUTCH) p_.ellipse({0, 0.25f}, {0.145f, 0.15f}, chest_colour());
    for (int s : {-1, 1}) paw({0.085f * float(s), 0.415f}, {0.06f, 0.045f});
}

// --- portraits -------------------------------------------------------------------------------------

void RabbitPainter::portrait(BunPose pose) {
    const bool head_only = pose == BunPose::HEAD || pose == BunPose::HEAD_ALT;
    KeepTransform keep(p_);
    if (head_only) {
        // Zoom onto the head and ears so they fill the box (upright ears reach higher).
        float zoom = lop_ ? 1.75f : 1.45f;
        float lift = lop_ ? 0.1f : 0.23f;
        // Points are lifted first and then zoomed. For upright ears the tips at -0.55 land at 1.45
        // * (-0.55 + 0.23) = -0.464 and the chin at 0.09 lands at 0.464, so the head just fits the
        // box. For lop ears the lift of 0.1 centres the head.
        p_.set_transform(keep.t * Transform2D::make({}, 0, {zoom, zoom}) * Transform2D::translation({0, lift}));
    }
    // A pale disc behind the whole figure, so it is painted before any part of the rabbit.
    if (pose == BunPose::SPECIAL) p_.circle({0, 0.02f}, 0.48f, lighter(a_.inner_ear, 0.55f));
    Head h;
    h.eyes = pose == BunPose::HAPPY ? Eyes::HAPPY : pose == BunPose::HEAD_ALT ? Eyes::WORRIED : Eyes::OPEN;
    h.blush = pose == BunPose::HAPPY || pose == BunPose::SPECIAL;
    // The parts are called without head_transform, which would be the identity for this Head: its
    // centre, rotation and scale keep their defaults.
    if (!lop_) ears_upright(h, false);
    if (a_.fluffy) mane();
    if (!head_only) body_sitting(0);
    face(pose, h.eyes, h.blush);
    if (lop_) ears_lop(false);
    draw_accessory(p_, a_);
}

void RabbitPainter::draw_accessory(eng::Painter& p, const BunArt& art) {
    if (art.accessory.empty()) return;
    // Builds on the transform in force, so inside portrait() the accessory follows the head's
    // zoom. A layer point at (0, -0.5) lands at (0, -0.37) in head units.
    KeepTransform keep(p);
    // The head's own unit box: centred on the head, half a box wide.
    p.set_transform(keep.t * Transform2D::make({0, -0.12f}, 0, {0.5f, 0.5f}));
    CatalogArt::draw_layers(p, art.accessory);
}

#include "game/catalog/catalog_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/painter.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/item_resource.h"

namespace {

using eng::Color;
using eng::Painter;
using eng::Rect2;
using eng::Transform2D;
using eng::Vec2;

// Emoji are rendered once at this size and scaled; one cached line per emoji.
constexpr int EMOJI_RENDER_SIZE = 96;

// Restores the painter's transform and modulate when a drawing step ends.
struct PainterState {
    Painter& p;
    Transform2D transform;
    Color modulate;
    explicit PainterState(Painter& painter) : p(painter), transform(painter.transform()), modulate(painter.modulate()) {}
    ~PainterState() {
        p.set_transform(transform);
        p.set_modulate(modulate);
    }
};

// The transform that maps the unit box (-0.5..0.5 on both axes) onto the square that fits in
// `box`, centred.
Transform2D unit_box(const Transform2D& base, const Rect2& box, bool flip_h) {
    float side = std::min(box.size.x, box.size.y);
    Vec2 c = box.center();
    return base * Transform2D::make(c, 0, {flip_h ? -side : side, side});
}

Transform2D about(const Transform2D& base, Vec2 centre, float degrees) {
    return base * Transform2D::translation(centre) * Transform2D::make({}, eng::deg_to_rad(degrees), {1, 1}) *
           Transform2D::translation(-centre);
}

void draw_layers(Painter& p, const ItemArt& art) {
    const Transform2D base = p.transform();
    for (const ArtLayer& l : art.layers) {
        switch (l.kind) {
            case ArtLayer::Kind::EMOJI: {
                p.set_transform(l.rotation != 0 ? about(base, l.offset, l.rotation) : base);
                CatalogArt::draw_emoji(p, l.emoji, Rect2(l.offset - l.size * 0.5f, l.size), l.color, l.flip_h);
                p.set_transform(base);
                break;
            }
            case ArtLayer::Kind::RECT: p.rect(Rect2(l.offset, l.size), l.color); break;
            case ArtLayer::Kind::ROUNDED_RECT: p.rounded_rect(Rect2(l.offset, l.size), l.radius, l.color); break;
            case ArtLayer::Kind::ELLIPSE: p.ellipse(l.offset, l.size, l.color); break;
            case ArtLayer::Kind::POLYGON: p.polygon(l.points, l.color); break;
            case ArtLayer::Kind::LINE:
                for (std::size_t i = 1; i < l.points.size(); ++i) p.line(l.points[i - 1], l.points[i], l.color, l.radius);
                break;
        }
    }
}

// --- the rabbit ------------------------------------------------------------------------------

Color mix(Color a, Color b, float t) { return Color(eng::lerp(a.r, b.r, t), eng::lerp(a.g, b.g, t), eng::lerp(a.b, b.b, t), eng::lerp(a.a, b.a, t)); }
Color darker(Color c, float by) { return mix(c, Color(0.18f, 0.12f, 0.1f, c.a), by); }
Color lighter(Color c, float by) { return mix(c, Color(1, 1, 1, c.a), by); }

// An ellipse turned by `degrees` about its centre, as a polygon.
void tilted_ellipse(Painter& p, Vec2 c, Vec2 r, float degrees, Color col) {
    std::vector<Vec2> pts;
    const float a = eng::deg_to_rad(degrees);
    const int n = 28;
    for (int i = 0; i < n; ++i) {
        float t = 2 * eng::PI * float(i) / float(n);
        pts.push_back(c + Vec2{std::cos(t) * r.x, std::sin(t) * r.y}.rotated(a));
    }
    p.polygon(pts, col);
}

class RabbitPainter {
public:
    RabbitPainter(Painter& p, const Bun_Resource& bun) : p_(p), bun_(bun), a_(bun.art) {}

    void draw(BunPose pose) {
        const bool head_only = pose == BunPose::HEAD || pose == BunPose::HEAD_ALT;
        const Transform2D base = p_.transform();
        if (head_only) {
            // Zoom onto the head and ears so they fill the box (upright ears reach higher).
            float zoom = bun_.is_lop ? 1.75f : 1.45f;
            float lift = bun_.is_lop ? 0.1f : 0.23f;
            p_.set_transform(base * Transform2D::make({}, 0, {zoom, zoom}) * Transform2D::translation({0, lift}));
        }
        if (pose == BunPose::SPECIAL) p_.circle({0, 0.02f}, 0.48f, lighter(a_.inner_ear, 0.55f));
        if (!bun_.is_lop) ears_upright();
        if (a_.fluffy) mane();
        if (!head_only) body();
        head(pose);
        if (bun_.is_lop) ears_lop();
        accessory();
        p_.set_transform(base);
    }

private:
    Color ear_colour() const {
        switch (a_.pattern) {
            case BunArt::Pattern::SPOTS:
            case BunArt::Pattern::POINTS: return a_.marking;
            default: return a_.fur;
        }
    }

    void ears_upright() {
        for (int s : {-1, 1}) {
            Vec2 c{0.095f * s, -0.37f};
            tilted_ellipse(p_, c, {0.068f, 0.175f}, 9.0f * s, ear_colour());
            tilted_ellipse(p_, c + Vec2{0, 0.015f}, {0.036f, 0.125f}, 9.0f * s, a_.inner_ear);
        }
    }

    void ears_lop() {
        for (int s : {-1, 1}) {
            Vec2 c{0.215f * s, -0.07f};
            tilted_ellipse(p_, c, {0.07f, 0.165f}, -14.0f * s, darker(ear_colour(), 0.08f));
            tilted_ellipse(p_, c + Vec2{-0.012f * s, 0.02f}, {0.03f, 0.11f}, -14.0f * s,
                           mix(ear_colour(), a_.inner_ear, 0.35f));
        }
    }

    void mane() {
        Color tuft = lighter(a_.fur, 0.15f);
        for (int i = 0; i < 12; ++i) {
            float t = 2 * eng::PI * float(i) / 12.0f;
            p_.circle(Vec2{0, -0.1f} + Vec2{std::cos(t) * 0.215f, std::sin(t) * 0.19f}, 0.075f, tuft);
        }
    }

    void body() {
        const Color fur = a_.fur;
        // Back feet, body, chest, front paws.
        for (int s : {-1, 1}) p_.ellipse({0.19f * s, 0.43f}, {0.105f, 0.05f}, darker(fur, 0.1f));
        p_.ellipse({0, 0.2f}, {0.27f, 0.25f}, fur);
        switch (a_.pattern) {
            case BunArt::Pattern::DUTCH:
                p_.ellipse({0, 0.13f}, {0.255f, 0.13f}, a_.belly);
                break;
            case BunArt::Pattern::SPOTS:
                p_.circle({-0.15f, 0.12f}, 0.045f, a_.marking);
                p_.circle({0.17f, 0.2f}, 0.055f, a_.marking);
                p_.circle({-0.12f, 0.3f}, 0.04f, a_.marking);
                p_.circle({0.1f, 0.34f}, 0.035f, a_.marking);
                break;
            case BunArt::Pattern::PATCH:
                p_.ellipse({0.13f, 0.24f}, {0.11f, 0.12f}, a_.marking);
                break;
            default: break;
        }
        Color chest = a_.pattern == BunArt::Pattern::SOLID ? mix(fur, a_.belly, 0.6f) : a_.belly;
        if (a_.pattern != BunArt::Pattern::DUTCH) p_.ellipse({0, 0.25f}, {0.145f, 0.15f}, chest);
        Color paw = a_.pattern == BunArt::Pattern::POINTS ? a_.marking
                    : a_.pattern == BunArt::Pattern::DUTCH ? a_.belly
                                                           : lighter(fur, 0.25f);
        for (int s : {-1, 1}) p_.ellipse({0.085f * s, 0.415f}, {0.06f, 0.045f}, paw);
    }

    void head(BunPose pose) {
        const Color fur = a_.fur;
        const Vec2 hc{0, -0.1f};
        p_.ellipse(hc, {0.22f, 0.19f}, fur);
        switch (a_.pattern) {
            case BunArt::Pattern::DUTCH:
                p_.polygon({{-0.018f, -0.285f}, {0.018f, -0.285f}, {0.075f, -0.02f}, {-0.075f, -0.02f}}, a_.belly);
                break;
            case BunArt::Pattern::SPOTS:
                for (int s : {-1, 1}) p_.circle({0.09f * s, -0.12f}, 0.05f, a_.marking);
                for (int s : {-1, 1}) tilted_ellipse(p_, {0.035f * s, -0.05f}, {0.04f, 0.028f}, 25.0f * s, a_.marking);
                break;
            case BunArt::Pattern::PATCH:
                p_.ellipse({0.095f, -0.13f}, {0.07f, 0.062f}, a_.marking);
                break;
            default: break;
        }
        // Muzzle.
        Color muzzle = a_.pattern == BunArt::Pattern::POINTS ? a_.marking : lighter(mix(fur, a_.belly, 0.7f), 0.1f);
        for (int s : {-1, 1}) p_.circle({0.038f * s, -0.025f}, 0.048f, muzzle);
        eyes(pose);
        // Nose and mouth.
        Color nose = darker(a_.inner_ear, 0.12f);
        p_.polygon({{-0.022f, -0.064f}, {0.022f, -0.064f}, {0, -0.04f}}, nose);
        Color line = darker(fur, 0.55f);
        p_.line({0, -0.04f}, {0, -0.018f}, line, 0.008f);
        p_.line({0, -0.018f}, {-0.02f, -0.006f}, line, 0.008f);
        p_.line({0, -0.018f}, {0.02f, -0.006f}, line, 0.008f);
        if (pose == BunPose::HAPPY || pose == BunPose::SPECIAL) {
            for (int s : {-1, 1}) p_.ellipse({0.14f * s, -0.04f}, {0.042f, 0.026f}, a_.inner_ear.with_alpha(0.7f));
        }
    }

    void eyes(BunPose pose) {
        const float y = -0.125f;
        for (int s : {-1, 1}) {
            Vec2 c{0.09f * s, y};
            if (pose == BunPose::HAPPY) {
                // Closed, smiling eyes.
                p_.line(c + Vec2{-0.03f, 0.012f}, c + Vec2{0, -0.014f}, a_.eyes, 0.014f);
                p_.line(c + Vec2{0, -0.014f}, c + Vec2{0.03f, 0.012f}, a_.eyes, 0.014f);
                continue;
            }
            p_.circle(c, 0.033f, a_.eyes);
            p_.circle(c + Vec2{0.011f, -0.013f}, 0.011f, Color::white());
            if (pose == BunPose::HEAD_ALT) {
                // Drooping lids and worried brows.
                Color lid = a_.pattern == BunArt::Pattern::SPOTS ? a_.marking : a_.fur;
                if (a_.pattern == BunArt::Pattern::PATCH && s > 0) lid = a_.marking;
                p_.rect(Rect2(c + Vec2{-0.04f, -0.045f}, {0.08f, 0.04f}), lid);
                p_.line(c + Vec2{-0.03f * s, -0.06f}, c + Vec2{0.03f * s, -0.075f}, darker(a_.fur, 0.5f), 0.012f);
            }
        }
        if (pose == BunPose::HEAD_ALT) p_.ellipse({0.19f, -0.2f}, {0.018f, 0.03f}, Color::rgb8(150, 205, 245));
    }

    void accessory() {
        if (a_.accessory.empty()) return;
        const Transform2D base = p_.transform();
        // The head's own unit box: centred on the head, half a box wide.
        p_.set_transform(base * Transform2D::make({0, -0.12f}, 0, {0.5f, 0.5f}));
        draw_layers(p_, a_.accessory);
        p_.set_transform(base);
    }

    Painter& p_;
    const Bun_Resource& bun_;
    const BunArt& a_;
};

}  // namespace

void CatalogArt::draw_emoji(Painter& p, const std::string& emoji, const Rect2& dest, Color tint, bool flip_h) {
    eng::TextStyle st;
    st.size = EMOJI_RENDER_SIZE;
    eng::TextLine line = p.fonts().render_line(emoji, st);
    const eng::TexturePtr& tex = line.colored ? line.colored : line.texture;
    if (!tex || line.picture_size.x <= 0 || line.picture_size.y <= 0) return;
    // The square `dest` holds the picture's longer side; the shorter keeps its proportion.
    float longest = std::max(line.picture_size.x, line.picture_size.y);
    Vec2 size = dest.size * (line.picture_size / longest);
    p.texture_rect(*tex, Rect2(dest.center() - size * 0.5f, size), nullptr, flip_h, false, tint);
}

void CatalogArt::draw_art(Painter& p, const ItemArt& art, const Rect2& box, bool flip_h, Color modulate) {
    PainterState keep(p);
    p.set_modulate(keep.modulate * modulate);
    p.set_transform(unit_box(keep.transform, box, flip_h));
    draw_layers(p, art);
}

void CatalogArt::draw_item(Painter& p, const Item_Resource& item, const Rect2& box, bool flip_h, Color modulate) {
    draw_art(p, item.art, box, flip_h, modulate);
}

void CatalogArt::draw_bun(Painter& p, const Bun_Resource& bun, BunPose pose, const Rect2& box, bool flip_h) {
    PainterState keep(p);
    p.set_transform(unit_box(keep.transform, box, flip_h));
    RabbitPainter(p, bun).draw(pose);
}

void CatalogArt::draw_bun(Painter& p, const BunPicture& picture, const Rect2& box, bool flip_h) {
    if (picture) draw_bun(p, *picture.bun, picture.pose, box, flip_h);
}

/*
 * Draws the HUD's shared shapes and icons; badges, cards and bubbles are painted from back to
 * front as shadow, rim and face. Their colours come from the small palette functions, multiplied
 * by the caller's face colour, so a tint reaches rim and face together. The gold carrot's picture
 * is computed pixel by pixel, then kept in a cache for later draws.
 */
#include "game/ui/hud/hud_art.h"

#include <algorithm>
#include <map>

#include "engine/render/painter.h"
#include "engine/render/text.h"
#include "game/catalog/catalog_art.h"

using eng::Color;
using eng::Painter;
using eng::Rect2;
using eng::Vec2;

namespace hud_art {

Color cream() { return Color::rgb8(255, 249, 238); }
Color rim() { return Color::rgb8(236, 196, 150); }
Color ink() { return Color::rgb8(96, 64, 44); }
Color carrot_orange() { return Color::rgb8(255, 150, 60); }

namespace {
Color shadow() { return Color(0.25f, 0.15f, 0.1f, 0.25f); }

// The carrot emoji recoloured in gold: its light and shade kept, its hue gold. Made once per
// renderer from the emoji's own picture.
eng::TexturePtr gold_carrot_texture(Painter& p) {
    static std::map<const eng::Renderer*, eng::TexturePtr> made;
    auto it = made.find(&p.renderer());
    // A null entry counts as found too, so a failed attempt isn't repeated at each draw.
    if (it != made.end()) return it->second;
    eng::TextStyle st;
    st.size = 96;
    eng::TextLine line = p.fonts().render_line(CARROT, st);
    eng::TexturePtr src = line.colored ? line.colored : line.texture;
    eng::TexturePtr out;
    if (src && !src->image().empty()) {
        eng::Image img = src->image();
        const Color dark = Color::rgb8(168, 100, 8), light = Color::rgb8(255, 214, 64);
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                Color c = img.get_pixel(x, y);
                if (c.a <= 0) continue;
                // The weights add up to 1 and the factor 1.25 lifts the result, so a brightness of
                // 0.8 already reaches the top. A brightness of 0.4 gives l = 0.5, halfway between
                // dark and light, about (212, 157, 36).
                float l = std::clamp((0.3f * c.r + 0.59f * c.g + 0.11f * c.b) * 1.25f, 0.0f, 1.0f);
                Color g = dark + (light - dark) * l;
                // The brightest parts shine almost white.
                if (l > 0.85f) g = g + (Color(1, 0.97f, 0.8f, 1) - g) * ((l - 0.85f) / 0.15f * 0.6f);
                g.a = c.a;
                img.set_pixel(x, y, g);
            }
        }
        out = p.renderer().create_texture(std::move(img));
    }
    made[&p.renderer()] = out;
    return out;
}
}  // namespace

void badge(Painter& p, const Rect2& box, bool pressed, Color face) {
    float r = std::min(box.size.x, box.size.y) * 0.5f;
    Vec2 c = box.center();
    // Pressed, the disc sinks by 2.5 and its shadow's offset shortens from 4 to 1.5, so the badge
    // seems pushed toward the surface.
    float drop = pressed ? 1.5f : 4.0f;
    Vec2 sink = pressed ? Vec2{0, 2.5f} : Vec2{0, 0};
    p.circle(c + Vec2{0, drop}, r - 1, shadow());
    p.circle(c + sink, r - 1, rim() * face);
    Color f = cream() * face;
    if (pressed) f = f * Color(0.93f, 0.9f, 0.87f, 1);
    p.circle(c + sink, r - 5, f);
    // A soft light on the upper half, like the loading screen's cards.
    p.ellipse(c + sink + Vec2{0, -r * 0.38f}, {r * 0.55f, r * 0.28f}, Color(1, 1, 1, 0.45f));
}

void card(Painter& p, const Rect2& box, float radius, Color face, float alpha) {
    p.rounded_rect(Rect2(box.position + Vec2{0, 4}, box.size), radius, Color(0.25f, 0.15f, 0.1f, 0.22f * alpha));
    Color rc = rim() * face;
    rc.a *= alpha;
    p.rounded_rect(box, radius, rc);
    Color f = cream() * face;
    f.a *= alpha;
    // The inset of 3 is taken off the radius too, which keeps the rim even round the corners. A
    // pill 62 tall with radius 31 has a face 56 tall with radius 28; a radius under 3 becomes 0.
    p.rounded_rect(Rect2(box.position + Vec2{3, 3}, box.size - Vec2{6, 6}), std::max(0.0f, radius - 3), f);
}

void emoji(Painter& p, const std::string& e, const Rect2& box, Color tint) {
    CatalogArt::draw_emoji(p, e, box, tint);
}

void gold_carrot(Painter& p, const Rect2& box, Color tint) {
    eng::TexturePtr tex = gold_carrot_texture(p);
    if (!tex) {
        emoji(p, CARROT, box, Color(1.0f, 0.85f, 0.3f, 1) * tint);
        return;
    }
    Vec2 ts = tex->size();
    // The smaller ratio fits the whole picture without distortion: 100 by 50 in a box of 46 gives
    // k = 0.46 and 46 by 23, centred.
    float k = std::min(box.size.x / ts.x, box.size.y / ts.y);
    Vec2 s = ts * k;
    p.texture_rect(*tex, Rect2(box.center() - s * 0.5f, s), nullptr, false, false, tint);
    float side = std::min(box.size.x, box.size.y);
    emoji(p, SPARKLES, Rect2(box.position + Vec2{box.size.x - side * 0.42f, 0}, {side * 0.42f, side * 0.42f}), tint);
}

const char* game_icon(Game::GameType type) {
    switch (type) {
        case Game::FEED: return "\xF0\x9F\x8D\x93";   // 🍓
        case Game::PET: return "\xF0\x9F\x92\x95";    // 💕
        case Game::PHOTO: return "\xF0\x9F\x93\xB7";  // 📷
        case Game::GROOM: return "\xF0\x9F\xAA\xAE";  // 🪮
        case Game::HIDE: return "\xF0\x9F\x99\x88";   // 🙈
        case Game::RUN: return "\xF0\x9F\x8F\x81";    // 🏁
        default: return "";
    }
}

void speech_bubble(Painter& p, const Rect2& box, Color face) {
    // The lowest 16% is left for the tail. A box of 100 by 100 has a circle of radius 42 and the
    // tail's tip at y = 100.
    float tail = box.size.y * 0.16f;
    Rect2 body(box.position, {box.size.x, box.size.y - tail});
    float r = std::min(body.size.x, body.size.y) * 0.5f;
    Vec2 tip{box.center().x, box.position.y + box.size.y};
    Vec2 c = body.center();
    // Shadow, rim, face: each a circle and its tail.
    auto shape = [&](Vec2 off, float inset, Color col) {
        p.circle(c + off, r - inset, col);
        // The tail's base lies inside the circle, so the two join without a gap, and its tip rises
        // with the inset to leave rim visible along the tail.
        p.polygon({tip + off + Vec2{0, -inset * 1.4f}, c + off + Vec2{-r * 0.36f + inset, r * 0.7f - inset},
                   c + off + Vec2{r * 0.36f - inset, r * 0.7f - inset}},
                  col);
    };
    shape({0, 3}, 0, Color(0.25f, 0.15f, 0.1f, 0.22f * face.a));
    shape({0, 0}, 0, rim() * face);
    shape({0, 0}, 4, cream() * face);
}

}  // namespace hud_art

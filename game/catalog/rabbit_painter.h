#pragma once
// Paints a rabbit from shapes in a bun's own colours, in the painter's current unit box (x and
// y from -0.5 to 0.5, y down): the portraits menus show, and the pieces the island poses are
// built from (a head with its ears looking at the viewer, from behind or from the side, and
// the bodies' parts). Draws shapes only, so it also runs on loader threads; the accessory,
// which may hold emoji, is drawn separately (draw_accessory) on the main thread.

#include "engine/core/math.h"
#include "game/catalog/bun_art.h"

namespace eng {
class Painter;
}

class RabbitPainter {
public:
    enum class Eyes { OPEN, CLOSED, HAPPY, WORRIED, HALF };
    // Where and how the head is drawn. The head's own units are the portrait's: its centre at
    // (0, -0.1), a head about 0.44 wide, upright ears reaching to -0.55.
    struct Head {
        eng::Vec2 centre{0, -0.1f};
        float rotation = 0;  // degrees, clockwise
        float scale = 1;
        Eyes eyes = Eyes::OPEN;
        bool blush = false;
        // Degrees each upright ear leans out (negative: in); lop ears ignore it.
        float ear_spread = 0;
        // 0 upright ears, 1 laid flat back along the head.
        float ear_droop = 0;
    };

    RabbitPainter(eng::Painter& p, const BunArt& art, bool lop) : p_(p), a_(art), lop_(lop) {}

    // The menus' portraits, with the accessory (main thread).
    void portrait(BunPose pose);
    // The portrait head's transform: maps the head's own units into the box. Accessories and
    // hats are drawn in it.
    static eng::Transform2D head_transform(const Head& h);

    // --- pieces, in the painter's current transform ---------------------------------------
    // The head looking at the viewer, with ears, mane and face; or its two layers, between
    // which a body goes: the upright ears and mane behind, the face and lop ears in front.
    void head_front(const Head& h);
    void head_front_behind(const Head& h);
    void head_front_face(const Head& h);
    // The head from behind: fur, ears, no face.
    void head_back(const Head& h);
    // The head in profile, looking to +x.
    void head_side(const Head& h);
    // The sitting body of the portraits; `breath` swells it (0 rest, 1 breathing in).
    void body_sitting(float breath);
    // Markings of the pattern over an ellipse of the body.
    void body_markings(eng::Vec2 centre, eng::Vec2 radii);
    void paw(eng::Vec2 centre, eng::Vec2 radii);
    void foot(eng::Vec2 centre, eng::Vec2 radii);
    void tail(eng::Vec2 centre, float radius);
    void ellipse(eng::Vec2 c, eng::Vec2 r, float degrees, eng::Color col);

    eng::Color fur() const { return a_.fur; }
    eng::Color belly() const { return a_.belly; }
    eng::Color marking() const { return a_.marking; }
    eng::Color inner_ear() const { return a_.inner_ear; }
    eng::Color ear_colour() const;
    eng::Color chest_colour() const;
    eng::Color paw_colour() const;
    eng::Color shade(eng::Color c, float by) const;
    eng::Color light(eng::Color c, float by) const;

    // The accessory of the art in the head's units (emoji allowed: main thread).
    static void draw_accessory(eng::Painter& p, const BunArt& art);

private:
    void ears_upright(const Head& h, bool back_view);
    void ears_lop(bool back_view);
    void mane();
    void face(BunPose pose, Eyes eyes, bool blush);
    void eyes(Eyes e, bool patch_lids);

    eng::Painter& p_;
    const BunArt& a_;
    bool lop_;
};

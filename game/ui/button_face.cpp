/*
 * Paints a button in four layers from back to front: a shadow shifted down by the depth, a
 * darkened rim, the face itself and a translucent gloss.
 */
#include "game/ui/button_face.h"

#include <algorithm>

#include "engine/render/painter.h"

using namespace eng;

void draw_button_face(Painter& p, const Rect2& r, Color face, float radius, float depth) {
    // No corner is rounder than half the shorter side: a radius of 30 on a 100 by 40 button
    // becomes 20.
    radius = std::min(radius, std::min(r.size.x, r.size.y) * 0.5f);
    p.rounded_rect(Rect2(r.position + Vec2{0, depth}, r.size), radius, Color(0.3f, 0.15f, 0.05f, 0.22f));
    p.rounded_rect(r, radius, face * Color(0.8f, 0.8f, 0.8f, 1));
    Rect2 top(r.position, r.size - Vec2{0, depth});
    p.rounded_rect(top, radius, face);
    // The gloss: a pale band inside the upper half.
    float inset = std::max(4.0f, radius * 0.35f);
    Rect2 gloss(top.position + Vec2{inset, 3}, {top.size.x - inset * 2, top.size.y * 0.38f});
    if (gloss.size.x > 0 && gloss.size.y > 0)
        p.rounded_rect(gloss, std::min(radius, gloss.size.y * 0.5f), Color(1, 1, 1, 0.22f));
}

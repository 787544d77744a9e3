#include "game/interactables/construction_smoke.h"

#include <cmath>

#include "engine/render/painter.h"

using eng::Color;
using eng::Vec2;

namespace {

// Where each cloud sits along the building's base (x as a fraction of the width, y up as a
// fraction of the height), and how big it starts.
struct Puff {
    float u, v, r;
};
const Puff PUFFS[] = {
    {-0.46f, 0.04f, 0.07f}, {-0.32f, 0.0f, 0.09f}, {-0.14f, -0.02f, 0.08f}, {0.04f, -0.02f, 0.09f},
    {0.22f, -0.01f, 0.08f}, {0.38f, 0.02f, 0.09f}, {0.5f, 0.06f, 0.065f},  {-0.24f, 0.1f, 0.06f},
    {0.3f, 0.12f, 0.06f},
};

}  // namespace

ConstructionSmoke::ConstructionSmoke() : eng::Node2D("ConstructionSmokeSprite") { set_process(true); }

void ConstructionSmoke::play() {
    playing_ = true;
    frame_ = 0;
    time_ = 0;
}

void ConstructionSmoke::stop() {
    playing_ = false;
    frame_ = 0;
    time_ = 0;
}

void ConstructionSmoke::_process(double dt) {
    if (!playing_) return;
    time_ += dt;
    // The puff rolls out once and rests on its last frame until stopped.
    frame_ = std::min(FRAME_COUNT - 1, int(time_ / FRAME_SECONDS));
}

void ConstructionSmoke::_draw(eng::Painter& p) {
    if (scale().x <= 0.001f || modulate().a <= 0.001f) return;
    const float t = float(frame_) / float(FRAME_COUNT - 1);
    const float w = size.x, h = size.y;
    const Color shade(0.84f, 0.83f, 0.86f, 0.9f), puff(0.99f, 0.98f, 0.96f, 0.95f), glow(1, 1, 1, 0.7f);
    for (int pass = 0; pass < 3; ++pass) {
        for (const Puff& c : PUFFS) {
            // Clouds roll outward from the middle and rise a little as they swell.
            const float out = c.u * (1 + 0.18f * t);
            const Vec2 at{out * w, -(c.v + 0.05f * t) * h};
            const float r = c.r * w * (1 + 0.55f * t);
            if (pass == 0) p.circle(at + Vec2{r * 0.08f, r * 0.18f}, r, shade);
            else if (pass == 1) p.circle(at, r * 0.94f, puff);
            else p.circle(at + Vec2{-r * 0.28f, -r * 0.3f}, r * 0.36f, glow);
        }
    }
}

#pragma once
// The raised, candy-like face the game's drawn buttons share: a soft shadow, a darker rim at
// the bottom and a gloss along the top.

#include "engine/core/math.h"

namespace eng {
class Painter;
}

// `r` is the whole button; the face sinks into its rim by `depth` px.
void draw_button_face(eng::Painter& p, const eng::Rect2& r, eng::Color face, float radius, float depth = 5);

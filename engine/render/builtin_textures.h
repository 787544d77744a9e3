#pragma once
// Pictures the engine draws for itself, since no art files exist: the soft round light that
// lamps add into the light buffer, and the dots, sparkles, leaves and cloud puffs particles
// are made of. The painter keeps one texture of each (Painter::builtin).

#include "engine/render/image.h"

namespace eng {

enum class BuiltinTexture {
    SOFT_LIGHT,  // opaque, grey level falling from 1 at the centre to 0 at the rim (added light)
    DOT,         // white disc with an anti-aliased rim
    SOFT_DOT,    // white disc whose alpha fades from the centre out
    SPARKLE,     // white four-pointed star with a glowing core
    LEAF,        // white pointed leaf with a midrib, to be tinted
    CLOUD,       // white cartoon cloud, flat underneath and a little grey-blue there
    COUNT
};

// The picture itself (any thread).
Image make_builtin_image(BuiltinTexture kind);

// Falloff of the soft light at distance r from the centre, the rim at r = 1.
float soft_light_falloff(float r);

}  // namespace eng

#pragma once
// The light buffer of a lit canvas: a render target the size of the window, cleared to the
// canvas tint, into which every light adds its texture times colour and energy; multiplied
// over what was drawn, it gives picture x (tint + light). Used by the scene tree only on
// frames where a light is on, so unlit frames never touch a render target.

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace eng {

class LightBuffer {
public:
    // Sends draws to the buffer (made or resized to the window), cleared to `ambient`.
    // False when the renderer cannot draw into textures; nothing changed then.
    bool begin(Renderer& renderer, Color ambient);
    // Adds `light` stretched over `screen_rect` (pixels), times colour x energy. Energy
    // above 1 adds the picture again for the rest, up to 4 times.
    void add(const Texture& light, const Rect2& screen_rect, Color color, float energy);
    // Back to the window, which is multiplied by the buffer.
    void apply();

    const Texture* target() const { return target_.get(); }

private:
    Renderer* renderer_ = nullptr;
    TexturePtr target_;
    bool active_ = false;
};

}  // namespace eng

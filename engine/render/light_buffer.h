#pragma once
// The light buffer of a lit canvas: the canvas tint plus every light's texture times colour
// and energy, each channel clamped to 1, multiplying the canvas (picture x (tint + light)).
// Two ways to the same picture:
// - RENDER_TARGET (GPU renderers): a window-sized render target cleared to the tint, lights
//   added into it, then multiplied over the untinted canvas.
// - FRAMEBUFFER (the software renderer): the canvas is drawn tinted as on unlit frames, and
//   only the pixels under a light are brightened by (tint + light) / tint, directly in the
//   window's pixels. A full-window multiply costs the software blitter about 5 ms a frame.
// The scene tree uses it only on frames where a light is on.

#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace eng {

class LightBuffer {
public:
    enum class Method { AUTO, RENDER_TARGET, FRAMEBUFFER };
    // AUTO takes FRAMEBUFFER on the software renderer (unless the tint is too dark to
    // brighten back), RENDER_TARGET otherwise. Tests force one to check both.
    void set_method(Method m) { method_ = m; }
    Method method() const { return method_; }

    // True when the canvas must be drawn untinted and the buffer multiplies all of it.
    bool multiplies_canvas(const Renderer& renderer, Color ambient) const;

    // Starts a frame's buffer at the canvas tint. False when nothing can be lit.
    bool begin(Renderer& renderer, Color ambient);
    // Adds `light` (grey levels) stretched over `screen_rect` (pixels), times colour x energy.
    void add(const Texture& light, const Rect2& screen_rect, Color color, float energy);
    // Multiplies the window by the buffer (render target) or brightens it under the lights.
    void apply();

private:
    struct Pending {
        const Texture* texture;
        std::size_t column_offset;  // into columns_
        int x0, y0, x1, y1;   // window pixels, end excluded
        float rx0, ry0;       // the unrounded rect's corner and size, for texture lookups
        float rw, rh;
        float color[3];       // colour x energy
    };
    struct Span {
        int first, last;  // lit texels of a texture row; first > last when none
    };
    void apply_to_framebuffer();
    const std::vector<Span>& lit_spans(const Texture& tex);

    Method method_ = Method::AUTO;
    Renderer* renderer_ = nullptr;
    TexturePtr target_;
    bool active_ = false;
    bool using_target_ = false;
    Color ambient_;
    std::vector<Pending> pending_;
    std::vector<float> row_add_;  // one row of light sums, three channels a pixel
    std::vector<std::pair<std::uint64_t, std::vector<Span>>> spans_;  // by texture id
    std::vector<int> columns_;
};

}  // namespace eng

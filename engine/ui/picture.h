#pragma once
// A control's picture as an image: its own drawing and that of its visible children, in its
// own coordinates (its transform and colour left out), rendered offscreen. Pictures made of
// shapes and emoji get their outlines from it (the painter dilates the alpha), since the
// renderer has no shaders. Main thread only; it may run in the middle of a frame.

#include <functional>

#include "engine/render/image.h"
#include "engine/render/painter.h"
#include "engine/ui/control.h"

namespace eng {

// `scale` is pixels per local unit (the canvas scale, for a sharp picture). Gives an empty
// image when the control has no area or the renderer cannot draw offscreen. Without
// `with_children` only the control's own drawing is in it.
Image render_control_picture(Painter& painter, Control& control, float scale = 1.0f, bool with_children = true);

// The pixels per local unit at which a control is shown now, in half steps (at least 1), so
// that a bouncing control is not drawn anew every frame.
float shown_picture_scale(const Control& control);

// A control's picture kept as a texture and made again when its size or the scale changes,
// or after `invalidate` (new text, new emoji). While it is being made `rendering()` is true:
// the control's draw step then paints itself plainly instead of drawing the picture.
class PictureCache {
public:
    // Null when the picture cannot be made (no area, no offscreen drawing).
    const TexturePtr& get(Painter& painter, Control& control, float scale, bool with_children = true);
    // The kept picture over the control's whole area at its shown scale; `paint` draws the
    // same directly while the picture is being made or when none can be made.
    void draw(Painter& painter, Control& control, const std::function<void()>& paint, bool with_children = true);
    void invalidate() { dirty_ = true; }
    bool rendering() const { return rendering_; }

private:
    TexturePtr picture_;
    Vec2 size_;
    float scale_ = 0;
    bool dirty_ = true;
    bool rendering_ = false;
};

}  // namespace eng

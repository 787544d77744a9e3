#pragma once
// A control's picture as an image: its own drawing and that of its visible children, in its
// own coordinates (its transform and colour left out), rendered offscreen. Pictures made of
// shapes and emoji get their outlines from it (the painter dilates the alpha), since the
// renderer has no shaders. Main thread only; it may run in the middle of a frame.

#include "engine/render/image.h"
#include "engine/render/painter.h"
#include "engine/ui/control.h"

namespace eng {

// `scale` is pixels per local unit (the canvas scale, for a sharp picture). Gives an empty
// image when the control has no area or the renderer cannot draw offscreen.
Image render_control_picture(Painter& painter, Control& control, float scale = 1.0f);

}  // namespace eng

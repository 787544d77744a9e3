/*
 * Renders a control into an offscreen SDL texture, reads the pixels back and keeps them as a
 * texture that later frames can copy. PictureCache::draw asks get for that picture, which is made
 * anew when it is missing, marked dirty or fits another size or scale. Rendering calls the
 * control's _draw, which may lead back to the same cache, so a flag turns that inner call into
 * plain painting.
 */
#include "engine/ui/picture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/scene/scene_tree.h"

#include "engine/core/log.h"

namespace eng {
namespace {

// Children inherit xf and mod, while self_modulate tints only the node itself and is left out of
// the recursion. A skipped node takes its whole subtree with it.
void draw_item(Painter& p, Node* n, const Transform2D& parent_xf, Color parent_mod) {
    auto* ci = dynamic_cast<CanvasItem*>(n);
    if (!ci) return;  // layers and plain nodes are not part of a picture
    if (!ci->is_visible()) return;
    Transform2D xf = parent_xf * ci->get_transform();
    Color mod = parent_mod * ci->modulate();
    p.set_transform(xf);
    p.set_modulate(mod * ci->self_modulate());
    ci->_draw(p);
    for (size_t i = 0; i < n->children().size(); ++i) draw_item(p, n->children()[i], xf, mod);
}

}  // namespace

Image render_control_picture(Painter& painter, Control& control, float scale, bool with_children) {
    SDL_Renderer* r = painter.renderer().sdl();
    // Into the target now, even in the middle of a kept frame.
    Painter::Direct direct(painter);
    Vec2 size = control.size() * scale;
    // Rounded up so that a fractional edge is not cut off: 100.5 at scale 1.5 is 150.75 and gets
    // 151 pixels.
    int w = int(std::ceil(size.x)), h = int(std::ceil(size.y));
    if (!r || w <= 0 || h <= 0 || !SDL_RenderTargetSupported(r)) return {};
    SDL_Texture* target = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!target) {
        log_error(std::string("render_control_picture: no offscreen target: ") + SDL_GetError());
        return {};
    }
    // Everything the frame in progress relies on is put back afterwards.
    SDL_Texture* previous = SDL_GetRenderTarget(r);
    SDL_Rect clip{};
    bool clipped = SDL_RenderIsClipEnabled(r);
    if (clipped) SDL_RenderGetClipRect(r, &clip);
    Uint8 cr, cg, cb, ca;
    SDL_GetRenderDrawColor(r, &cr, &cg, &cb, &ca);
    Transform2D saved_xf = painter.transform();
    Color saved_mod = painter.modulate();

    SDL_SetRenderTarget(r, target);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    // Cleared to full transparency, so parts the control leaves unpainted let the background
    // through when the picture is copied.
    SDL_RenderClear(r);

    Transform2D base = Transform2D::make({0, 0}, 0, {scale, scale});
    painter.set_transform(base);
    painter.set_modulate(Color::white());
    control._draw(painter);
    if (with_children)
        for (size_t i = 0; i < control.children().size(); ++i)
            draw_item(painter, control.children()[i], base, Color::white());

    Image img(w, h);
    // Must run before the target is switched back, since SDL reads from the current one. A failure
    // only empties the image; the restoring below still happens.
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, img.data(), w * 4) != 0) {
        log_error(std::string("render_control_picture: cannot read the picture: ") + SDL_GetError());
        img = Image();
    }

    SDL_SetRenderTarget(r, previous);
    if (clipped)
        SDL_RenderSetClipRect(r, &clip);
    else
        SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, cr, cg, cb, ca);
    painter.set_transform(saved_xf);
    painter.set_modulate(saved_mod);
    SDL_DestroyTexture(target);
    return img;
}

// Rounds the shown scale up to half steps from 1 to 3, so a smooth zoom does not need a new
// picture every frame: 1.2 gives 1.5, 0.4 gives 1 and 5 gives 3.
float shown_picture_scale(const Control& control) {
    SceneTree* tree = control.tree();
    float canvas = tree ? tree->canvas_scale() : 1.0f;
    float shown = std::abs(control.get_screen_transform().get_scale().x);
    float steps = std::clamp(std::ceil(shown * 2.0f) / 2.0f, 1.0f, 3.0f);
    return canvas * steps;
}

const TexturePtr& PictureCache::get(Painter& painter, Control& control, float scale, bool with_children) {
    if (dirty_ || !picture_ || !(size_ == control.size()) || scale_ != scale) {
        rendering_ = true;
        Image img = render_control_picture(painter, control, scale, with_children);
        rendering_ = false;
        picture_ = img.empty() ? nullptr : painter.renderer().create_texture(std::move(img));
        size_ = control.size();
        scale_ = scale;
        // Cleared after a failure too; picture_ is null then, so the next call tries again.
        dirty_ = false;
    }
    return picture_;
}

void PictureCache::draw(Painter& painter, Control& control, const std::function<void()>& paint, bool with_children) {
    if (!rendering_) {
        if (const TexturePtr& pic = get(painter, control, shown_picture_scale(control), with_children)) {
            painter.texture_rect(*pic, Rect2({0, 0}, control.size()));
            return;
        }
    }
    // Also reached when no picture could be made, so the control still appears.
    paint();
}

}  // namespace eng

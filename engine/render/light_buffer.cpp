#include "engine/render/light_buffer.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool LightBuffer::begin(Renderer& renderer, Color ambient) {
    active_ = false;
    if (!renderer.sdl()) return false;
    Vec2 size = renderer.output_size();
    const int w = int(size.x), h = int(size.y);
    if (w <= 0 || h <= 0) return false;
    if (!target_ || !target_->alive() || target_->width() != w || target_->height() != h ||
        renderer_ != &renderer) {
        target_ = renderer.create_target(w, h);
        renderer_ = &renderer;
        if (!target_) return false;
    }
    if (!renderer.set_target(target_.get())) return false;
    SDL_Renderer* r = renderer.sdl();
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, Color::to8(ambient.r), Color::to8(ambient.g), Color::to8(ambient.b), 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    active_ = true;
    return true;
}

void LightBuffer::add(const Texture& light, const Rect2& screen_rect, Color color, float energy) {
    if (!active_ || !light.sdl() || !(energy > 0)) return;
    if (!(screen_rect.size.x > 0 && screen_rect.size.y > 0)) return;
    SDL_Renderer* r = renderer_->sdl();
    float rest[3] = {std::max(0.0f, color.r * color.a * energy), std::max(0.0f, color.g * color.a * energy),
                     std::max(0.0f, color.b * color.a * energy)};
    const SDL_FRect d{screen_rect.position.x, screen_rect.position.y, screen_rect.size.x, screen_rect.size.y};
    SDL_SetTextureBlendMode(light.sdl(), SDL_BLENDMODE_ADD);
    SDL_SetTextureAlphaMod(light.sdl(), 255);
    for (int pass = 0; pass < 4; ++pass) {
        float m[3];
        for (int i = 0; i < 3; ++i) m[i] = std::min(rest[i], 1.0f);
        if (m[0] <= 0.5f / 255 && m[1] <= 0.5f / 255 && m[2] <= 0.5f / 255) break;
        SDL_SetTextureColorMod(light.sdl(), Color::to8(m[0]), Color::to8(m[1]), Color::to8(m[2]));
        SDL_RenderCopyF(r, light.sdl(), nullptr, &d);
        for (int i = 0; i < 3; ++i) rest[i] -= m[i];
    }
    // The painter remembers the state it last sent for its own textures; leave this one as
    // a plain picture again.
    SDL_SetTextureColorMod(light.sdl(), 255, 255, 255);
    SDL_SetTextureBlendMode(light.sdl(), SDL_BLENDMODE_BLEND);
    light.applied_mod_ = 0xffffffffu;
    light.applied_blend_ = SDL_BLENDMODE_BLEND;
}

void LightBuffer::apply() {
    if (!active_) return;
    active_ = false;
    renderer_->set_target(nullptr);
    SDL_SetTextureBlendMode(target_->sdl(), SDL_BLENDMODE_MOD);
    SDL_RenderCopy(renderer_->sdl(), target_->sdl(), nullptr, nullptr);
}

}  // namespace eng

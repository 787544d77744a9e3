/*
 * Lights a frame by multiplying the canvas by its tint plus the sum of its lights. A frame runs
 * begin, then an add for each light, then apply. On the render target path begin redirects drawing
 * into a tint-coloured texture, add draws into it at once, and apply multiplies it over the
 * window. On the framebuffer path add only queues, and apply does the sums row by row on the CPU
 * and rewrites the lit pixels. Both paths share active_, which turns add and apply into no-ops
 * unless begin succeeded.
 */
#include "engine/render/light_buffer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/builtin_textures.h"

namespace eng {
namespace {
// Below this a tint channel keeps too little of the picture to brighten it back.
constexpr float DARKEST_BRIGHTENED_TINT = 0.12f;
}

bool LightBuffer::multiplies_canvas(const Renderer& renderer, Color ambient) const {
    switch (method_) {
        case Method::RENDER_TARGET:
            return true;
        case Method::FRAMEBUFFER:
            return false;
        case Method::AUTO:
            break;
    }
    if (!renderer.is_software()) return true;
    // The darkest channel decides: an ambient of (0.5, 0.4, 0.1) gives 0.1 and takes the full
    // multiply. At that tint a 255 is stored as about 26, so brightening it back tenfold would
    // show steps of ten levels.
    return std::min({ambient.r, ambient.g, ambient.b}) < DARKEST_BRIGHTENED_TINT;
}

bool LightBuffer::begin(Renderer& renderer, Color ambient) {
    // Cleared before any early return, so a failed begin leaves no half-started frame for add or
    // apply to act on.
    active_ = false;
    pending_.clear();
    if (!renderer.sdl()) return false;
    renderer_ = &renderer;
    ambient_ = ambient;
    using_target_ = multiplies_canvas(renderer, ambient);
    // This path leaves the window alone until apply, which expects the canvas there already drawn
    // with the tint.
    if (!using_target_) {
        active_ = true;
        return true;
    }
    Vec2 size = renderer.output_size();
    const int w = int(size.x), h = int(size.y);
    if (w <= 0 || h <= 0) return false;
    if (!target_ || !target_->alive() || target_->width() != w || target_->height() != h) {
        target_ = renderer.create_target(w, h);
        if (!target_) return false;
    }
    // From here until apply the buffer is the render target, so anything else drawn in between
    // would land in it and not on the window.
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
    // Written as a negated comparison so that a NaN energy is refused too.
    if (!active_ || !(energy > 0)) return;
    if (!(screen_rect.size.x > 0 && screen_rect.size.y > 0)) return;
    // Negative channels become 0, but nothing is capped at 1 yet: both paths need the excess of a
    // bright light.
    float rest[3] = {std::max(0.0f, color.r * color.a * energy), std::max(0.0f, color.g * color.a * energy),
                     std::max(0.0f, color.b * color.a * energy)};
    if (!using_target_) {
        // The pixel box is rounded outwards while the exact rect is kept for sampling: a left edge
        // at 10.3 with width 20 covers columns 10 to 30. The texture is held by plain pointer, so
        // it must outlive apply.
        Pending p{&light,
                  0,
                  int(std::floor(screen_rect.position.x)),
                  int(std::floor(screen_rect.position.y)),
                  int(std::ceil(screen_rect.end().x)),
                  int(std::ceil(screen_rect.end().y)),
                  screen_rect.position.x,
                  screen_rect.position.y,
                  screen_rect.size.x,
                  screen_rect.size.y,
                  {rest[0], rest[1], rest[2]}};
        pending_.push_back(p);
        return;
    }
    if (!light.sdl()) return;
    SDL_Renderer* r = renderer_->sdl();
    const SDL_FRect d{screen_rect.position.x, screen_rect.position.y, screen_rect.size.x, screen_rect.size.y};
    SDL_SetTextureBlendMode(light.sdl(), SDL_BLENDMODE_ADD);
    SDL_SetTextureAlphaMod(light.sdl(), 255);
    // Colour mods stop at 1: the rest of a bright light goes in again, up to 4 times.
    for (int pass = 0; pass < 4; ++pass) {
        float m[3];
        for (int i = 0; i < 3; ++i) m[i] = std::min(rest[i], 1.0f);
        // Stops once each channel has less than half an 8-bit step left. A light of (1.5, 0.75, 0)
        // draws (1, 0.75, 0), then (0.5, 0, 0), then ends here.
        if (m[0] <= 0.5f / 255 && m[1] <= 0.5f / 255 && m[2] <= 0.5f / 255) break;
        SDL_SetTextureColorMod(light.sdl(), Color::to8(m[0]), Color::to8(m[1]), Color::to8(m[2]));
        SDL_RenderCopyF(r, light.sdl(), nullptr, &d);
        for (int i = 0; i < 3; ++i) rest[i] -= m[i];
    }
    // The painter remembers what it last set on its textures: leave a plain picture behind.
    SDL_SetTextureColorMod(light.sdl(), 255, 255, 255);
    SDL_SetTextureBlendMode(light.sdl(), SDL_BLENDMODE_BLEND);
    // These two must match the SDL state just set, including the alpha mod of 255 from above.
    light.applied_mod_ = 0xffffffffu;
    light.applied_blend_ = SDL_BLENDMODE_BLEND;
}

void LightBuffer::apply() {
    if (!active_) return;
    // A second apply without a new begin does nothing.
    active_ = false;
    if (!using_target_) {
        apply_to_framebuffer();
        return;
    }
    // The window must be the target again before the buffer can be drawn onto it.
    renderer_->set_target(nullptr);
    SDL_SetTextureBlendMode(target_->sdl(), SDL_BLENDMODE_MOD);
    SDL_RenderCopy(renderer_->sdl(), target_->sdl(), nullptr, nullptr);
}

// Scans a picture once and keeps the result by texture id, so pixels changed under the same id
// would not be noticed. The returned reference holds only until the next call, which may erase or
// move entries.
const std::vector<LightBuffer::Span>& LightBuffer::lit_spans(const Texture& tex) {
    for (const auto& [id, spans] : spans_)
        if (id == tex.id()) return spans;
    // A new light picture: which texels of each row give light. Few pictures exist; keep
    // the list short.
    if (spans_.size() >= 8) spans_.erase(spans_.begin());
    const Image& img = tex.image();
    // Each row starts as an empty span, first beyond last, which is how an unlit row stays marked.
    std::vector<Span> spans(std::size_t(img.height()), Span{img.width(), -1});
    for (int y = 0; y < img.height(); ++y) {
        const std::uint32_t* r = img.data() + std::size_t(y) * img.width();
        Span& s = spans[std::size_t(y)];
        for (int x = 0; x < img.width(); ++x) {
            // Red stands for grey, and a texel needs both grey and alpha to give light. Lit texels
            // 3, 4 and 9 give the span 3 to 9, so dark ones inside it must still be tested later.
            if ((r[x] & 0xffu) && (r[x] >> 24)) {
                s.first = std::min(s.first, x);
                s.last = x;
            }
        }
    }
    spans_.emplace_back(tex.id(), std::move(spans));
    return spans_.back().second;
}

void LightBuffer::apply_to_framebuffer() {
    if (pending_.empty()) return;
    SDL_Surface* surf = renderer_->begin_framebuffer_access();
    if (!surf) return;
    const SDL_PixelFormat* fmt = surf->format;
    const int W = surf->w, H = surf->h;
    float inv_tint[3], tint[3];
    const float amb[3] = {ambient_.r, ambient_.g, ambient_.b};
    for (int c = 0; c < 3; ++c) {
        // The floor keeps the division below finite when this path is forced with a black channel.
        tint[c] = std::max(amb[c], 1e-3f);
        inv_tint[c] = 1.0f / tint[c];
    }
    const int shift[3] = {fmt->Rshift, fmt->Gshift, fmt->Bshift};
    const Uint32 mask[3] = {fmt->Rmask, fmt->Gmask, fmt->Bmask};
    row_add_.resize(std::size_t(W) * 3);
    // Texture column of every window column of each light's rect, once a frame.
    columns_.clear();
    for (Pending& p : pending_) {
        // An offset rather than a pointer, since columns_ may reallocate as later lights append to
        // it.
        p.column_offset = columns_.size();
        const Image& img = p.texture->image();
        if (img.empty()) continue;
        const float su = float(img.width()) / p.rw;
        // Columns off the window are included, so x - p.x0 indexes the table directly.
        for (int x = p.x0; x < p.x1; ++x)
            columns_.push_back(std::clamp(int((float(x) + 0.5f - p.rx0) * su), 0, img.width() - 1));
    }
    int y_lo = H, y_hi = 0;
    for (const Pending& p : pending_) {
        y_lo = std::min(y_lo, std::max(p.y0, 0));
        y_hi = std::max(y_hi, std::min(p.y1, H));
    }
    for (int y = y_lo; y < y_hi; ++y) {
        // Light after light into one row of sums, then each lit pixel brightened once.
        int x_lo = W, x_hi = 0;
        for (const Pending& p : pending_) {
            if (y < p.y0 || y >= p.y1) continue;
            const int a = std::max(p.x0, 0), b = std::min(p.x1, W);
            if (a >= b) continue;
            // row_add_ still holds earlier rows' sums, so each newly covered column is zeroed,
            // gaps included. With 10 to 19 cleared, a light over 30 to 39 zeroes 20 to 39 and
            // keeps the sums already in 10 to 19.
            if (a < x_lo || b > x_hi) {
                // Widen the cleared span to cover this light.
                const int na = std::min(a, x_lo), nb = std::max(b, x_hi);
                for (int x = na; x < nb; ++x) {
                    if (x >= x_lo && x < x_hi) continue;
                    float* d = &row_add_[std::size_t(x) * 3];
                    d[0] = d[1] = d[2] = 0;
                }
                x_lo = na;
                x_hi = nb;
            }
            const float v = (float(y) + 0.5f - p.ry0) / p.rh;
            // Outward rounding can add a row whose centre misses the exact rect; it gets no light.
            if (v < 0 || v >= 1) continue;
            const Image& img = p.texture->image();
            const float k0 = p.color[0], k1 = p.color[1], k2 = p.color[2];
            if (!img.empty()) {
                const int tw = img.width();
                const int ty = std::min(int(v * float(img.height())), img.height() - 1);
                const std::uint32_t* texrow = img.data() + std::size_t(ty) * std::size_t(tw);
                // Only the columns whose texels are lit in this texture row.
                const Span& lit = lit_spans(*p.texture)[std::size_t(ty)];
                if (lit.first > lit.last) continue;
                // Window pixels per texel here, the inverse of the su used for the column table.
                // With rx0 10 and a scale of 2, lit texels 3 to 9 cover columns 16 to 29.
                const float su = p.rw / float(tw);
                const int xa = std::max(a, int(std::floor(p.rx0 + float(lit.first) * su)));
                const int xb = std::min(b, int(std::ceil(p.rx0 + float(lit.last + 1) * su)));
                const int* cols = columns_.data() + p.column_offset;
                for (int x = xa; x < xb; ++x) {
                    const std::uint32_t t = texrow[cols[x - p.x0]];
                    // Grey times alpha, as the additive blend takes it.
                    const std::uint32_t ga = (t & 0xffu) * (t >> 24);
                    if (!ga) continue;
                    const float g = float(ga) * (1.0f / (255.0f * 255.0f));
                    float* d = &row_add_[std::size_t(x) * 3];
                    d[0] += g * k0;
                    d[1] += g * k1;
                    d[2] += g * k2;
                }
            } else {
                // With no CPU pixels to read, the glow is computed from the distance to the rect's
                // centre, 0 there and 1 at the middle of each side.
                const float dv = v * 2 - 1;
                for (int x = a; x < b; ++x) {
                    const float du = (float(x) + 0.5f - p.rx0) / p.rw * 2 - 1;
                    const float g = soft_light_falloff(std::sqrt(du * du + dv * dv));
                    if (g <= 0) continue;
                    float* d = &row_add_[std::size_t(x) * 3];
                    d[0] += g * k0;
                    d[1] += g * k1;
                    d[2] += g * k2;
                }
            }
        }
        if (x_lo >= x_hi) continue;
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surf->pixels) + std::size_t(y) * surf->pitch);
        for (int x = x_lo; x < x_hi; ++x) {
            const float* d = &row_add_[std::size_t(x) * 3];
            if (d[0] <= 0 && d[1] <= 0 && d[2] <= 0) continue;
            const Uint32 px = row[x];
            Uint32 out = px;
            for (int c = 0; c < 3; ++c) {
                // The pixel already carries the tint, so it is divided out again. With tint 0.25
                // and light 0.5 the factor is 3: a stored 50 becomes 150, the same as an untinted
                // 200 times 0.75.
                const float factor = std::min(tint[c] + d[c], 1.0f) * inv_tint[c];
                const float value = float((px & mask[c]) >> shift[c]) * factor + 0.5f;
                // Only the three colour fields are replaced; the pixel's other bits stay as they
                // were.
                out = (out & ~mask[c]) | (Uint32(std::min(value, 255.0f)) << shift[c]);
            }
            row[x] = out;
        }
    }
    renderer_->end_framebuffer_access(surf);
}

}  // namespace eng

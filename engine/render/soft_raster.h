#pragma once
// Solid rect fills, one-colour triangles and unscaled texture copies written straight into a
// 32-bit surface with the arithmetic of SDL's software renderer, which spends 3-6 ns a pixel on
// fills and triangles through its general loops and 2-3 ns on modulated copies. Only the plain case
// is taken: a call it cannot draw exactly as SDL would is left to SDL (the functions say so
// before writing anything).

#include <SDL.h>

#include <cstdint>

namespace eng::soft_raster {

struct Target {
    std::uint8_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    // ARGB8888; else XRGB8888, whose top byte SDL's fills leave at 0.
    bool alpha = false;
    explicit operator bool() const { return pixels != nullptr; }
};

// The surface's pixels when it is XRGB8888 or ARGB8888 and needs no lock; else none.
Target of_surface(SDL_Surface* s);
// The window surface `r` draws into, when `r` is SDL's software renderer drawing to its window
// (not to a texture) unscaled over the whole window; else none. SDL's queued calls are not run.
Target of_window(SDL_Renderer* r);

// SDL_RenderFillRectsF in SDL_BLENDMODE_BLEND in `rgba` (red in the low byte) under `clip`.
// False, and nothing drawn, when a rect's floats are not plain numbers SDL cuts to ints.
bool fill_rects(const Target& t, const SDL_Rect& clip, std::uint32_t rgba, const SDL_FRect* rects, int count);

// Untextured SDL_RenderGeometry in `blend` (NONE or BLEND) under `clip`. False, and nothing
// drawn, unless every vertex sits on a whole pixel (and the indices are sound) and has one
// colour, or, shaded between its corners' colours, is stored (NONE, and no rect of one colour
// before it that would make SDL blend the rest).
bool geometry(const Target& t, const SDL_Rect& clip, SDL_BlendMode blend, const SDL_Vertex* verts, int count,
              const int* indices, int index_count);

// A texture's pixels as SDL keeps them: ARGB8888, or XRGB8888 (opaque pictures made in the
// window's own format).
struct Source {
    const std::uint8_t* pixels = nullptr;
    int pitch = 0, w = 0, h = 0;
    bool alpha = false;  // ARGB8888
    explicit operator bool() const { return pixels != nullptr; }
};

// The pixels of `tex`, a texture of SDL's software renderer, when it is a streaming texture in
// one of those formats: SDL's own surface, so always what the texture holds now. Else none
// (static textures and render targets among them).
Source of_texture(SDL_Texture* tex);

// SDL_RenderCopyF of `src` (null: all of it) into `dst` under `clip`, with the texture's colour
// and alpha mod `rgba` (red in the low byte) and its blend mode `blend`. False, and nothing
// drawn, when SDL would scale it (the sizes after its cut to whole pixels differ), when the
// blend is not NONE or BLEND, for a modulated copy without blending, for an XRGB source blended
// and when the rect's floats are not plain numbers.
bool copy(const Target& t, const SDL_Rect& clip, const Source& s, const SDL_Rect* src, const SDL_FRect& dst,
          std::uint32_t rgba, SDL_BlendMode blend);

}  // namespace eng::soft_raster

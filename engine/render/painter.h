#pragma once
// What canvas items draw with. The scene tree sets the item's global transform and its
// inherited colour before calling its draw step; every call here takes local coordinates.
// Colour modulates stay cheap on the software renderer: tinted copies are cached, and so are
// turned and skewed ones in kept frames (baked once, then blitted plainly).

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/builtin_textures.h"
#include "engine/render/draw_list.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"

namespace eng {

// One picture of a batch (particles): centre, half size and turn in local coordinates.
struct TexturedQuad {
    Vec2 center;
    Vec2 half_size;
    float rotation = 0;  // radians
    Color color = Color::white();
};

// Cache counters, for tests and the debug overlay.
struct PainterStats {
    std::size_t tint_cache_size = 0;      // tinted / mirrored copies held
    std::size_t tint_cache_bytes = 0;
    std::uint64_t tint_copies_made = 0;   // cache misses that built a copy
    std::uint64_t tint_cache_hits = 0;
    std::size_t outline_cache_size = 0;
    std::uint64_t outlines_made = 0;
    std::size_t turned_cache_size = 0;    // turned / skewed copies held (software, kept frames)
    std::size_t turned_cache_bytes = 0;
    std::uint64_t turned_copies_made = 0;
    std::uint64_t turned_cache_hits = 0;
};

class Painter {
public:
    explicit Painter(Renderer& renderer, Fonts& fonts);
    ~Painter();

    Renderer& renderer() { return renderer_; }
    Fonts& fonts() { return fonts_; }

    void set_transform(const Transform2D& t) { transform_ = t; }
    const Transform2D& transform() const { return transform_; }
    // Inherited modulate of the item being drawn (canvas tint x parents x self).
    void set_modulate(Color c) { modulate_ = c; }
    Color modulate() const { return modulate_; }
    // Clip in screen pixels; an empty rect turns clipping off.
    void set_clip(const Rect2& screen_rect);
    void clear_clip();

    // Texture with its top-left at pos (local), natural size.
    void texture(const Texture& tex, Vec2 pos, Color tint = Color::white());
    // Texture (or its src region) stretched into dest (local), optionally mirrored.
    void texture_rect(const Texture& tex, const Rect2& dest, const Rect2* src = nullptr,
                      bool flip_h = false, bool flip_v = false, Color tint = Color::white());
    // The whole-pixel size texture_rect blits `dest` (local, positive size) at on the software
    // renderer; zero elsewhere or when the transform turns it. A picture made at this size is
    // blitted as it is, not scaled.
    Vec2 software_blit_size(const Rect2& dest) const;
    // True when `local` (grown by `grow` on each side), under the current transform, shows
    // nowhere in a kept frame's window: a drawer may skip its work. False when not keeping.
    bool culled(const Rect2& local, float grow = 0) const;
    // The same test for `local` under `t` rather than the current transform.
    bool culled_under(const Transform2D& t, const Rect2& local) const;
    // Many copies of one texture in a single draw call (times the painter's modulate).
    void texture_quads(const Texture& tex, const TexturedQuad* quads, std::size_t count);
    // The engine's own pictures, made at first use and kept with the painter.
    const TexturePtr& builtin(BuiltinTexture kind);
    // A white outline of `width` px around the opaque pixels of tex (cached dilated copy).
    void texture_outline(const Texture& tex, const Rect2& dest, Color outline, int width = 3,
                         bool flip_h = false, bool flip_v = false);

    void rect(const Rect2& r, Color c);
    void rect_outline(const Rect2& r, Color c, float width = 1);
    void rounded_rect(const Rect2& r, float radius, Color c);
    void rounded_rect_outline(const Rect2& r, float radius, Color c, float width);
    void circle(Vec2 center, float radius, Color c);
    void ellipse(Vec2 center, Vec2 radii, Color c);
    void line(Vec2 a, Vec2 b, Color c, float width = 1);
    void polygon(const std::vector<Vec2>& points, Color c);  // convex or star-shaped from points[0]
    void triangles(const std::vector<Vec2>& points, const std::vector<Color>& colors);

    // One line of text (emoji and fallback glyphs split into runs); pos is the top-left.
    void text(const std::string& utf8, Vec2 pos, const TextStyle& style);

    // Kept frames: the draws between begin_kept_frame and end_kept_frame are kept, then drawn
    // only where they differ from the last kept frame (everything when `redraw_all`, or when the
    // size or clear colour changed). When most of the frame is drawn (dx, dy) whole pixels
    // further than in the last one (the camera panned), the last frame's pixels are moved first
    // and only what did not move with them is drawn again. The software renderer's window keeps
    // its pixels, so they are drawn there; a GPU renderer's window does not, so they are drawn
    // into a texture of the window's size, which a changed frame then copies to the window (a pan
    // copies it into a second one, moved).
    void begin_kept_frame();
    DrawList::Outcome end_kept_frame(Color clear, bool redraw_all = false, int dx = 0, int dy = 0);
    // The window was drawn some other way: the next kept frame draws everything.
    void drop_kept_frame();
    // Whether kept frames work here: on the software renderer's window, or in textures the
    // renderer can draw into (false once it could not make them).
    bool can_keep_frames() const;
    // Kept frames go through the textures even on the software renderer (tests compare them).
    void set_kept_frames_in_texture(bool on);
    bool kept_frames_in_texture() const;
    // The textures' pixels are gone (SDL_RENDER_TARGETS_RESET) or the textures themselves
    // (SDL_RENDER_DEVICE_RESET): they are made anew and the next kept frame draws everything.
    void drop_kept_textures();
    // The kept frame's calls from here on are its overlay (screen-space layers over the
    // world): a pan moves the world's pixels under it and draws it again where it stays.
    void mark_overlay();
    // The world's pixels under the last kept frame's overlay (for tests).
    const SaveUnder& kept_under_overlay() const;
    // Draws the last kept frame again, whole, from the same calls (tests compare it with what
    // drawing only its changes left on the window). False when there is none.
    bool redraw_last_kept_frame();
    bool keeping_frame() const;
    // Draws go straight to SDL while one lives (pictures drawn into a target mid-frame).
    class Direct {
    public:
        explicit Direct(Painter& p);
        ~Direct();
        Direct(const Direct&) = delete;
        Direct& operator=(const Direct&) = delete;

    private:
        Painter& painter_;
        DrawList* kept_;
    };

    PainterStats stats() const;
    // Drops every cached copy (tinted, mirrored, turned, outlines).
    void clear_caches();
    // Bounds of the tinted-copy cache: entry count and total pixel bytes.
    void set_tint_cache_limits(std::size_t max_entries, std::size_t max_bytes);
    // Bounds of the turned-copy cache, likewise.
    void set_turned_cache_limits(std::size_t max_entries, std::size_t max_bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Renderer& renderer_;
    Fonts& fonts_;
    Transform2D transform_;
    Color modulate_;
};

}  // namespace eng

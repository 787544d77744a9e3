#pragma once
// A frame's draw calls, kept instead of sent to SDL, so that the frame can be compared with the
// one before it and only the parts of the window that changed are drawn again. For the software
// renderer, whose window keeps its pixels from frame to frame: an island where a few buns
// breathe redraws a few small rectangles, and a frame where nothing changed draws nothing.
// A pixel outside every changed call's rectangle is touched by the same calls in the same
// order in both frames, so it is already right; inside, the calls are replayed under a clip.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/soft_raster.h"

namespace eng {

class Texture;

// An axis-aligned box with elliptical corners in screen pixels (an ellipse when the radii are
// half its size).
struct RoundBox {
    float x0, y0, x1, y1, rx, ry;
};
// The box's pixel rows as rects, optionally less a rounded hole; equal rows merge into one.
void round_box_rows(const RoundBox& outer, const RoundBox* hole, std::vector<SDL_FRect>& out);

// The world's pixels under the overlay (a HUD over a panning world), kept from frame to frame so
// that a pan can take the overlay off the window, move the world's pixels and put the overlay
// back where it stays, rather than draw it and the world under it twice.
class SaveUnder {
public:
    // The window's pixels (32-bit), or null; handed back to `close`.
    std::function<SDL_Surface*()> open;
    std::function<void(SDL_Surface*)> close;
    // The window was drawn some other way: the next pan draws as if there were none.
    void drop() { valid_ = false; }
    bool valid() const { return valid_; }
    // Where the pixels hold the world: the last frame's overlay area, on the window.
    const std::vector<SDL_Rect>& area() const { return area_; }
    // The world's pixel at (x, y) inside area(), in the window's format.
    std::uint32_t at(int x, int y) const { return pixels_[std::size_t(y) * std::size_t(w_) + std::size_t(x)]; }

private:
    friend class DrawList;
    // Copies the rects' pixels (cut to the window) from the window, or back onto it.
    bool keep(const std::vector<SDL_Rect>& rects) { return transfer(rects, false, pixels_); }
    bool put_back(const std::vector<SDL_Rect>& rects) { return transfer(rects, true, pixels_); }
    // The window's own pixels there, held across a pan (where the overlay hides the world).
    bool hold(const std::vector<SDL_Rect>& rects);
    bool show_held(const std::vector<SDL_Rect>& rects) { return transfer(rects, true, held_); }
    bool transfer(const std::vector<SDL_Rect>& rects, bool to_window, std::vector<std::uint32_t>& buffer);

    bool valid_ = false;
    int w_ = 0, h_ = 0;
    std::vector<std::uint32_t> pixels_, held_;
    std::vector<SDL_Rect> area_;
};

class DrawList {
public:
    // A texture drawn into dst (SDL_RenderCopyF, or SDL_RenderCopyExF when turned or mirrored).
    void copy(const Texture& tex, std::uint32_t rgba, SDL_BlendMode blend, const SDL_Rect* src, const SDL_FRect& dst,
              double angle, SDL_RendererFlip flip);
    // Triangles, textured or plain (then drawn in `blend`).
    void geometry(const Texture* tex, SDL_BlendMode blend, const SDL_Vertex* verts, int count, const int* indices,
                  int index_count);
    void fill_rects(std::uint32_t rgba, const SDL_FRect* rects, int count);
    // round_box_rows(outer, hole), filled; the rows are made only when drawn.
    void fill_box(std::uint32_t rgba, const RoundBox& outer, const RoundBox* hole);
    void line(std::uint32_t rgba, float x0, float y0, float x1, float y1);
    // The clip of the calls that follow (null: none).
    void set_clip(const SDL_Rect* clip);
    // The calls from here on are the overlay: screen-space layers drawn over the world (HUD,
    // menus). Only the first mark of a list counts.
    void mark_overlay();
    // Where the overlay starts (size() when none is marked).
    std::size_t overlay_start() const { return std::min(overlay_, commands_.size()); }

    // Calls wholly outside 0,0 - width,height are dropped as they come (0: none are).
    void set_screen(int width, int height);
    void clear();
    std::size_t size() const { return commands_.size(); }

    // What replay() drew, for the frame's statistics.
    struct Outcome {
        bool full = false;         // the whole window was drawn again
        int rects = 0;             // changed rectangles drawn (when not full)
        long long pixels = 0;      // pixels drawn again
        bool moved = false;        // the window's pixels were moved first (a pan)
        int calls = 0;             // calls drawn (once per changed rectangle they reach)
    };
    // Off: calls wholly under opaque ones drawn later are drawn all the same (to compare).
    void set_skip_hidden(bool on) { skip_hidden_ = on; }
    // Off: solid fills, triangles and copies are drawn by SDL even on its software renderer's window (to compare).
    void set_soft_raster(bool on) { soft_on_ = on; }
    // On (the default) for SDL's software renderer, which cuts positions to whole pixels and
    // draws some calls otherwise when cut; off for GPU renderers, which place every call by its
    // floats and only mask pixels under a clip. Set before the calls are added.
    void set_whole_pixels(bool on) { whole_pixels_ = on; }
    // Draws this frame on `r` (whose window holds `previous`, or anything when previous is
    // null): everything when `previous` is null, else only where the two lists differ. Each
    // drawn region starts from `clear` (rgba). Leaves the clip off. With `under`, the world's
    // pixels under the overlay are kept in it as they are drawn (see replay_moved).
    Outcome replay(SDL_Renderer* r, const DrawList* previous, std::uint32_t clear, int width, int height,
                   SaveUnder* under = nullptr);
    // As replay, on a window whose pixels `move` first shifts by (dx, dy) whole pixels (the
    // camera panned; move_pixels does it on the window's surface): calls drawn that much
    // further than in `previous` are not drawn again, only the strips the shift uncovered and
    // the calls that did not move with it. When `move` fails, or little would be saved, the
    // frame is drawn whole. With `under` holding the world under the last frame's overlay, that
    // is put back first, only the world's calls are compared and drawn, and then the overlay is
    // drawn over the world's pixels kept anew under it.
    Outcome replay_moved(SDL_Renderer* r, const DrawList& previous, std::uint32_t clear, int width, int height, int dx,
                         int dy, const std::function<bool()>& move, SaveUnder* under = nullptr);
    // Moves a 32-bit surface's pixels by (dx, dy); what it uncovers keeps its old pixels.
    static void move_pixels(SDL_Surface* s, int dx, int dy);

    // The changed rectangles between `previous` and this list (merged, grown to whole calls
    // where a call does not draw the same pixels when cut), within width x height; with a
    // shift, between `previous` moved by (dx, dy) and this list.
    std::vector<SDL_Rect> damage(const DrawList& previous, int width, int height, int dx = 0, int dy = 0) const;
    // The merged rectangles holding every overlay call (on the window; grown to whole calls
    // where a call does not draw the same pixels when cut).
    std::vector<SDL_Rect> overlay_area(int width, int height) const;

private:
    enum class Kind : std::uint8_t { COPY, GEOMETRY, FILL_RECTS, LINE, FILL_BOX };
    struct Command {
        Kind kind;
        // Draws the same pixels when cut by a clip (unscaled blits, rect fills, plain triangles).
        bool clip_safe = false;
        bool clipped = false;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_RendererFlip flip = SDL_FLIP_NONE;
        bool has_src = false;
        std::uint32_t rgba = 0xffffffffu;
        std::shared_ptr<const Texture> tex;
        SDL_Rect src{}, clip{}, bounds{};
        SDL_FRect dst{};
        double angle = 0;
        int first = 0, count = 0;            // vertices, rects, line points or boxes (outer, hole)
        int first_index = 0, index_count = 0;
        std::uint64_t shape = 0;  // all but where it is drawn
        std::uint64_t hash = 0;   // placed(0, 0)
    };

    Command& push(Kind kind);
    // Sets the call's pixel bounds; false (and the call taken back) when it shows nowhere.
    bool place(Command& c, float x0, float y0, float x1, float y1);
    void finish(Command& c);
    // The call's hash as if drawn (dx, dy) pixels further; calls a shift may not move
    // exactly (clipped ones, and those not drawn the same when cut that reach the window's
    // edge) never match when shifted.
    std::uint64_t placed(const Command& c, int dx, int dy, int width, int height) const;
    // Placed by the whole pixels SDL cuts its position to, not by its floats.
    bool by_pixel(const Command& c) const;
    template <class At>
    std::uint64_t moved_shape(const Command& c, At& at) const;
    // Draws the call under `clip` (which SDL's clip is already set to).
    void draw(SDL_Renderer* r, const Command& c, const SDL_Rect& clip) const;
    // The calls SDL's software renderer would draw slowly are drawn here into `soft_`.
    bool draw_soft(SDL_Renderer* r, const Command& c, const SDL_Rect& clip) const;
    // damage() between the first `n` calls of this list and the first `m` of `previous`; with
    // `world`, the changed boxes of the world's calls (before the overlay) are added to it too.
    std::vector<SDL_Rect> damage_of(const DrawList& previous, std::size_t n, std::size_t m, int width, int height,
                                    int dx, int dy, std::vector<SDL_Rect>* world = nullptr) const;
    // Rectangles crossing a call of [begin, end) that is not drawn the same when cut grow to hold it.
    void grow_to_whole(std::vector<SDL_Rect>& rects, std::size_t begin, std::size_t end) const;
    // Draws calls [0, end) in each rect. With `under`, where a rect meets `area` the world's
    // pixels there are kept in it before the overlay's calls are drawn, and a rect that meets
    // none of `world_changed` (the overlay alone changed there) starts from the world kept in
    // it, not from the world's calls.
    Outcome draw_rects(SDL_Renderer* r, const std::vector<SDL_Rect>& rects, std::uint32_t clear, int width,
                       int height, std::size_t end, SaveUnder* under = nullptr,
                       const std::vector<SDL_Rect>* area = nullptr,
                       const std::vector<SDL_Rect>* world_changed = nullptr) const;
    // Calls [from, to) that reach `d`, each cut by it; how many.
    int draw_in(SDL_Renderer* r, const SDL_Rect& d, std::size_t from, std::size_t to) const;
    // Where an overlay call hides the world (opaque) and no overlay call changed since
    // `previous`, whose pixels stay the same whatever moves under them; none when a call of the
    // overlay is not drawn the same when cut.
    std::vector<SDL_Rect> still_overlay(const DrawList& previous, int width, int height) const;
    // The rows of an opaque round box that are filled wall to wall, or false.
    bool box_cover(const Command& c, int width, int height, SDL_Rect* out) const;
    // The whole frame; with `under`, the world under the overlay is kept in it.
    Outcome draw_whole(SDL_Renderer* r, std::uint32_t clear, int width, int height, SaveUnder* under);
    // The window pixels the call surely paints over whatever was there, or false.
    bool opaque_cover(const Command& c, int width, int height, SDL_Rect* out) const;
    // Every such call, by index, in order.
    std::vector<std::pair<std::size_t, SDL_Rect>> covers(int width, int height) const;
    // The first call that shows anywhere in `d` when only calls before `end` are drawn: after
    // it, opaque calls cover all of `d`.
    static std::size_t first_shown(const SDL_Rect& d, const std::vector<std::pair<std::size_t, SDL_Rect>>& covers,
                                   std::size_t end);

    std::vector<Command> commands_;
    std::vector<SDL_Vertex> verts_;
    std::vector<int> indices_;
    std::vector<SDL_FRect> rects_;
    std::vector<RoundBox> boxes_;
    mutable std::vector<SDL_FRect> box_rows_;
    bool clipped_ = false;
    bool skip_hidden_ = true;
    bool soft_on_ = true;
    bool whole_pixels_ = true;
    // The window's pixels while a replay draws (none: SDL draws everything).
    mutable soft_raster::Target soft_;
    std::size_t overlay_ = std::size_t(-1);
    SDL_Rect clip_{};
    SDL_Rect screen_{};
    // damage_of's lists, kept so that comparing frames allocates nothing once warm.
    struct MatchScratch {
        struct Slot {
            std::uint64_t hash = 0;
            int head = -1;  // -1: the slot is free
            int cursor = -1;
        };
        std::vector<Slot> slots;
        std::vector<int> later;
        std::vector<std::uint64_t> moved_hash;
    };
    mutable MatchScratch match_;
};

}  // namespace eng

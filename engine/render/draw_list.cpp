#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/renderer.h"

namespace eng {
namespace {

constexpr std::uint32_t WHITE8 = 0xffffffffu;
// Pixels added around a call's rectangle: SDL rounds edges and antialiases nothing, so one
// would do; two leave room for its rounding of half pixels.
constexpr int BOUNDS_MARGIN = 2;
// Changed rectangles closer than this are drawn as one (each costs a pass over the calls),
// unless the one holding both would draw more than this many pixels neither covers: a thin
// strip and a box across it or beside it stay two (drawn twice where they overlap).
constexpr int MERGE_GAP = 16;
constexpr long long MERGE_WASTE = 4096;
// More changed rectangles than this are folded into fewer, larger ones.
constexpr std::size_t MAX_RECTS = 24;
// When the changed area covers more of the window than this, it is all drawn again in one go.
constexpr double FULL_REDRAW_SHARE = 0.6;

inline std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
inline std::uint64_t bits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}
inline std::uint64_t bits(double f) {
    std::uint64_t u;
    std::memcpy(&u, &f, 8);
    return u;
}
std::uint64_t mix_bytes(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = mix(h, w);
    }
    std::uint64_t tail = 0;
    for (std::size_t k = 0; i < n; ++i, ++k) tail |= std::uint64_t(p[i]) << (8 * k);
    return mix(h, tail ^ n);
}
inline std::uint64_t mix_rect(std::uint64_t h, const SDL_Rect& r) {
    return mix(mix(h, (std::uint64_t(std::uint32_t(r.x)) << 32) | std::uint32_t(r.y)),
               (std::uint64_t(std::uint32_t(r.w)) << 32) | std::uint32_t(r.h));
}

bool whole(float v) { return v == std::floor(v); }

bool intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect* out) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return false;
    if (out) *out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}
bool overlaps(const SDL_Rect& a, const SDL_Rect& b) { return intersect(a, b, nullptr); }
bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}
long long area(const SDL_Rect& r) { return (long long)r.w * r.h; }

// Takes `c` out of the pieces in `left` (each piece less it leaves at most four bands); `next` is scratch.
void subtract(std::vector<SDL_Rect>& left, std::vector<SDL_Rect>& next, const SDL_Rect& c) {
    next.clear();
    for (const SDL_Rect& p : left) {
        SDL_Rect in;
        if (!intersect(p, c, &in)) {
            next.push_back(p);
            continue;
        }
        if (in.y > p.y) next.push_back({p.x, p.y, p.w, in.y - p.y});
        if (in.y + in.h < p.y + p.h) next.push_back({p.x, in.y + in.h, p.w, p.y + p.h - in.y - in.h});
        if (in.x > p.x) next.push_back({p.x, in.y, in.x - p.x, in.h});
        if (in.x + in.w < p.x + p.w) next.push_back({in.x + in.w, in.y, p.x + p.w - in.x - in.w, in.h});
    }
    left.swap(next);
}

// What of `pieces` no rect of `covers` holds.
std::vector<SDL_Rect> uncovered(const std::vector<SDL_Rect>& pieces, const std::vector<SDL_Rect>& covers) {
    std::vector<SDL_Rect> left = pieces, next;
    for (const SDL_Rect& c : covers) {
        subtract(left, next, c);
        if (left.empty()) break;
    }
    return left;
}

// Merges rectangles that overlap or nearly touch until none do; then, while too many are left,
// the pair whose union wastes least.
void merge_rects(std::vector<SDL_Rect>& rects) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::size_t i = 0; i < rects.size() && !merged; ++i) {
            SDL_Rect grown{rects[i].x - MERGE_GAP, rects[i].y - MERGE_GAP, rects[i].w + 2 * MERGE_GAP,
                           rects[i].h + 2 * MERGE_GAP};
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                if (!overlaps(grown, rects[j])) continue;
                SDL_Rect both;
                const long long shared = intersect(rects[i], rects[j], &both) ? area(both) : 0;
                if (area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]) + shared > MERGE_WASTE) continue;
                rects[i] = unite(rects[i], rects[j]);
                rects.erase(rects.begin() + std::ptrdiff_t(j));
                merged = true;
                break;
            }
        }
    }
    while (rects.size() > MAX_RECTS) {
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < rects.size(); ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                long long waste = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
                if (best < 0 || waste < best) best = waste, bi = i, bj = j;
            }
        rects[bi] = unite(rects[bi], rects[bj]);
        rects.erase(rects.begin() + std::ptrdiff_t(bj));
    }
}

float inset(const RoundBox& b, float yc) {
    if (b.rx <= 0 || b.ry <= 0) return 0;
    float dy;
    if (yc < b.y0 + b.ry) dy = b.y0 + b.ry - yc;
    else if (yc > b.y1 - b.ry) dy = yc - (b.y1 - b.ry);
    else return 0;
    float t = std::min(dy / b.ry, 1.0f);
    return b.rx * (1.0f - std::sqrt(1.0f - t * t));
}

}  // namespace

void round_box_rows(const RoundBox& outer_at, const RoundBox* hole_at, std::vector<SDL_FRect>& rects) {
    rects.clear();
    // Worked out from the whole pixel at the box's corner, so a box moved by whole pixels gets
    // the same rows moved as far (kept frames move the window's pixels under a pan).
    const float ox = std::floor(outer_at.x0), oy = std::floor(outer_at.y0);
    auto from_corner = [&](const RoundBox& b) {
        return RoundBox{b.x0 - ox, b.y0 - oy, b.x1 - ox, b.y1 - oy, b.rx, b.ry};
    };
    const RoundBox outer = from_corner(outer_at);
    const RoundBox hole_box = hole_at ? from_corner(*hole_at) : RoundBox{};
    const RoundBox* hole = hole_at ? &hole_box : nullptr;
    const int px = int(ox), py = int(oy);
    const int ya = int(std::lround(outer.y0)), yb = int(std::lround(outer.y1));
    struct Row {
        int a0, a1, b0, b1;
        bool operator==(const Row&) const = default;
    };
    Row run{0, 0, 0, 0};
    int run_start = ya;
    auto flush = [&](int y_end) {
        if (y_end <= run_start) return;
        float h = float(y_end - run_start);
        if (run.a1 > run.a0) rects.push_back({float(px + run.a0), float(py + run_start), float(run.a1 - run.a0), h});
        if (run.b1 > run.b0) rects.push_back({float(px + run.b0), float(py + run_start), float(run.b1 - run.b0), h});
    };
    for (int y = ya; y < yb; ++y) {
        const float yc = float(y) + 0.5f;
        const float in = inset(outer, yc);
        Row row{int(std::lround(outer.x0 + in)), int(std::lround(outer.x1 - in)), 0, 0};
        if (hole && yc > hole->y0 && yc < hole->y1) {
            const float hin = inset(*hole, yc);
            int h0 = std::max(int(std::lround(hole->x0 + hin)), row.a0);
            int h1 = std::min(int(std::lround(hole->x1 - hin)), row.a1);
            if (h1 > h0) {
                row.b0 = h1;
                row.b1 = row.a1;
                row.a1 = h0;
            }
        }
        if (y == ya) {
            run = row;
        } else if (!(row == run)) {
            flush(y);
            run = row;
            run_start = y;
        }
    }
    flush(yb);
}

DrawList::Command& DrawList::push(Kind kind) {
    commands_.emplace_back();
    Command& c = commands_.back();
    c.kind = kind;
    c.clipped = clipped_;
    c.clip = clip_;
    return c;
}

bool DrawList::place(Command& c, float x0, float y0, float x1, float y1) {
    SDL_Rect b{int(std::floor(x0)) - BOUNDS_MARGIN, int(std::floor(y0)) - BOUNDS_MARGIN, 0, 0};
    b.w = int(std::ceil(x1)) + BOUNDS_MARGIN - b.x;
    b.h = int(std::ceil(y1)) + BOUNDS_MARGIN - b.y;
    c.bounds = b;
    // A call that cannot touch the window (off screen, or clipped away) is not kept at all.
    const bool shown = (!c.clipped || intersect(b, c.clip, &c.bounds)) &&
                       (screen_.w <= 0 || overlaps(c.bounds, screen_));
    if (shown) return true;
    if (c.kind == Kind::GEOMETRY) {
        verts_.resize(std::size_t(c.first));
        indices_.resize(std::size_t(c.first_index));
    }
    if (c.kind == Kind::FILL_RECTS || c.kind == Kind::LINE) rects_.resize(std::size_t(c.first));
    if (c.kind == Kind::FILL_BOX) boxes_.resize(std::size_t(c.first));
    commands_.pop_back();
    return false;
}

void DrawList::finish(Command& c) {
    std::uint64_t h = mix(std::uint64_t(c.kind) + 1, (std::uint64_t(c.blend) << 8) | std::uint64_t(c.flip));
    h = mix(h, c.rgba);
    h = mix(h, c.clipped);
    // A call that went from the world to the overlay (or back) is drawn in another pass.
    h = mix(h, overlay_ != std::size_t(-1));
    if (c.clipped) h = mix_rect(h, c.clip);
    // A GPU's clip (a scissor) only masks pixels: every call draws the same when cut.
    if (!whole_pixels_) c.clip_safe = true;
    c.shape = mix(c.shape, h);
    c.hash = placed(c, 0, 0, 0, 0);
}

std::uint64_t DrawList::placed(const Command& c, int dx, int dy, int width, int height) const {
    if (dx != 0 || dy != 0) {
        // A clip stays where it is; a call cut differently by the window's edge may differ.
        const SDL_Rect screen{0, 0, width, height};
        const SDL_Rect moved{c.bounds.x + dx, c.bounds.y + dy, c.bounds.w, c.bounds.h};
        if (c.clipped || (!c.clip_safe && (!contains(screen, c.bounds) || !contains(screen, moved))))
            return mix(c.hash, 0x5eedull);
    }
    bool exact = true;
    if (by_pixel(c)) {
        // SDL's software renderer cuts these positions to whole pixels (towards zero) before
        // anything else: calls at the same pixels draw the same, however their floats rounded.
        auto at = [&](float x, float y) {
            if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9f || std::fabs(y) > 1e9f) exact = false;
            if (!exact) return std::uint64_t(0);
            const auto px = std::int64_t(std::trunc(x)) + dx, py = std::int64_t(std::trunc(y)) + dy;
            return (std::uint64_t(std::uint32_t(px)) << 32) | std::uint32_t(py);
        };
        const std::uint64_t h = moved_shape(c, at);
        return exact ? h : mix(c.hash, 0x5eedull);
    }
    const float fx = float(dx), fy = float(dy);
    // SDL cuts positions to whole pixels towards zero: a point moved exactly (no float
    // rounding) and not across zero lands exactly as far.
    auto same = [](float v, float moved, double want) {
        return double(moved) == want && (whole(v) || (v >= 0) == (moved >= 0));
    };
    auto at = [&](float x, float y) {
        const float mx = x + fx, my = y + fy;
        exact = exact && same(x, mx, double(x) + dx) && same(y, my, double(y) + dy);
        return (bits(mx) << 32) | bits(my);
    };
    const std::uint64_t h = moved_shape(c, at);
    return exact ? h : mix(c.hash, 0x5eedull);
}

bool DrawList::by_pixel(const Command& c) const {
    if (!whole_pixels_) return false;
    switch (c.kind) {
        case Kind::COPY:  // turned or mirrored too: SDL turns about the centre of the cut rect
        case Kind::GEOMETRY:
        case Kind::FILL_RECTS:
            return true;
        default:
            return false;
    }
}

template <class At>
std::uint64_t DrawList::moved_shape(const Command& c, At& at) const {
    std::uint64_t h = c.shape;
    switch (c.kind) {
        case Kind::COPY:
            return mix(h, at(c.dst.x, c.dst.y));
        case Kind::GEOMETRY:
            for (int i = c.first; i < c.first + c.count; ++i)
                h = mix(h, at(verts_[std::size_t(i)].position.x, verts_[std::size_t(i)].position.y));
            return h;
        case Kind::FILL_RECTS:
            for (int i = c.first; i < c.first + c.count; ++i) h = mix(h, at(rects_[std::size_t(i)].x, rects_[std::size_t(i)].y));
            return h;
        case Kind::FILL_BOX:
            for (int i = c.first; i < c.first + c.count; ++i) {
                const RoundBox& b = boxes_[std::size_t(i)];
                h = mix(mix(h, at(b.x0, b.y0)), at(b.x1, b.y1));
            }
            return h;
        case Kind::LINE: {
            const SDL_FRect& p = rects_[std::size_t(c.first)];
            return mix(mix(h, at(p.x, p.y)), at(p.w, p.h));
        }
    }
    return h;
}

void DrawList::copy(const Texture& tex, std::uint32_t rgba, SDL_BlendMode blend, const SDL_Rect* src,
                    const SDL_FRect& dst, double angle, SDL_RendererFlip flip) {
    Command& c = push(Kind::COPY);
    c.tex = tex.weak_from_this().lock();
    c.rgba = rgba;
    c.blend = blend;
    c.has_src = src != nullptr;
    if (src) c.src = *src;
    c.dst = dst;
    c.angle = angle;
    c.flip = flip;
    const int sw = src ? src->w : tex.width(), sh = src ? src->h : tex.height();
    // SDL cuts the rect to whole pixels first. A picture at its own size is then blitted as it
    // is, and a turned or mirrored one is scaled and turned on a surface of its own first, so a
    // clip only leaves pixels out; a plain scaled blit works its source out from the cut rect.
    const bool turned = flip != SDL_FLIP_NONE || int(angle / 360) != angle / 360;
    c.clip_safe = turned || (float(sw) == dst.w && float(sh) == dst.h);
    float x0 = dst.x, y0 = dst.y, x1 = dst.x + dst.w, y1 = dst.y + dst.h;
    if (angle != 0) {
        // SDL turns about the rectangle's centre.
        const double a = angle * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
        const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f;
        const float hx = dst.w * 0.5f, hy = dst.h * 0.5f;
        const float ex = float(std::fabs(hx * ca) + std::fabs(hy * sa));
        const float ey = float(std::fabs(hx * sa) + std::fabs(hy * ca));
        x0 = cx - ex, x1 = cx + ex, y0 = cy - ey, y1 = cy + ey;
    }
    if (!place(c, x0, y0, x1, y1)) return;
    std::uint64_t h = mix(tex.id(), c.has_src);
    if (src) h = mix_rect(h, *src);
    h = mix(h, (bits(dst.w) << 32) | bits(dst.h));
    c.shape = mix(h, bits(angle));
    finish(c);
}

void DrawList::geometry(const Texture* tex, SDL_BlendMode blend, const SDL_Vertex* verts, int count,
                        const int* indices, int index_count) {
    if (count <= 0) return;
    Command& c = push(Kind::GEOMETRY);
    if (tex) c.tex = tex->weak_from_this().lock();
    c.blend = blend;
    c.first = int(verts_.size());
    c.count = count;
    verts_.insert(verts_.end(), verts, verts + count);
    c.first_index = int(indices_.size());
    c.index_count = indices ? index_count : 0;
    if (indices) indices_.insert(indices_.end(), indices, indices + index_count);
    float x0 = verts[0].position.x, x1 = x0, y0 = verts[0].position.y, y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, verts[i].position.x), x1 = std::max(x1, verts[i].position.x);
        y0 = std::min(y0, verts[i].position.y), y1 = std::max(y1, verts[i].position.y);
    }
    if (!place(c, x0, y0, x1, y1)) return;
    std::uint64_t h = mix(tex ? tex->id() : 0, std::uint64_t(count) << 32 | std::uint32_t(c.index_count));
    for (int i = 0; i < count; ++i) {
        std::uint32_t rgba;
        std::memcpy(&rgba, &verts[i].color, 4);
        h = mix(mix(h, rgba), (bits(verts[i].tex_coord.x) << 32) | bits(verts[i].tex_coord.y));
    }
    if (indices) h = mix_bytes(h, indices, sizeof(int) * std::size_t(index_count));
    // SDL draws two triangles that make an upright rectangle as one rect, from their floats:
    // its size cut to whole pixels, found by comparing corners. For each pair of neighbours
    // the shape keeps both, so a shifted pair that SDL would draw otherwise never matches.
    const int tris = (indices ? index_count : count) / 3;
    auto vert = [&](int t, int k) -> SDL_FPoint {
        const int i = 3 * t + k;
        const int v = indices ? indices[i] : i;
        return v >= 0 && v < count ? verts[v].position : SDL_FPoint{0, 0};
    };
    // Plain triangles with every corner on a whole pixel draw what those corners say (as SDL
    // compares them, and as placed() hashes them): the pairs would add nothing.
    bool whole_corners = tex == nullptr;
    for (int i = 0; whole_corners && i < count; ++i) {
        const SDL_FPoint q = verts[i].position;
        whole_corners = std::fabs(q.x) < 1e9f && std::fabs(q.y) < 1e9f && whole(q.x) && whole(q.y);
    }
    bool rect_pairs = false;
    for (int t = 0; !whole_corners && t + 1 < tris; ++t) {
        SDL_FPoint p[6];
        for (int k = 0; k < 6; ++k) p[k] = vert(t + k / 3, k % 3);
        float lx = p[0].x, hx = lx, ly = p[0].y, hy = ly;
        std::uint64_t equal = 0;
        int bit = 0, xs = 0, ys = 0;
        for (int a = 0; a < 6; ++a) {
            lx = std::min(lx, p[a].x), hx = std::max(hx, p[a].x), ly = std::min(ly, p[a].y), hy = std::max(hy, p[a].y);
            bool new_x = true, new_y = true;
            for (int b = 0; b < a; ++b) new_x = new_x && p[a].x != p[b].x, new_y = new_y && p[a].y != p[b].y;
            xs += new_x, ys += new_y;
            for (int b = a + 1; b < 6; ++b, bit += 2)
                equal |= (std::uint64_t(p[a].x == p[b].x) | std::uint64_t(p[a].y == p[b].y) << 1) << bit;
        }
        rect_pairs = rect_pairs || (xs <= 2 && ys <= 2);
        const float w = hx - lx, ht = hy - ly;
        const bool sane = std::isfinite(w) && std::isfinite(ht) && w < 1e9f && ht < 1e9f;
        h = mix(mix(h, equal), sane ? (std::uint64_t(std::uint32_t(std::int64_t(w))) << 32) | std::uint32_t(std::int64_t(ht))
                                    : 0x5eedull + std::uint64_t(t));
    }
    // Triangles are filled pixel by pixel from their whole edges (and texture), so a clip only
    // leaves pixels out; two that SDL draws as a rect are a plain fill, or a scaled blit, which
    // a clip shifts.
    c.clip_safe = tex == nullptr || !rect_pairs;
    c.shape = h;
    finish(c);
}

void DrawList::fill_rects(std::uint32_t rgba, const SDL_FRect* rects, int count) {
    if (count <= 0) return;
    Command& c = push(Kind::FILL_RECTS);
    c.rgba = rgba;
    c.first = int(rects_.size());
    c.count = count;
    rects_.insert(rects_.end(), rects, rects + count);
    float x0 = rects[0].x, y0 = rects[0].y, x1 = x0 + rects[0].w, y1 = y0 + rects[0].h;
    bool whole_pixels = true;
    for (int i = 0; i < count; ++i) {
        const SDL_FRect& r = rects[i];
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
        whole_pixels = whole_pixels && whole(r.x) && whole(r.y) && whole(r.w) && whole(r.h);
    }
    c.clip_safe = whole_pixels;
    if (!place(c, x0, y0, x1, y1)) return;
    std::uint64_t h = std::uint64_t(count);
    for (int i = 0; i < count; ++i) h = mix(h, (bits(rects[i].w) << 32) | bits(rects[i].h));
    c.shape = h;
    finish(c);
}

void DrawList::fill_box(std::uint32_t rgba, const RoundBox& outer, const RoundBox* hole) {
    Command& c = push(Kind::FILL_BOX);
    c.rgba = rgba;
    c.first = int(boxes_.size());
    c.count = hole ? 2 : 1;
    boxes_.push_back(outer);
    if (hole) boxes_.push_back(*hole);
    // Whole-pixel rows, within the outer box's rounded edges.
    c.clip_safe = true;
    if (!place(c, outer.x0, outer.y0, outer.x1, outer.y1)) return;
    std::uint64_t h = std::uint64_t(c.count) + 11;
    for (int i = c.first; i < c.first + c.count; ++i)
        h = mix(h, (bits(boxes_[std::size_t(i)].rx) << 32) | bits(boxes_[std::size_t(i)].ry));
    c.shape = h;
    finish(c);
}

void DrawList::line(std::uint32_t rgba, float x0, float y0, float x1, float y1) {
    Command& c = push(Kind::LINE);
    c.rgba = rgba;
    c.first = int(rects_.size());
    c.count = 1;
    rects_.push_back({x0, y0, x1, y1});
    if (!place(c, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1))) return;
    c.shape = 7;
    finish(c);
}

void DrawList::set_clip(const SDL_Rect* clip) {
    clipped_ = clip != nullptr;
    clip_ = clip ? *clip : SDL_Rect{};
}

void DrawList::mark_overlay() {
    if (overlay_ == std::size_t(-1)) overlay_ = commands_.size();
}

void DrawList::set_screen(int width, int height) { screen_ = {0, 0, width, height}; }

void DrawList::clear() {
    commands_.clear();
    verts_.clear();
    indices_.clear();
    rects_.clear();
    boxes_.clear();
    clipped_ = false;
    overlay_ = std::size_t(-1);
}

bool DrawList::draw_soft(SDL_Renderer* r, const Command& c, const SDL_Rect& clip) const {
    if (!soft_) return false;
    switch (c.kind) {
        case Kind::FILL_RECTS:
            // SDL's queued calls go first: they draw under this one.
            SDL_RenderFlush(r);
            return soft_raster::fill_rects(soft_, clip, c.rgba, rects_.data() + c.first, c.count);
        case Kind::FILL_BOX:
            round_box_rows(boxes_[std::size_t(c.first)], c.count > 1 ? &boxes_[std::size_t(c.first) + 1] : nullptr,
                           box_rows_);
            if (box_rows_.empty()) return true;
            SDL_RenderFlush(r);
            return soft_raster::fill_rects(soft_, clip, c.rgba, box_rows_.data(), int(box_rows_.size()));
        case Kind::GEOMETRY:
            // Pictures on triangles, and shaded triangles it blends, stay SDL's.
            if (c.tex) return false;
            SDL_RenderFlush(r);
            return soft_raster::geometry(soft_, clip, c.blend, verts_.data() + c.first, c.count,
                                         c.index_count ? indices_.data() + c.first_index : nullptr, c.index_count);
        case Kind::COPY: {
            // Turned or mirrored copies go through SDL's own turning; the rest only when
            // drawn unscaled (soft_raster::copy says).
            if (!c.tex || !c.tex->alive() || c.angle != 0 || c.flip != SDL_FLIP_NONE) return false;
            // Plain blended copies keep SDL's own blitter, already SIMD.
            if (c.blend == SDL_BLENDMODE_BLEND && c.rgba == WHITE8) return false;
            SDL_RenderFlush(r);
            const soft_raster::Source s = soft_raster::of_texture(c.tex->sdl());
            return s && soft_raster::copy(soft_, clip, s, c.has_src ? &c.src : nullptr, c.dst, c.rgba, c.blend);
        }
        default:
            return false;
    }
}

void DrawList::draw(SDL_Renderer* r, const Command& c, const SDL_Rect& clip) const {
    if (draw_soft(r, c, clip)) return;
    auto set_draw = [&]() {
        SDL_SetRenderDrawColor(r, Uint8(c.rgba), Uint8(c.rgba >> 8), Uint8(c.rgba >> 16), Uint8(c.rgba >> 24));
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    };
    switch (c.kind) {
        case Kind::COPY:
            if (!c.tex || !c.tex->sdl()) return;
            c.tex->apply_state(c.rgba, c.blend);
            if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
                SDL_RenderCopyF(r, c.tex->sdl(), c.has_src ? &c.src : nullptr, &c.dst);
            else
                SDL_RenderCopyExF(r, c.tex->sdl(), c.has_src ? &c.src : nullptr, &c.dst, c.angle, nullptr, c.flip);
            return;
        case Kind::GEOMETRY:
            if (c.tex) {
                if (!c.tex->sdl()) return;
                c.tex->apply_state(WHITE8, c.blend);
            } else {
                SDL_SetRenderDrawBlendMode(r, c.blend);
            }
            SDL_RenderGeometry(r, c.tex ? c.tex->sdl() : nullptr, verts_.data() + c.first, c.count,
                               c.index_count ? indices_.data() + c.first_index : nullptr, c.index_count);
            return;
        case Kind::FILL_RECTS:
            set_draw();
            SDL_RenderFillRectsF(r, rects_.data() + c.first, c.count);
            return;
        case Kind::FILL_BOX:
            round_box_rows(boxes_[std::size_t(c.first)], c.count > 1 ? &boxes_[std::size_t(c.first) + 1] : nullptr,
                           box_rows_);
            if (box_rows_.empty()) return;
            set_draw();
            SDL_RenderFillRectsF(r, box_rows_.data(), int(box_rows_.size()));
            return;
        case Kind::LINE: {
            set_draw();
            const SDL_FRect& p = rects_[std::size_t(c.first)];
            SDL_RenderDrawLineF(r, p.x, p.y, p.w, p.h);
            return;
        }
    }
}

std::vector<SDL_Rect> DrawList::damage(const DrawList& previous, int width, int height, int dx, int dy) const {
    return damage_of(previous, commands_.size(), previous.commands_.size(), width, height, dx, dy);
}

std::vector<SDL_Rect> DrawList::damage_of(const DrawList& previous, std::size_t n, std::size_t m, int width,
                                          int height, int dx, int dy, std::vector<SDL_Rect>* world) const {
    const SDL_Rect screen{0, 0, width, height};
    std::vector<SDL_Rect> rects;
    // The world's and the overlay's calls never match each other (see finish), so the world's
    // changes are those of its own calls.
    const std::size_t new_world = overlay_start(), old_world = previous.overlay_start();
    auto add = [&](const SDL_Rect& b, bool of_world = true) {
        SDL_Rect r;
        if (!intersect(b, screen, &r)) return;
        rects.push_back(r);
        if (world && of_world) world->push_back(r);
    };
    // The old calls as the moved window holds them: further by the shift, and the strips the
    // shift uncovered are drawn whole.
    const bool shifted = dx != 0 || dy != 0;
    std::vector<std::uint64_t>& moved_hash = match_.moved_hash;
    moved_hash.clear();
    if (shifted) {
        moved_hash.reserve(m);
        for (std::size_t k = 0; k < m; ++k)
            moved_hash.push_back(previous.placed(previous.commands_[k], dx, dy, width, height));
        if (dx > 0) add({0, 0, dx, height});
        if (dx < 0) add({width + dx, 0, -dx, height});
        if (dy > 0) add({0, 0, width, dy});
        if (dy < 0) add({0, height + dy, width, -dy});
    }
    auto old_hash = [&](std::size_t k) { return shifted ? moved_hash[k] : previous.commands_[k].hash; };
    auto old_bounds = [&](std::size_t k) {
        const SDL_Rect& b = previous.commands_[k].bounds;
        return SDL_Rect{b.x + dx, b.y + dy, b.w, b.h};
    };
    // Keep the calls both lists share in the same order (a common subsequence); every other call
    // changed. The shared start and end are taken as they are, the middle matched greedily: each
    // old call to the next new call with the same hash.
    std::size_t head = 0, tail = 0;
    while (head < n && head < m && commands_[head].hash == old_hash(head)) ++head;
    while (tail < n - head && tail < m - head && commands_[n - 1 - tail].hash == old_hash(m - 1 - tail)) ++tail;
    const int lo = int(head), hi = int(n - tail);  // the new middle
    // Calls that came or went shift the others' places in the list (a pan brings some in on
    // one side as it takes others out on the other, often as many), so the middle is matched by
    // hash, not by place.
    if (head + tail < m || head + tail < n) {
        // The middle's calls by hash, in a table kept from frame to frame (this runs every
        // frame something moved): per hash its first call and the first not yet passed, and
        // after each call the next one with its hash.
        std::vector<MatchScratch::Slot>& slots = match_.slots;
        std::vector<int>& later = match_.later;
        std::size_t cap = 16;
        while (cap < std::size_t(hi - lo) * 2) cap <<= 1;
        slots.assign(cap, MatchScratch::Slot{});
        later.resize(std::size_t(hi - lo));
        const std::size_t mask = cap - 1;
        auto slot_of = [&](std::uint64_t h) -> MatchScratch::Slot& {
            std::size_t i = std::size_t((h ^ (h >> 31)) * 0x9E3779B97F4A7C15ull >> 17) & mask;
            while (slots[i].head >= 0 && slots[i].hash != h) i = (i + 1) & mask;
            return slots[i];
        };
        for (int i = hi; i-- > lo;) {
            const std::uint64_t h = commands_[std::size_t(i)].hash;
            MatchScratch::Slot& sl = slot_of(h);
            later[std::size_t(i - lo)] = sl.head;  // -1 for the last call with this hash
            sl.hash = h;
            sl.head = sl.cursor = i;
        }
        int next = lo;
        for (std::size_t k = head; k < m - tail; ++k) {
            MatchScratch::Slot& sl = slot_of(old_hash(k));
            int match = sl.cursor;
            while (match >= 0 && match < next) match = later[std::size_t(match - lo)];
            if (sl.head >= 0) sl.cursor = match;
            if (match < 0) {
                add(old_bounds(k), k < old_world);
                continue;
            }
            for (int j = next; j < match; ++j) add(commands_[std::size_t(j)].bounds, std::size_t(j) < new_world);
            next = match + 1;
        }
        for (int j = next; j < hi; ++j) add(commands_[std::size_t(j)].bounds, std::size_t(j) < new_world);
    }
    if (rects.empty()) return rects;
    merge_rects(rects);
    grow_to_whole(rects, 0, n);
    return rects;
}

std::vector<SDL_Rect> DrawList::overlay_area(int width, int height) const {
    const SDL_Rect screen{0, 0, width, height};
    std::vector<SDL_Rect> rects;
    for (std::size_t i = overlay_start(); i < commands_.size(); ++i) {
        SDL_Rect r;
        if (commands_[i].bounds.w > 0 && intersect(commands_[i].bounds, screen, &r)) rects.push_back(r);
    }
    if (rects.empty()) return rects;
    merge_rects(rects);
    grow_to_whole(rects, overlay_start(), commands_.size());
    return rects;
}

void DrawList::grow_to_whole(std::vector<SDL_Rect>& rects, std::size_t begin, std::size_t end) const {
    // A call that is not drawn the same when cut is drawn whole: the rectangles it crosses
    // grow to hold it (rectangles may overlap, so a changed call's own does not do).
    for (bool grown = true; grown;) {
        grown = false;
        for (std::size_t i = begin; i < end; ++i) {
            const Command& c = commands_[i];
            if (c.clip_safe || c.bounds.w <= 0) continue;
            for (SDL_Rect& r : rects) {
                if (!overlaps(r, c.bounds) || contains(r, c.bounds)) continue;
                r = unite(r, c.bounds);
                grown = true;
            }
        }
        if (grown) merge_rects(rects);
    }
}

bool DrawList::opaque_cover(const Command& c, int width, int height, SDL_Rect* out) const {
    if (c.clipped || c.bounds.w <= 0) return false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    switch (c.kind) {
        case Kind::COPY:
            // Without blending every pixel of the picture replaces the window's.
            if (c.blend != SDL_BLENDMODE_NONE || c.angle != 0) return false;
            x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
            break;
        case Kind::FILL_RECTS: {
            if (c.count != 1 || (c.rgba >> 24) != 0xff) return false;
            const SDL_FRect& f = rects_[std::size_t(c.first)];
            x0 = f.x, y0 = f.y, x1 = f.x + f.w, y1 = f.y + f.h;
            break;
        }
        case Kind::GEOMETRY: {
            // Two plain opaque triangles that make an upright rectangle (a gradient sky).
            if (c.blend != SDL_BLENDMODE_NONE || c.tex || c.index_count || c.count != 6) return false;
            const SDL_Vertex* v = verts_.data() + c.first;
            x0 = x1 = v[0].position.x, y0 = y1 = v[0].position.y;
            for (int i = 1; i < 6; ++i) {
                x0 = std::min(x0, v[i].position.x), x1 = std::max(x1, v[i].position.x);
                y0 = std::min(y0, v[i].position.y), y1 = std::max(y1, v[i].position.y);
            }
            double twice = 0;
            for (int t = 0; t < 2; ++t) {
                const SDL_FPoint a = v[3 * t].position, b = v[3 * t + 1].position, d = v[3 * t + 2].position;
                twice += std::abs(double(b.x - a.x) * (d.y - a.y) - double(d.x - a.x) * (b.y - a.y));
            }
            for (int i = 0; i < 6; ++i) {
                const SDL_FPoint q = v[i].position;
                if ((q.x != x0 && q.x != x1) || (q.y != y0 && q.y != y1)) return false;
            }
            const double box = double(x1 - x0) * (y1 - y0);
            if (box <= 0 || std::abs(twice - 2 * box) > 1e-3 * box) return false;
            break;
        }
        default:
            return false;
    }
    // Only pixels well inside: SDL cuts positions and sizes to whole pixels, so an edge may
    // leave the pixel beside it to what was under it (at the window's edges too).
    const int ix0 = std::max(0, int(std::ceil(x0)) + 1), iy0 = std::max(0, int(std::ceil(y0)) + 1);
    const int ix1 = std::min(width, int(std::floor(x1)) - 1), iy1 = std::min(height, int(std::floor(y1)) - 1);
    if (ix1 <= ix0 || iy1 <= iy0) return false;
    *out = {ix0, iy0, ix1 - ix0, iy1 - iy0};
    return true;
}

bool DrawList::box_cover(const Command& c, int width, int height, SDL_Rect* out) const {
    if (c.kind != Kind::FILL_BOX || c.count != 1 || c.clipped || c.bounds.w <= 0 || (c.rgba >> 24) != 0xff) return false;
    // The rows between the rounded corners span the box, and every row spans the columns
    // between them (a pill's middle); the larger of the two, a pixel in from each edge for
    // SDL's rounding.
    const RoundBox& b = boxes_[std::size_t(c.first)];
    const float rx = std::max(b.rx, 0.0f), ry = std::max(b.ry, 0.0f);
    auto inner = [&](float x0, float y0, float x1, float y1) {
        const int ix0 = std::max(0, int(std::ceil(x0)) + 1), iy0 = std::max(0, int(std::ceil(y0)) + 1);
        const int ix1 = std::min(width, int(std::floor(x1)) - 1), iy1 = std::min(height, int(std::floor(y1)) - 1);
        return ix1 > ix0 && iy1 > iy0 ? SDL_Rect{ix0, iy0, ix1 - ix0, iy1 - iy0} : SDL_Rect{0, 0, 0, 0};
    };
    const SDL_Rect rows = inner(b.x0, b.y0 + ry, b.x1, b.y1 - ry), columns = inner(b.x0 + rx, b.y0, b.x1 - rx, b.y1);
    *out = area(rows) >= area(columns) ? rows : columns;
    return out->w > 0;
}

std::vector<SDL_Rect> DrawList::still_overlay(const DrawList& previous, int width, int height) const {
    const std::size_t o = overlay_start(), n = commands_.size(), po = previous.overlay_start();
    if (n - o != previous.commands_.size() - po) return {};
    std::vector<SDL_Rect> changed, still;
    for (std::size_t i = o; i < n; ++i) {
        const Command& c = commands_[i];
        // Cut between the held pixels and the rest, it could be drawn otherwise.
        if (!c.clip_safe) return {};
        const Command& was = previous.commands_[po + (i - o)];
        if (c.hash == was.hash) continue;
        changed.push_back(c.bounds);
        changed.push_back(was.bounds);
    }
    for (std::size_t i = o; i < n; ++i) {
        SDL_Rect cover;
        if (!opaque_cover(commands_[i], width, height, &cover) && !box_cover(commands_[i], width, height, &cover))
            continue;
        if (std::none_of(changed.begin(), changed.end(), [&](const SDL_Rect& b) { return overlaps(b, cover); }))
            still.push_back(cover);
    }
    return still;
}

std::size_t DrawList::first_shown(const SDL_Rect& d, const std::vector<std::pair<std::size_t, SDL_Rect>>& covers,
                                  std::size_t end) {
    // What the covers met so far leave of `d`, taken down one cover at a time (this runs for
    // every changed rectangle of every frame).
    thread_local std::vector<SDL_Rect> left, next;
    left.assign(1, d);
    for (std::size_t k = covers.size(); k-- > 0;) {
        if (covers[k].first >= end || !overlaps(covers[k].second, d)) continue;
        subtract(left, next, covers[k].second);
        if (left.empty()) return covers[k].first;
    }
    return 0;
}

std::vector<std::pair<std::size_t, SDL_Rect>> DrawList::covers(int width, int height) const {
    std::vector<std::pair<std::size_t, SDL_Rect>> out;
    if (!skip_hidden_) return out;
    SDL_Rect cover;
    for (std::size_t i = 0; i < commands_.size(); ++i)
        if (opaque_cover(commands_[i], width, height, &cover)) out.emplace_back(i, cover);
    return out;
}

bool SaveUnder::hold(const std::vector<SDL_Rect>& rects) {
    if (held_.size() != pixels_.size()) held_.assign(pixels_.size(), 0);
    return transfer(rects, false, held_);
}

bool SaveUnder::transfer(const std::vector<SDL_Rect>& rects, bool to_window, std::vector<std::uint32_t>& buffer) {
    if (rects.empty()) return true;
    if (!open) return false;
    SDL_Surface* s = open();
    if (!s) return false;
    const bool fits = s->w == w_ && s->h == h_ && s->format->BytesPerPixel == 4 &&
                      buffer.size() == std::size_t(w_) * std::size_t(h_);
    if (fits) {
        const SDL_Rect screen{0, 0, w_, h_};
        for (const SDL_Rect& r : rects) {
            SDL_Rect in;
            if (!intersect(r, screen, &in)) continue;
            for (int y = in.y; y < in.y + in.h; ++y) {
                auto* window = static_cast<unsigned char*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch) +
                               std::size_t(in.x) * 4;
                auto* kept = reinterpret_cast<unsigned char*>(buffer.data() + std::size_t(y) * std::size_t(w_) +
                                                              std::size_t(in.x));
                if (to_window)
                    std::memcpy(window, kept, std::size_t(in.w) * 4);
                else
                    std::memcpy(kept, window, std::size_t(in.w) * 4);
            }
        }
    }
    if (close) close(s);
    return fits;
}

DrawList::Outcome DrawList::replay(SDL_Renderer* r, const DrawList* previous, std::uint32_t clear, int width,
                                   int height, SaveUnder* under) {
    soft_ = soft_on_ ? soft_raster::of_window(r) : soft_raster::Target{};
    std::vector<SDL_Rect> rects, world;
    if (previous) {
        rects = damage_of(*previous, commands_.size(), previous->commands_.size(), width, height, 0, 0, &world);
        long long changed = 0;
        for (const SDL_Rect& d : rects) changed += area(d);
        if (double(changed) > FULL_REDRAW_SHARE * double(width) * double(height)) previous = nullptr;
    }
    if (!previous) return draw_whole(r, clear, width, height, under);
    // Nothing changed, the overlay neither: what is kept stays right.
    if (rects.empty()) return draw_rects(r, rects, clear, width, height, commands_.size());
    if (!under || !under->valid_ || under->w_ != width || under->h_ != height) {
        if (under) under->valid_ = false;
        return draw_rects(r, rects, clear, width, height, commands_.size());
    }
    const std::vector<SDL_Rect> overlay = overlay_area(width, height);
    Outcome out = draw_rects(r, rects, clear, width, height, commands_.size(), under, &overlay, &world);
    // Where the overlay's area grew (its rects merged otherwise) and nothing changed, no overlay
    // call draws: the window holds the world there.
    std::vector<SDL_Rect> known = under->area_;
    known.insert(known.end(), rects.begin(), rects.end());
    const std::vector<SDL_Rect> fresh = uncovered(overlay, known);
    if (!fresh.empty() && !under->keep(fresh)) under->valid_ = false;
    under->area_ = overlay;
    return out;
}

int DrawList::draw_in(SDL_Renderer* r, const SDL_Rect& d, std::size_t from, std::size_t to) const {
    int drawn = 0;
    for (std::size_t i = from; i < to; ++i) {
        const Command& c = commands_[i];
        if (c.bounds.w <= 0 || !overlaps(c.bounds, d)) continue;
        ++drawn;
        SDL_Rect cut = d;
        if (c.clipped && !intersect(c.clip, d, &cut)) continue;
        SDL_RenderSetClipRect(r, &cut);
        draw(r, c, cut);
    }
    return drawn;
}

DrawList::Outcome DrawList::draw_whole(SDL_Renderer* r, std::uint32_t clear, int width, int height,
                                       SaveUnder* under) {
    Outcome out;
    out.full = true;
    out.pixels = (long long)width * height;
    SDL_RenderSetClipRect(r, nullptr);
    const SDL_Rect screen{0, 0, width, height};
    const std::size_t n = commands_.size(), split = under ? overlay_start() : n;
    // Calls wholly under opaque ones drawn later are not drawn at all; with the world kept
    // under the overlay, only the world's own calls hide the world's.
    const auto hiding = covers(width, height);
    const std::size_t start = first_shown(screen, hiding, split);
    if (start == 0) {
        SDL_SetRenderDrawColor(r, Uint8(clear), Uint8(clear >> 8), Uint8(clear >> 16), Uint8(clear >> 24));
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_RenderClear(r);
    }
    bool clip_on = false;
    auto run = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const Command& c = commands_[i];
            ++out.calls;
            if (c.clipped) {
                if (c.bounds.w <= 0) continue;
                SDL_RenderSetClipRect(r, &c.clip);
                clip_on = true;
            } else if (clip_on) {
                SDL_RenderSetClipRect(r, nullptr);
                clip_on = false;
            }
            draw(r, c, c.clipped ? c.clip : screen);
        }
    };
    run(start, split);
    if (under) {
        const std::vector<SDL_Rect> overlay = overlay_area(width, height);
        if (under->w_ != width || under->h_ != height || under->pixels_.empty()) {
            under->w_ = width;
            under->h_ = height;
            under->pixels_.assign(std::size_t(width) * std::size_t(height), 0);
        }
        under->valid_ = under->keep(overlay);
        under->area_ = overlay;
        run(std::max(split, first_shown(screen, hiding, n)), n);
    }
    SDL_RenderSetClipRect(r, nullptr);
    return out;
}

DrawList::Outcome DrawList::draw_rects(SDL_Renderer* r, const std::vector<SDL_Rect>& rects, std::uint32_t clear,
                                      int width, int height, std::size_t end, SaveUnder* under,
                                      const std::vector<SDL_Rect>* keep_in,
                                      const std::vector<SDL_Rect>* world_changed) const {
    Outcome out;
    out.rects = int(rects.size());
    if (rects.empty()) return out;
    const auto hiding = covers(width, height);
    const std::size_t split = under && keep_in ? std::min(overlay_start(), end) : end;
    std::vector<SDL_Rect> kept, back;
    for (const SDL_Rect& d : rects) {
        out.pixels += area(d);
        SDL_RenderSetClipRect(r, &d);
        kept.clear();
        if (under && keep_in)
            for (const SDL_Rect& a : *keep_in) {
                SDL_Rect in;
                if (intersect(a, d, &in)) kept.push_back(in);
            }
        if (under && world_changed && std::none_of(world_changed->begin(), world_changed->end(),
                                                   [&](const SDL_Rect& w) { return overlaps(w, d); })) {
            // The world is the same here: it is on the window, or kept under the last overlay.
            back.clear();
            for (const SDL_Rect& a : under->area_) {
                SDL_Rect in;
                if (intersect(a, d, &in)) back.push_back(in);
            }
            if (under->put_back(back)) {
                if (!under->keep(kept)) under->valid_ = false;
                out.calls += draw_in(r, d, split, end);
                continue;
            }
            under->valid_ = false;
        }
        // Under the overlay the world is drawn whole, to be kept, then the overlay over it.
        const std::size_t world_end = kept.empty() ? end : split;
        // Calls wholly under opaque ones drawn later are not drawn here, and where the first
        // call drawn writes every pixel anyway (the island's ground under a drifting cloud),
        // the region is not cleared first.
        const std::size_t start = first_shown(d, hiding, world_end);
        const bool first_covers = start == 0 && !hiding.empty() && hiding.front().first == 0 &&
                                  world_end > 0 && contains(hiding.front().second, d);
        if (start == 0 && !first_covers) {
            SDL_SetRenderDrawColor(r, Uint8(clear), Uint8(clear >> 8), Uint8(clear >> 16), Uint8(clear >> 24));
            SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(r, &d);
        }
        out.calls += draw_in(r, d, start, world_end);
        if (kept.empty()) continue;
        if (!under->keep(kept)) under->valid_ = false;
        out.calls += draw_in(r, d, std::max(split, first_shown(d, hiding, end)), end);
    }
    SDL_RenderSetClipRect(r, nullptr);
    return out;
}

void DrawList::move_pixels(SDL_Surface* s, int dx, int dy) {
    const int w = s->w, h = s->h;
    if (std::abs(dx) >= w || std::abs(dy) >= h) return;
    const std::size_t row_bytes = std::size_t(w - std::abs(dx)) * 4;
    auto row = [&](int y) { return static_cast<unsigned char*>(s->pixels) + std::size_t(y) * std::size_t(s->pitch); };
    const int src_x = std::max(-dx, 0), dst_x = std::max(dx, 0);
    auto one = [&](int y) { std::memmove(row(y) + dst_x * 4, row(y - dy) + src_x * 4, row_bytes); };
    if (dy > 0)
        for (int y = h - 1; y >= dy; --y) one(y);
    else
        for (int y = 0; y < h + dy; ++y) one(y);
}

DrawList::Outcome DrawList::replay_moved(SDL_Renderer* r, const DrawList& previous, std::uint32_t clear, int width,
                                         int height, int dx, int dy, const std::function<bool()>& move,
                                         SaveUnder* under) {
    soft_ = soft_on_ ? soft_raster::of_window(r) : soft_raster::Target{};
    auto too_much = [&](const std::vector<SDL_Rect>& rects) {
        long long changed = 0;
        for (const SDL_Rect& d : rects) changed += area(d);
        return double(changed) > FULL_REDRAW_SHARE * double(width) * double(height);
    };
    if (under && under->valid_ && under->w_ == width && under->h_ == height) {
        // The overlay stays where it is on the window while the world moves: with the last
        // one taken off (the world kept under it put back), the window shows the world alone,
        // which moves as a whole; then the overlay goes back over the world kept anew.
        const std::size_t o = overlay_start();
        const std::vector<SDL_Rect> rects = damage_of(previous, o, previous.overlay_start(), width, height, dx, dy);
        if (too_much(rects) || !move) return draw_whole(r, clear, width, height, under);
        // Where the overlay hides the world and stays the same, its pixels are held through the move.
        std::vector<SDL_Rect> still = still_overlay(previous, width, height);
        if (!still.empty() && !under->hold(still)) still.clear();
        if (!under->put_back(under->area_) || !move()) return draw_whole(r, clear, width, height, under);
        Outcome out = draw_rects(r, rects, clear, width, height, o);
        const std::vector<SDL_Rect> overlay = overlay_area(width, height);
        if (!under->keep(overlay) || !under->show_held(still)) return draw_whole(r, clear, width, height, under);
        under->area_ = overlay;
        std::vector<SDL_Rect> pieces, drawn;
        for (const SDL_Rect& d : overlay) {
            pieces = still.empty() ? std::vector<SDL_Rect>{d} : uncovered({d}, still);
            for (const SDL_Rect& p : pieces) {
                // Where the overlay's rects overlap, the later one starts from the world again.
                const bool again =
                    std::any_of(drawn.begin(), drawn.end(), [&](const SDL_Rect& q) { return overlaps(q, p); });
                if (again && !under->put_back({p})) return draw_whole(r, clear, width, height, under);
                ++out.rects;
                out.pixels += area(p);
                out.calls += draw_in(r, p, o, commands_.size());
                drawn.push_back(p);
            }
        }
        SDL_RenderSetClipRect(r, nullptr);
        out.moved = true;
        return out;
    }
    if (under) under->valid_ = false;
    const std::vector<SDL_Rect> rects = damage(previous, width, height, dx, dy);
    if (too_much(rects) || !move || !move()) return replay(r, nullptr, clear, width, height, under);
    Outcome out = draw_rects(r, rects, clear, width, height, commands_.size());
    out.moved = true;
    return out;
}

}  // namespace eng

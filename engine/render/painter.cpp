#include "engine/render/painter.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <unordered_map>

#include "engine/render/draw_list.h"
#include "engine/render/resample.h"

namespace eng {
namespace {

constexpr std::uint32_t WHITE8 = 0xffffffffu;

// Copy flags, low byte of CopyKey::extra; the brightening colour sits above them.
constexpr std::uint32_t VAR_FLIP_H = 1;
constexpr std::uint32_t VAR_FLIP_V = 2;
constexpr std::uint32_t VAR_SCALED = 4;
constexpr std::uint32_t VAR_TURNED = 8;
constexpr std::uint32_t VAR_TRIMMED = 16;
// A scaled copy is made once the same size has been asked for this often (so size tweens
// don't fill the cache with one-frame copies).
constexpr std::uint32_t SCALED_AFTER = 2;
// New scaled copies made in one frame at most; the others draw scaled by SDL until a later
// frame makes theirs. A scene that shows many new sizes at once (its first frame, a zoom)
// then has no frame that pays for all of them.
constexpr int SCALED_COPIES_PER_FRAME = 2;
// A picture drawn over more pixels than this (the island's ground, zoomed in) is large: its copy
// is kept apart from the many small ones, which would otherwise push it out of their shared byte
// budget within a frame (a menu full of icons made it again every frame, at 0.4 s each), and its
// size follows its own size rather than the rounding of its far edges, which flips as the camera
// pans and made a new copy every other frame.
constexpr float LARGE_PICTURE_PIXELS = 4.0f * 1280 * 720;

// Turned copies: a picture drawn turned or skewed on the software renderer is baked once into a
// picture of its own, then blitted at whole pixels (a plain blit, about a tenth of SDL's turned
// copies and textured triangles, and drawn the same when cut by a clip). The map's columns are
// kept in 1/16 px over the picture's width and height, and its position in quarter pixels: off
// by less than a tenth of a pixel anywhere, which no one sees.
constexpr float TURN_STEPS = 16;
constexpr float TURN_PHASES = 4;
// Pictures larger than this (either side, in pixels) are drawn by SDL as before.
constexpr int TURNED_MAX_SIDE = 1024;
// Output pixels baked per frame at most (one copy is always allowed): a scene showing many
// new poses at once spreads the work over a few frames.
constexpr long TURNED_PIXELS_PER_FRAME = 96 * 1024;
// A texture that missed in this many frames in a row without a hit is turning all the time (a
// spin tween): from then on a pose is baked only once it is drawn again in a later frame.
constexpr int RESTLESS_AFTER = 3;

// Where the software path blits an axis-aligned quad with screen corners p0 and p1: whole
// pixels, since the blitter truncates, which leaves seams between tiles.
// `steady`: the size is rounded on its own, not through both edges, so a picture drifting by
// fractions of a pixel keeps one size (tiles keep both edges rounded, so neighbours meet).
SDL_FRect software_blit_rect(Vec2 p0, Vec2 p1, bool steady = false) {
    float x0 = std::min(p0.x, p1.x), x1 = std::max(p0.x, p1.x);
    float y0 = std::min(p0.y, p1.y), y1 = std::max(p0.y, p1.y);
    const float w = x1 - x0, h = y1 - y0;
    x0 = std::round(x0), x1 = std::round(x1), y0 = std::round(y0), y1 = std::round(y1);
    if (steady || w * h > LARGE_PICTURE_PIXELS) x1 = x0 + std::round(w), y1 = y0 + std::round(h);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::uint32_t pack8(Color c) {
    return std::uint32_t(Color::to8(c.r)) | (std::uint32_t(Color::to8(c.g)) << 8) |
           (std::uint32_t(Color::to8(c.b)) << 16) | (std::uint32_t(Color::to8(c.a)) << 24);
}
inline std::uint8_t ch(std::uint32_t rgba, int i) { return std::uint8_t(rgba >> (i * 8)); }

SDL_Color sdl_color(std::uint32_t rgba) { return {ch(rgba, 0), ch(rgba, 1), ch(rgba, 2), ch(rgba, 3)}; }

Color clamp01(Color c) {
    return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f),
            std::clamp(c.a, 0.0f, 1.0f)};
}

inline std::uint8_t mul8(std::uint32_t a, std::uint32_t b) { return std::uint8_t((a * b + 127) / 255); }

// What a software-renderer copy bakes in: colour (with brightening above 1), mirroring and,
// for scaled copies, the source region resized to its screen size.
struct CopySpec {
    std::uint32_t rgba = WHITE8;
    std::uint32_t bright = 0;  // rgb above 1, 0x00bbggrr
    bool flip_h = false, flip_v = false;
    bool scaled = false;
    SDL_Rect src{0, 0, 0, 0};
    int dst_w = 0, dst_h = 0;
    // Cut to its visible pixels; the cache keeps where the cut lies in the whole copy.
    bool trim = false;
};

// The box of the pixels with any alpha; empty when none has.
SDL_Rect visible_box(const Image& img) {
    const int w = img.width(), h = img.height();
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* row = img.data() + std::size_t(y) * w;
        int first = 0, last = w - 1;
        while (first < w && (row[first] >> 24) == 0) ++first;
        if (first == w) continue;
        while ((row[last] >> 24) == 0) --last;
        x0 = std::min(x0, first), x1 = std::max(x1, last), y0 = std::min(y0, y), y1 = y;
    }
    if (x1 < x0) return SDL_Rect{0, 0, 0, 0};
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// `img` cut to `box` (inside it), or left as it is when the box is all of it.
Image cut_to(Image img, const SDL_Rect& box) {
    if (box.x == 0 && box.y == 0 && box.w == img.width() && box.h == img.height()) return img;
    Image cut(box.w, box.h);
    for (int y = 0; y < box.h; ++y)
        std::copy_n(img.data() + std::size_t(box.y + y) * img.width() + box.x, box.w,
                    cut.data() + std::size_t(y) * box.w);
    return cut;
}

Image make_copy(const Image& img, const CopySpec& spec) {
    SDL_Rect r{0, 0, img.width(), img.height()};
    if (spec.scaled) r = spec.src;
    const int w = r.w, h = r.h;
    Image out(w, h);
    // Per-channel factor in 1/255 units; above 255 brightens (saturating).
    const std::uint32_t f[3] = {std::uint32_t(ch(spec.rgba, 0)) + ch(spec.bright, 0),
                                std::uint32_t(ch(spec.rgba, 1)) + ch(spec.bright, 1),
                                std::uint32_t(ch(spec.rgba, 2)) + ch(spec.bright, 2)};
    const std::uint32_t fa = ch(spec.rgba, 3);
    const bool tint = spec.rgba != WHITE8 || spec.bright != 0;
    for (int y = 0; y < h; ++y) {
        const int sy = r.y + (spec.flip_v ? h - 1 - y : y);
        std::uint32_t* d = out.data() + std::size_t(y) * w;
        if (sy < 0 || sy >= img.height()) continue;
        const std::uint32_t* srow = img.data() + std::size_t(sy) * img.width();
        for (int x = 0; x < w; ++x) {
            const int sx = r.x + (spec.flip_h ? w - 1 - x : x);
            if (sx < 0 || sx >= img.width()) continue;
            std::uint32_t p = srow[sx];
            if (tint) {
                std::uint32_t c0 = std::min<std::uint32_t>(255, ((p & 0xff) * f[0] + 127) / 255);
                std::uint32_t c1 = std::min<std::uint32_t>(255, (((p >> 8) & 0xff) * f[1] + 127) / 255);
                std::uint32_t c2 = std::min<std::uint32_t>(255, (((p >> 16) & 0xff) * f[2] + 127) / 255);
                p = c0 | (c1 << 8) | (c2 << 16) | (std::uint32_t(mul8(p >> 24, fa)) << 24);
            }
            d[x] = p;
        }
    }
    if (spec.scaled) return resample(out, spec.dst_w, spec.dst_h);
    return out;
}

// Alpha grown by `width` px (round brush with a soft rim), filled with one colour.
Image make_outline(const Image& src, int width, std::uint32_t rgba) {
    const int w = src.width(), h = src.height();
    const int ow = w + 2 * width, oh = h + 2 * width;
    struct Tap { int dx, dy; std::uint32_t weight; };
    std::vector<Tap> taps;
    for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx) {
            float wt = std::clamp(float(width) + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
            if (wt > 0) taps.push_back({dx, dy, std::uint32_t(wt * 255 + 0.5f)});
        }
    std::vector<std::uint8_t> alpha(std::size_t(ow) * oh, 0);
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            std::uint32_t best = 0;
            const int sx = x - width, sy = y - width;
            for (const Tap& t : taps) {
                int px = sx + t.dx, py = sy + t.dy;
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                std::uint32_t a = (src.data()[std::size_t(py) * w + px] >> 24) * t.weight;
                if (a > best) {
                    best = a;
                    if (best >= 255u * 255u) break;
                }
            }
            alpha[std::size_t(y) * ow + x] = std::uint8_t((best + 127) / 255);
        }
    }
    Image out(ow, oh);
    const std::uint32_t rgb = rgba & 0x00ffffffu, ca = ch(rgba, 3);
    for (std::size_t i = 0; i < alpha.size(); ++i)
        out.data()[i] = rgb | (std::uint32_t(mul8(alpha[i], ca)) << 24);
    return out;
}

struct CopyKey {
    std::uint64_t id = 0;
    std::uint32_t rgba = 0;
    std::uint32_t extra = 0;  // flags | brightening << 8, or the outline width
    // Scaled copies only: source region and screen size.
    std::uint32_t src_xy = 0, src_wh = 0, dst_wh = 0;
    // Turned copies only: the map's columns in TURN_STEPS (dst_wh holds the phase).
    std::int32_t map[4] = {0, 0, 0, 0};
    bool operator==(const CopyKey&) const = default;
};
struct CopyKeyHash {
    std::size_t operator()(const CopyKey& k) const {
        auto mix = [](std::uint64_t h, std::uint64_t v) {
            h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
            return h;
        };
        std::uint64_t h = k.id * 0x9E3779B97F4A7C15ull;
        h = mix(h, (std::uint64_t(k.rgba) << 32) | k.extra);
        h = mix(h, (std::uint64_t(k.src_xy) << 32) | k.src_wh);
        h = mix(h, k.dst_wh);
        h = mix(h, (std::uint64_t(std::uint32_t(k.map[0])) << 32) | std::uint32_t(k.map[1]));
        h = mix(h, (std::uint64_t(std::uint32_t(k.map[2])) << 32) | std::uint32_t(k.map[3]));
        return std::size_t(h);
    }
};
inline std::uint32_t pack16(int a, int b) { return (std::uint32_t(a) & 0xffff) | (std::uint32_t(b) << 16); }

// Bounded LRU of textures derived from another texture; entries whose source is gone are
// swept whenever a new copy is made.
class CopyCache {
public:
    CopyCache(std::size_t max_entries, std::size_t max_bytes) : max_entries_(max_entries), max_bytes_(max_bytes) {}

    // `place`: where the copy goes, as given to insert.
    const Texture* find(const CopyKey& key, SDL_Rect* place = nullptr) {
        auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        if (it->second != lru_.begin()) lru_.splice(lru_.begin(), lru_, it->second);
        if (place) *place = it->second->place;
        return it->second->tex.get();
    }

    const Texture* insert(const CopyKey& key, std::weak_ptr<const Texture> source, TexturePtr tex,
                          SDL_Rect place = {}) {
        if (!tex) return nullptr;
        sweep();
        std::size_t b = std::size_t(tex->width()) * tex->height() * 4;
        lru_.push_front({key, std::move(source), std::move(tex), b, place});
        index_[key] = lru_.begin();
        bytes_ += b;
        // Always keep the newest, even when it alone is over the byte budget.
        while (lru_.size() > 1 && (lru_.size() > max_entries_ || bytes_ > max_bytes_)) pop_back();
        return lru_.front().tex.get();
    }

    void set_limits(std::size_t entries, std::size_t bytes) {
        max_entries_ = std::max<std::size_t>(entries, 1);
        max_bytes_ = bytes;
        while (lru_.size() > max_entries_ || (lru_.size() > 1 && bytes_ > max_bytes_)) pop_back();
    }
    void clear() {
        lru_.clear();
        index_.clear();
        bytes_ = 0;
    }
    std::size_t size() const { return lru_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Entry {
        CopyKey key;
        std::weak_ptr<const Texture> source;
        TexturePtr tex;
        std::size_t bytes;
        SDL_Rect place;
    };
    void pop_back() { erase(std::prev(lru_.end())); }
    void erase(std::list<Entry>::iterator it) {
        bytes_ -= it->bytes;
        index_.erase(it->key);
        lru_.erase(it);
    }
    void sweep() {
        for (auto it = lru_.begin(); it != lru_.end();) {
            auto next = std::next(it);
            if (it->source.expired()) erase(it);
            it = next;
        }
    }

    std::list<Entry> lru_;
    std::unordered_map<CopyKey, std::list<Entry>::iterator, CopyKeyHash> index_;
    std::size_t bytes_ = 0;
    std::size_t max_entries_, max_bytes_;
};

SDL_Rect to_sdl_rect(const Rect2& r) {
    int x0 = int(std::lround(r.position.x)), y0 = int(std::lround(r.position.y));
    int x1 = int(std::lround(r.position.x + r.size.x)), y1 = int(std::lround(r.position.y + r.size.y));
    return {x0, y0, x1 - x0, y1 - y0};
}

// Where a turned copy is drawn and how it is made, worked out from its key alone, so a cache
// hit places the copy exactly where it was baked for.
struct TurnedPlan {
    Vec2 col_x, col_y, shift;  // the source's map into the copy (see warp)
    int x = 0, y = 0, w = 0, h = 0;  // the copy's box, from the pixel its source's corner is in
};

TurnedPlan plan_turned(const CopyKey& k, int sw, int sh) {
    TurnedPlan p;
    p.col_x = Vec2{float(k.map[0]), float(k.map[1])} / (TURN_STEPS * float(sw));
    p.col_y = Vec2{float(k.map[2]), float(k.map[3])} / (TURN_STEPS * float(sh));
    const Vec2 phase{float(k.dst_wh & 0xffff) / TURN_PHASES, float(k.dst_wh >> 16) / TURN_PHASES};
    const Vec2 ex = p.col_x * float(sw), ey = p.col_y * float(sh);
    const Vec2 c[4] = {phase, phase + ex, phase + ey, phase + ex + ey};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& q : c) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    // Room for the filter's soft rim, half a (possibly shrunk) source pixel wide.
    const float g = 0.75f * (std::max(1.0f, p.col_x.length()) + std::max(1.0f, p.col_y.length())) + 0.5f;
    p.x = int(std::floor(x0 - g));
    p.y = int(std::floor(y0 - g));
    p.w = int(std::ceil(x1 + g)) - p.x;
    p.h = int(std::ceil(y1 + g)) - p.y;
    p.shift = phase - Vec2{float(p.x), float(p.y)};
    return p;
}

bool is_orthogonal(const Transform2D& t) {
    float lx = t.x.length(), ly = t.y.length();
    return std::fabs(t.x.dot(t.y)) <= 1e-4f * lx * ly;
}

}  // namespace

struct Painter::Impl {
    TexturePtr builtins[int(BuiltinTexture::COUNT)];
    CopyCache variants{512, 64u << 20};
    CopyCache large_variants{1, 256u << 20};
    CopyCache outlines{128, 32u << 20};
    CopyCache turned{1024, 48u << 20};
    std::uint64_t variants_made = 0, variant_hits = 0, outlines_made = 0, turned_made = 0, turned_hits = 0;

    // Scratch buffers reused every call so shapes allocate nothing once warmed up.
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    std::vector<SDL_FRect> rects;
    std::vector<Vec2> points, inner_points;

    // Set while a frame is kept (drawn later, where it changed) rather than drawn at once.
    DrawList* list = nullptr;
    const Renderer* renderer = nullptr;
    std::vector<SDL_Vertex> floored;
    DrawList kept, last_kept;
    bool last_kept_valid = false;
    // The world's pixels under the last kept frame's overlay.
    SaveUnder under;
    float screen_w = 0, screen_h = 0;
    // Kept frames in textures: `front` holds the last one, `back` takes it moved by a pan.
    TexturePtr front, back;
    bool force_texture = false;
    // The output size the textures could not be made at (or drawn into): whole frames there.
    int failed_w = -1, failed_h = -1;
    // The textures hold nothing yet (made anew, or their pixels lost).
    bool textures_fresh = true;

    // While a frame is kept, a shape whose local box [lo, hi] (grown by `grow` local units)
    // lands wholly off the window is skipped before any work on it.
    bool culled(const Transform2D& t, Vec2 lo, Vec2 hi, float grow = 0) const {
        if (!list || screen_w <= 0) return false;
        lo -= Vec2{grow, grow};
        hi += Vec2{grow, grow};
        const Vec2 c[4] = {t.xform(lo), t.xform(hi), t.xform({lo.x, hi.y}), t.xform({hi.x, lo.y})};
        float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
        for (const Vec2& p : c) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        constexpr float MARGIN = 4;
        return x1 < -MARGIN || y1 < -MARGIN || x0 > screen_w + MARGIN || y0 > screen_h + MARGIN;
    }

    std::uint32_t last_clear = 0;
    int last_w = 0, last_h = 0;

    // Every draw leaves the painter through these: to SDL at once, or into the kept frame.
    void out_copy(SDL_Renderer* r, const Texture& t, std::uint32_t rgba, SDL_BlendMode mode, const SDL_Rect* src,
                  const SDL_FRect& d, bool ex = false, double angle = 0, SDL_RendererFlip flip = SDL_FLIP_NONE) {
        if (list) {
            list->copy(t, rgba, mode, src, d, angle, ex ? flip : SDL_FLIP_NONE);
            return;
        }
        t.apply_state(rgba, mode);
        if (ex)
            SDL_RenderCopyExF(r, t.sdl(), src, &d, angle, nullptr, flip);
        else
            SDL_RenderCopyF(r, t.sdl(), src, &d);
    }
    void out_geometry(SDL_Renderer* r, const Texture* t, SDL_BlendMode mode, const SDL_Vertex* v, int n,
                      const int* idx, int ni) {
        // The software renderer cuts corners to whole pixels towards zero; cut them down here
        // instead, so a shape reaching past the window's left or top edge moves with a pan like
        // any other (on the window, where corners are positive, the pixels are the same).
        if (renderer && renderer->is_software() && n > 0) {
            floored.assign(v, v + n);
            for (SDL_Vertex& q : floored) {
                if (std::isfinite(q.position.x)) q.position.x = std::floor(q.position.x);
                if (std::isfinite(q.position.y)) q.position.y = std::floor(q.position.y);
            }
            v = floored.data();
        }
        if (list) {
            list->geometry(t, mode, v, n, idx, ni);
            return;
        }
        if (t)
            t->apply_state(WHITE8, mode);
        else
            SDL_SetRenderDrawBlendMode(r, mode);
        SDL_RenderGeometry(r, t ? t->sdl() : nullptr, v, n, idx, ni);
    }
    void out_fill_rects(SDL_Renderer* r, std::uint32_t rgba, const SDL_FRect* rects, int n) {
        if (list) {
            list->fill_rects(rgba, rects, n);
            return;
        }
        set_draw(r, rgba);
        SDL_RenderFillRectsF(r, rects, n);
    }

    std::unordered_map<CopyKey, std::uint32_t, CopyKeyHash> scaled_requests;
    std::uint64_t scaled_budget_frame = ~std::uint64_t(0);
    int scaled_made_in_frame = 0;

    // `place`: where the copy lies in the whole one (all of it unless trimmed; empty: it shows
    // nothing).
    const Texture* copy(Renderer& r, const Texture& tex, const CopySpec& spec, SDL_Rect* place = nullptr) {
        CopyKey key{tex.id(), spec.rgba,
                    (spec.flip_h ? VAR_FLIP_H : 0) | (spec.flip_v ? VAR_FLIP_V : 0) | (spec.trim ? VAR_TRIMMED : 0) |
                        (spec.bright << 8)};
        if (spec.scaled) {
            key.extra |= VAR_SCALED;
            key.src_xy = pack16(spec.src.x, spec.src.y);
            key.src_wh = pack16(spec.src.w, spec.src.h);
            key.dst_wh = pack16(spec.dst_w, spec.dst_h);
        }
        const bool large = spec.scaled && float(spec.dst_w) * float(spec.dst_h) > LARGE_PICTURE_PIXELS;
        CopyCache& cache = large ? large_variants : variants;
        if (const Texture* hit = cache.find(key, place)) {
            ++variant_hits;
            return hit;
        }
        if (tex.image().empty()) return nullptr;
        if (spec.scaled) {
            if (scaled_requests.size() > 4096) scaled_requests.clear();
            if (++scaled_requests[key] < SCALED_AFTER) return nullptr;
            if (r.frame_index() != scaled_budget_frame) {
                scaled_budget_frame = r.frame_index();
                scaled_made_in_frame = 0;
            }
            if (scaled_made_in_frame >= SCALED_COPIES_PER_FRAME) return nullptr;
            ++scaled_made_in_frame;
            scaled_requests.erase(key);
        }
        ++variants_made;
        // An opaque picture's copy at full alpha is opaque too (the zoomed ground): kept so, it
        // is still copied as plain rows.
        const bool solid = tex.opaque() && ch(spec.rgba, 3) == 0xff;
        Image pixels = !solid && fades_only(spec) ? faded_copy(tex, key, spec) : make_copy(tex.image(), spec);
        SDL_Rect box{0, 0, pixels.width(), pixels.height()};
        if (spec.trim) {
            // A cloud is a third clear margin: cut, it blits and redraws only the box it shows in.
            box = visible_box(pixels);
            pixels = box.w > 0 ? cut_to(std::move(pixels), box) : Image(1, 1);
        }
        TexturePtr made = solid ? r.create_opaque_texture(pixels, false) : r.create_texture(pixels, false);
        if (!made) return nullptr;
        if (place) *place = box;
        return cache.insert(key, tex.weak_from_this(), std::move(made), box);
    }

    // A scaled copy that differs from the plain one only in alpha (a cloud fading in steps).
    static bool fades_only(const CopySpec& spec) {
        return spec.scaled && spec.bright == 0 && (spec.rgba & 0x00ffffffu) == (WHITE8 & 0x00ffffffu) &&
               spec.rgba != WHITE8;
    }
    // Each fade level is the plain scaled picture with its alpha scaled: the resampling, which
    // is most of the cost, is done once per picture and size, not once per level. Always made
    // this way, so a level looks the same whether or not its plain picture was still kept.
    Image faded_copy(const Texture& tex, CopyKey key, const CopySpec& spec) {
        key.rgba = WHITE8;
        auto it = fade_bases.begin();
        while (it != fade_bases.end() && !(it->first == key)) ++it;
        if (it == fade_bases.end()) {
            CopySpec plain = spec;
            plain.rgba = WHITE8;
            fade_bases.emplace_front(key, make_copy(tex.image(), plain));
            if (fade_bases.size() > FADE_BASES) fade_bases.pop_back();
        } else if (it != fade_bases.begin()) {
            fade_bases.splice(fade_bases.begin(), fade_bases, it);
        }
        const Image& base = fade_bases.front().second;
        Image out(base.width(), base.height());
        const std::uint32_t fa = ch(spec.rgba, 3);
        const std::size_t n = std::size_t(base.width()) * std::size_t(base.height());
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint32_t p = base.data()[i];
            out.data()[i] = (p & 0x00ffffffu) | (std::uint32_t(mul8(p >> 24, fa)) << 24);
        }
        return out;
    }
    static constexpr std::size_t FADE_BASES = 16;
    std::list<std::pair<CopyKey, Image>> fade_bases;

    // Per texture: frames in a row that asked for a turned copy not in the cache, and no hit.
    struct TurnWatch {
        std::uint64_t frame = ~std::uint64_t(0);
        int misses = 0;
    };
    std::unordered_map<std::uint64_t, TurnWatch> turn_watch;
    // Poses of restless textures not baked yet, by the frame they were first drawn in.
    std::unordered_map<CopyKey, std::uint64_t, CopyKeyHash> turn_requests;
    std::uint64_t turned_budget_frame = ~std::uint64_t(0);
    long turned_pixels_in_frame = 0;

    // The copy and its box from the pixel its source's corner is in (empty: it shows nothing).
    const Texture* turned_copy(Renderer& r, const Texture& tex, const CopyKey& key, const SDL_Rect& s,
                               std::uint32_t rgba, std::uint32_t bright, const TurnedPlan& plan, SDL_Rect* place) {
        // Drawn straight (a whole frame, a picture into a target): copies baked for kept frames
        // are used, so both look the same, but none are made.
        if (!list) return turned.find(key, place);
        if (turn_watch.size() > 4096) turn_watch.clear();
        TurnWatch& watch = turn_watch[tex.id()];
        if (const Texture* hit = turned.find(key, place)) {
            ++turned_hits;
            watch.misses = 0;
            return hit;
        }
        if (tex.image().empty()) return nullptr;
        const std::uint64_t frame = r.frame_index();
        if (watch.frame != frame) {
            watch.frame = frame;
            ++watch.misses;
        }
        if (watch.misses > RESTLESS_AFTER) {
            if (turn_requests.size() > 4096) turn_requests.clear();
            auto [it, fresh] = turn_requests.try_emplace(key, frame);
            if (fresh || it->second == frame) return nullptr;
        }
        if (frame != turned_budget_frame) {
            turned_budget_frame = frame;
            turned_pixels_in_frame = 0;
        }
        const long pixels = long(plan.w) * plan.h;
        if (turned_pixels_in_frame > 0 && turned_pixels_in_frame + pixels > TURNED_PIXELS_PER_FRAME) return nullptr;
        turned_pixels_in_frame += pixels;
        turn_requests.erase(key);
        ++turned_made;
        const Image region = make_copy(tex.image(), CopySpec{rgba, bright, false, false, true, s, s.w, s.h});
        Image baked = warp(region, plan.col_x, plan.col_y, plan.shift, plan.w, plan.h);
        // Cut to its visible pixels (emoji pictures have wide clear margins): less to blit, and
        // a pose change redraws only the box the picture shows in.
        const SDL_Rect box = visible_box(baked);
        *place = SDL_Rect{0, 0, 0, 0};
        if (box.w > 0) {
            *place = SDL_Rect{plan.x + box.x, plan.y + box.y, box.w, box.h};
            baked = cut_to(std::move(baked), box);
        } else {
            baked = Image(1, 1);
        }
        TexturePtr made = r.create_texture(std::move(baked), false);
        if (!made) return nullptr;
        return turned.insert(key, tex.weak_from_this(), std::move(made), *place);
    }

    // A turned or skewed quad on the software renderer as a plain blit of its baked copy; false
    // when it is drawn the slow way (too large, a pose not baked yet).
    bool draw_turned(Renderer& renderer, const Transform2D& t, const Texture& tex, const Rect2& dest,
                     const SDL_Rect& s, bool flip_h, bool flip_v, std::uint32_t rgba, std::uint32_t bright) {
        if (s.w <= 0 || s.h <= 0 || s.w > TURNED_MAX_SIDE || s.h > TURNED_MAX_SIDE) return false;
        // Source pixel (u, v) of the region lands at b + u * cx + v * cy on the window.
        const Vec2 cx = t.x * (dest.size.x / float(s.w) * (flip_h ? -1.0f : 1.0f));
        const Vec2 cy = t.y * (dest.size.y / float(s.h) * (flip_v ? -1.0f : 1.0f));
        const Vec2 b = t.xform({dest.position.x + (flip_h ? dest.size.x : 0), dest.position.y + (flip_v ? dest.size.y : 0)});
        const float m[4] = {cx.x * float(s.w), cx.y * float(s.w), cy.x * float(s.h), cy.y * float(s.h)};
        CopyKey key{tex.id(), rgba, VAR_TURNED | (bright << 8)};
        for (int i = 0; i < 4; ++i) {
            const float q = m[i] * TURN_STEPS;
            if (!(std::fabs(q) < 1e8f)) return false;
            key.map[i] = std::int32_t(std::lround(q));
        }
        if (std::abs(std::int64_t(key.map[0]) * key.map[3] - std::int64_t(key.map[1]) * key.map[2]) < 16 * 16)
            return false;  // flattened to (almost) nothing
        if (!(std::fabs(b.x) < 1e6f && std::fabs(b.y) < 1e6f)) return false;
        const long long qx = std::llround(double(b.x) * TURN_PHASES), qy = std::llround(double(b.y) * TURN_PHASES);
        const long long px = qx >= 0 ? qx / 4 : -((-qx + 3) / 4), py = qy >= 0 ? qy / 4 : -((-qy + 3) / 4);
        key.src_xy = pack16(s.x, s.y);
        key.src_wh = pack16(s.w, s.h);
        key.dst_wh = pack16(int(qx - px * 4), int(qy - py * 4));
        const TurnedPlan plan = plan_turned(key, s.w, s.h);
        if (plan.w <= 0 || plan.h <= 0 || plan.w > TURNED_MAX_SIDE || plan.h > TURNED_MAX_SIDE) return false;
        SDL_Rect place{};
        const Texture* c = turned_copy(renderer, tex, key, s, rgba, bright, plan, &place);
        if (!c) return false;
        if (place.w <= 0 || place.h <= 0) return true;
        const SDL_FRect d{float(px + place.x), float(py + place.y), float(place.w), float(place.h)};
        out_copy(renderer.sdl(), *c, WHITE8, SDL_BLENDMODE_BLEND, nullptr, d);
        return true;
    }

    // One textured quad. Picks the cheapest SDL call for the transform: plain copy, copy
    // with rotation/flip, or geometry for skews. On the software renderer colour, mirroring
    // and (for steady sizes) scaling come from cached copies, so the blit stays a plain one;
    // there `bright` is baked in too. On GPUs the colour is a texture mod and `add` selects
    // the additive brightening pass.
    void draw_quad(Renderer& renderer, const Transform2D& t, const Texture& tex, const Rect2& dest,
                   const Rect2& src, bool flip_h, bool flip_v, std::uint32_t rgba, std::uint32_t bright,
                   bool add, bool steady = false) {
        SDL_Renderer* r = renderer.sdl();
        const bool software = renderer.is_software();
        SDL_BlendMode mode = add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_Rect s = to_sdl_rect(src);

        if (t.is_axis_aligned()) {
            Vec2 p0 = t.xform(dest.position), p1 = t.xform(dest.end());
            const bool fh = flip_h != (p1.x < p0.x), fv = flip_v != (p1.y < p0.y);
            if (software) {
                const SDL_FRect d = software_blit_rect(p0, p1, steady);
                if (d.w <= 0 || d.h <= 0) return;
                // An opaque picture at full alpha covers what is under it: no blend needed.
                const bool solid = !add && tex.opaque() && ch(rgba, 3) == 0xff;
                if (solid) mode = SDL_BLENDMODE_NONE;
                const SDL_BlendMode copy_mode = solid ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
                CopySpec spec{rgba, bright, fh, fv, false, s, int(d.w), int(d.h)};
                if (int(d.w) != s.w || int(d.h) != s.h) {
                    spec.scaled = true;
                    spec.trim = steady;
                    SDL_Rect place{0, 0, int(d.w), int(d.h)};
                    if (const Texture* c = copy(renderer, tex, spec, &place)) {
                        if (place.w > 0 && place.h > 0)
                            out_copy(r, *c, WHITE8, copy_mode, nullptr,
                                     SDL_FRect{d.x + float(place.x), d.y + float(place.y), float(place.w), float(place.h)});
                        return;
                    }
                    spec.scaled = false;
                    spec.trim = false;
                }
                if (rgba != WHITE8 || bright != 0 || fh || fv) {
                    if (const Texture* c = copy(renderer, tex, spec)) {
                        if (fh) s.x = tex.width() - s.x - s.w;
                        if (fv) s.y = tex.height() - s.y - s.h;
                        out_copy(r, *c, WHITE8, copy_mode, &s, d);
                        return;
                    }
                }
                copy_flipped(r, tex, rgba, mode, s, d, fh, fv);
                return;
            }
            const float x0 = std::min(p0.x, p1.x), y0 = std::min(p0.y, p1.y);
            SDL_FRect d{x0, y0, std::max(p0.x, p1.x) - x0, std::max(p0.y, p1.y) - y0};
            copy_flipped(r, tex, rgba, mode, s, d, fh, fv);
            return;
        }

        if (software && !add && draw_turned(renderer, t, tex, dest, s, flip_h, flip_v, rgba, bright)) return;
        const Texture* use = &tex;
        std::uint32_t mod = rgba;
        if (software && (rgba != WHITE8 || bright != 0)) {
            if (const Texture* c = copy(renderer, tex, CopySpec{rgba, bright})) {
                use = c;
                mod = WHITE8;
            }
        }

        if (is_orthogonal(t)) {
            // Rotation (and maybe mirroring) without skew: SDL scales, flips, then rotates
            // about the centre, which is exactly this basis.
            Vec2 c = t.xform(dest.center());
            float w = dest.size.x * t.x.length(), h = dest.size.y * t.y.length();
            bool fv = flip_v != (t.determinant() < 0);
            SDL_FRect d{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
            double angle = double(rad_to_deg(t.get_rotation()));
            auto flip = SDL_RendererFlip((flip_h ? SDL_FLIP_HORIZONTAL : 0) | (fv ? SDL_FLIP_VERTICAL : 0));
            out_copy(r, *use, mod, mode, &s, d, true, angle, flip);
            return;
        }

        // Skewed: four transformed corners.
        float tw = float(tex.width()), th = float(tex.height());
        float u0 = src.position.x / tw, v0 = src.position.y / th;
        float u1 = src.end().x / tw, v1 = src.end().y / th;
        if (flip_h) std::swap(u0, u1);
        if (flip_v) std::swap(v0, v1);
        SDL_Color col = sdl_color(mod);
        Vec2 a = t.xform(dest.position), b = t.xform({dest.end().x, dest.position.y});
        Vec2 c = t.xform(dest.end()), d = t.xform({dest.position.x, dest.end().y});
        SDL_Vertex v[4] = {{{a.x, a.y}, col, {u0, v0}},
                           {{b.x, b.y}, col, {u1, v0}},
                           {{c.x, c.y}, col, {u1, v1}},
                           {{d.x, d.y}, col, {u0, v1}}};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        // Geometry takes its colour from the vertices; keep the texture's own mod neutral.
        out_geometry(r, use, mode, v, 4, idx, 6);
    }

    void copy_flipped(SDL_Renderer* r, const Texture& tex, std::uint32_t rgba, SDL_BlendMode mode, const SDL_Rect& s,
                      const SDL_FRect& d, bool fh, bool fv) {
        if (fh || fv) {
            auto flip = SDL_RendererFlip((fh ? SDL_FLIP_HORIZONTAL : 0) | (fv ? SDL_FLIP_VERTICAL : 0));
            out_copy(r, tex, rgba, mode, &s, d, true, 0.0, flip);
        } else {
            out_copy(r, tex, rgba, mode, &s, d);
        }
    }

    void set_draw(SDL_Renderer* r, std::uint32_t rgba) {
        SDL_SetRenderDrawColor(r, ch(rgba, 0), ch(rgba, 1), ch(rgba, 2), ch(rgba, 3));
        // Rect fills and lines blend even when opaque: the software blend-fill loop beats
        // its plain fill on the many short rows a rounded shape is made of.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    }

    void flush_geometry(SDL_Renderer* r) {
        if (verts.empty()) return;
        bool opaque = true;
        for (const SDL_Vertex& v : verts) opaque = opaque && v.color.a == 255;
        // Opaque triangles skip blending: the software rasteriser blends through a scratch
        // surface per triangle.
        out_geometry(r, nullptr, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND, verts.data(), int(verts.size()),
                     indices.empty() ? nullptr : indices.data(), int(indices.size()));
        verts.clear();
        indices.clear();
    }

    void push_vertex(Vec2 p, SDL_Color c) { verts.push_back(SDL_Vertex{{p.x, p.y}, c, {0, 0}}); }

    // Fan over `points` (already in screen space).
    void fan(SDL_Renderer* r, const std::vector<Vec2>& pts, SDL_Color c) {
        if (pts.size() < 3) return;
        const int base = int(verts.size());
        for (Vec2 p : pts) push_vertex(p, c);
        for (int i = 1; i + 1 < int(pts.size()); ++i) {
            indices.push_back(base);
            indices.push_back(base + i);
            indices.push_back(base + i + 1);
        }
        flush_geometry(r);
    }

    // Closed band between two point loops of equal length (screen space).
    void ring(SDL_Renderer* r, const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, SDL_Color c) {
        const int n = int(outer.size());
        if (n < 2 || int(inner.size()) != n) return;
        const int base = int(verts.size());
        for (int i = 0; i < n; ++i) {
            push_vertex(outer[i], c);
            push_vertex(inner[i], c);
        }
        for (int i = 0; i < n; ++i) {
            int j = (i + 1) % n;
            int o0 = base + i * 2, i0 = o0 + 1, o1 = base + j * 2, i1 = o1 + 1;
            indices.insert(indices.end(), {o0, o1, i1, o0, i1, i0});
        }
        flush_geometry(r);
    }

    using Box = RoundBox;
    void box_rows(SDL_Renderer* r, const Box& outer, const Box* hole, std::uint32_t rgba) {
        // Kept frames keep the box itself: its rows are worked out only where it is drawn again.
        if (list) {
            list->fill_box(rgba, outer, hole);
            return;
        }
        round_box_rows(outer, hole, rects);
        if (rects.empty()) return;
        out_fill_rects(r, rgba, rects.data(), int(rects.size()));
    }
};

Painter::Painter(Renderer& renderer, Fonts& fonts)
    : impl_(std::make_unique<Impl>()), renderer_(renderer), fonts_(fonts) {
    impl_->renderer = &renderer_;
    impl_->under.open = [this] { return renderer_.begin_framebuffer_access(); };
    impl_->under.close = [this](SDL_Surface* s) { renderer_.end_framebuffer_access(s); };
}

Painter::~Painter() {
    if (impl_->front && renderer_.frame_texture() == impl_->front.get()) renderer_.set_frame_texture(nullptr);
}

PainterStats Painter::stats() const {
    PainterStats s;
    s.tint_cache_size = impl_->variants.size() + impl_->large_variants.size();
    s.tint_cache_bytes = impl_->variants.bytes() + impl_->large_variants.bytes();
    s.tint_copies_made = impl_->variants_made;
    s.tint_cache_hits = impl_->variant_hits;
    s.outline_cache_size = impl_->outlines.size();
    s.outlines_made = impl_->outlines_made;
    s.turned_cache_size = impl_->turned.size();
    s.turned_cache_bytes = impl_->turned.bytes();
    s.turned_copies_made = impl_->turned_made;
    s.turned_cache_hits = impl_->turned_hits;
    return s;
}

void Painter::begin_kept_frame() {
    impl_->kept.clear();
    int w = 0, h = 0;
    if (renderer_.sdl()) SDL_GetRendererOutputSize(renderer_.sdl(), &w, &h);
    impl_->kept.set_screen(w, h);
    impl_->kept.set_whole_pixels(renderer_.is_software());
    impl_->screen_w = float(w);
    impl_->screen_h = float(h);
    impl_->list = &impl_->kept;
}

bool Painter::kept_frames_in_texture() const { return impl_->force_texture || !renderer_.is_software(); }

bool Painter::can_keep_frames() const {
    if (!renderer_.sdl()) return false;
    if (!kept_frames_in_texture()) return true;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_.sdl(), &w, &h);
    return (w != impl_->failed_w || h != impl_->failed_h) && renderer_.supports_targets();
}

void Painter::set_kept_frames_in_texture(bool on) {
    if (on == impl_->force_texture) return;
    impl_->force_texture = on;
    drop_kept_frame();
}

void Painter::drop_kept_textures() {
    Impl& m = *impl_;
    if (m.front && renderer_.frame_texture() == m.front.get()) renderer_.set_frame_texture(nullptr);
    m.front.reset();
    m.back.reset();
    m.failed_w = m.failed_h = -1;
    m.textures_fresh = true;
    m.last_kept_valid = false;
}

DrawList::Outcome Painter::end_kept_frame(Color clear, bool redraw_all, int dx, int dy) {
    Impl& m = *impl_;
    if (m.list != &m.kept) return {};
    m.list = nullptr;
    int w = 0, h = 0;
    SDL_Renderer* r = renderer_.sdl();
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) return {};
    const std::uint32_t c = pack8(clamp01(clear));
    const bool in_texture = kept_frames_in_texture();
    if (in_texture && (w <= 0 || h <= 0)) {
        // Nothing to draw into (a minimised window): the next frame is drawn whole.
        m.last_kept_valid = false;
        m.kept.clear();
        return {};
    }
    // No texture to keep frames in: this one is drawn whole on the window, and the tree draws
    // whole frames until the output size changes.
    auto whole_on_window = [&] {
        m.failed_w = w;
        m.failed_h = h;
        m.last_kept_valid = false;
        DrawList::Outcome out = m.kept.replay(r, nullptr, c, w, h);
        m.kept.clear();
        return out;
    };
    if (in_texture) {
        // Made at the renderer's output size (in pixels, which a high-DPI window has more of
        // than its size says) and anew when that changes.
        if (!m.front || !m.front->alive() || m.front->width() != w || m.front->height() != h || !m.back ||
            !m.back->alive()) {
            drop_kept_textures();
            m.front = renderer_.create_target(w, h, true);
            m.back = m.front ? renderer_.create_target(w, h, true) : nullptr;
            if (m.back) {
                for (const TexturePtr& t : {m.front, m.back}) {
                    SDL_SetTextureBlendMode(t->sdl(), SDL_BLENDMODE_NONE);
                    SDL_SetTextureScaleMode(t->sdl(), SDL_ScaleModeNearest);
                }
            } else {
                m.front.reset();
                return whole_on_window();
            }
        }
        if (!renderer_.set_target(m.front.get())) return whole_on_window();
    }
    const bool all = redraw_all || !m.last_kept_valid || c != m.last_clear || w != m.last_w || h != m.last_h ||
                     (in_texture && m.textures_fresh);
    // The world's pixels under the HUD are kept from the window's own pixels (software only):
    // in a texture the HUD's area is drawn again like any other change.
    SaveUnder* under = in_texture ? nullptr : &m.under;
    DrawList::Outcome out;
    if (!all && (dx != 0 || dy != 0)) {
        auto move = [&] {
            if (in_texture) {
                // The last frame, copied into the other texture as far as the pan moved it.
                if (!renderer_.set_target(m.back.get())) return false;
                SDL_RenderSetClipRect(r, nullptr);
                const SDL_Rect to{dx, dy, w, h};
                const bool copied = SDL_RenderCopy(r, m.front->sdl(), nullptr, &to) == 0;
                std::swap(m.front, m.back);
                return copied;
            }
            SDL_Surface* s = renderer_.begin_framebuffer_access();
            if (!s) return false;
            const bool fits = s->w == w && s->h == h && !SDL_MUSTLOCK(s);
            if (fits) DrawList::move_pixels(s, dx, dy);
            renderer_.end_framebuffer_access(s);
            return fits;
        };
        out = m.kept.replay_moved(r, m.last_kept, c, w, h, dx, dy, move, under);
    } else {
        out = m.kept.replay(r, all ? nullptr : &m.last_kept, c, w, h, under);
    }
    if (in_texture) {
        renderer_.set_target(nullptr);
        // After a present the window's pixels are undefined: a changed frame copies all of it.
        if (out.full || out.rects > 0) {
            SDL_RenderSetClipRect(r, nullptr);
            SDL_RenderCopy(r, m.front->sdl(), nullptr, nullptr);
        }
        renderer_.set_frame_texture(m.front.get());
        m.textures_fresh = false;
    }
    std::swap(m.kept, m.last_kept);
    m.kept.clear();
    m.last_kept_valid = true;
    m.last_clear = c;
    m.last_w = w;
    m.last_h = h;
    return out;
}

void Painter::drop_kept_frame() {
    impl_->list = nullptr;
    impl_->last_kept_valid = false;
    impl_->under.drop();
    // Frames drawn some other way are on the window.
    if (impl_->front && renderer_.frame_texture() == impl_->front.get()) renderer_.set_frame_texture(nullptr);
}

void Painter::mark_overlay() {
    if (impl_->list) impl_->list->mark_overlay();
}

const SaveUnder& Painter::kept_under_overlay() const { return impl_->under; }

bool Painter::redraw_last_kept_frame() {
    Impl& m = *impl_;
    if (!m.last_kept_valid || m.list || !renderer_.sdl()) return false;
    const bool in_texture = kept_frames_in_texture() && m.front;
    if (in_texture && !renderer_.set_target(m.front.get())) return false;
    m.last_kept.replay(renderer_.sdl(), nullptr, m.last_clear, m.last_w, m.last_h);
    if (in_texture) {
        renderer_.set_target(nullptr);
        SDL_RenderSetClipRect(renderer_.sdl(), nullptr);
        SDL_RenderCopy(renderer_.sdl(), m.front->sdl(), nullptr, nullptr);
    }
    return true;
}

bool Painter::keeping_frame() const { return impl_->list != nullptr; }

Painter::Direct::Direct(Painter& p) : painter_(p), kept_(p.impl_->list) { p.impl_->list = nullptr; }
Painter::Direct::~Direct() { painter_.impl_->list = kept_; }

void Painter::clear_caches() {
    impl_->variants.clear();
    impl_->large_variants.clear();
    impl_->outlines.clear();
    impl_->turned.clear();
    impl_->fade_bases.clear();
}

void Painter::set_tint_cache_limits(std::size_t max_entries, std::size_t max_bytes) {
    impl_->variants.set_limits(max_entries, max_bytes);
}

void Painter::set_turned_cache_limits(std::size_t max_entries, std::size_t max_bytes) {
    impl_->turned.set_limits(max_entries, max_bytes);
}

void Painter::set_clip(const Rect2& screen_rect) {
    if (!(screen_rect.size.x > 0 && screen_rect.size.y > 0)) {
        clear_clip();
        return;
    }
    int x0 = int(std::floor(screen_rect.position.x)), y0 = int(std::floor(screen_rect.position.y));
    int x1 = int(std::ceil(screen_rect.end().x)), y1 = int(std::ceil(screen_rect.end().y));
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (impl_->list) {
        impl_->list->set_clip(&r);
        return;
    }
    SDL_RenderSetClipRect(renderer_.sdl(), &r);
}

void Painter::clear_clip() {
    if (impl_->list) {
        impl_->list->set_clip(nullptr);
        return;
    }
    SDL_RenderSetClipRect(renderer_.sdl(), nullptr);
}

void Painter::texture(const Texture& tex, Vec2 pos, Color tint) {
    texture_rect(tex, Rect2(pos, tex.size()), nullptr, false, false, tint);
}

void Painter::texture_rect(const Texture& tex, const Rect2& dest_in, const Rect2* src_in, bool flip_h,
                           bool flip_v, Color tint) {
    if (!tex.sdl() || !renderer_.sdl()) return;
    Color c = modulate_ * tint;
    if (!(c.a > 0.5f / 255.0f)) return;
    Rect2 dest = dest_in;
    if (dest.size.x < 0) {
        dest.position.x += dest.size.x;
        dest.size.x = -dest.size.x;
        flip_h = !flip_h;
    }
    if (dest.size.y < 0) {
        dest.position.y += dest.size.y;
        dest.size.y = -dest.size.y;
        flip_v = !flip_v;
    }
    if (dest.size.x <= 0 || dest.size.y <= 0) return;
    // Most of a large island is off the window: no copies looked up or made for it.
    if (impl_->culled(transform_, dest.position, dest.end())) return;
    Rect2 src = src_in ? *src_in : Rect2(0, 0, float(tex.width()), float(tex.height()));

    // Brightening: the part above 1 is added on top of the picture drawn at full colour.
    const Color base = clamp01(c);
    const std::uint32_t base8 = pack8(base);
    const std::uint32_t extra8 = pack8(Color(c.r - 1, c.g - 1, c.b - 1, 0)) & 0x00ffffffu;
    if (renderer_.is_software()) {
        // A cached copy holds the brightened pixels: one ordinary blit, no additive pass.
        impl_->draw_quad(renderer_, transform_, tex, dest, src, flip_h, flip_v, base8, extra8, false);
        return;
    }
    impl_->draw_quad(renderer_, transform_, tex, dest, src, flip_h, flip_v, base8, 0, false);
    if (extra8 != 0)
        impl_->draw_quad(renderer_, transform_, tex, dest, src, flip_h, flip_v, extra8 | (base8 & 0xff000000u), 0,
                         true);
}

bool Painter::culled(const Rect2& local, float grow) const {
    return impl_->culled(transform_, local.position, local.end(), grow);
}

bool Painter::culled_under(const Transform2D& t, const Rect2& local) const {
    return impl_->culled(t, local.position, local.end());
}

Vec2 Painter::software_blit_size(const Rect2& dest) const {
    if (!renderer_.is_software() || !transform_.is_axis_aligned()) return {};
    const SDL_FRect d = software_blit_rect(transform_.xform(dest.position), transform_.xform(dest.end()));
    return {std::max(0.0f, d.w), std::max(0.0f, d.h)};
}

void Painter::texture_quads(const Texture& tex, const TexturedQuad* quads, std::size_t count) {
    SDL_Renderer* sr = renderer_.sdl();
    if (!sr || !tex.sdl() || count == 0) return;
    auto& verts = impl_->verts;
    auto& idx = impl_->indices;
    verts.clear();
    idx.clear();
    const Transform2D& t = transform_;
    // Kept software frames draw a large unturned quad as a copy: a steady cloud becomes a
    // plain blit of a cached scaled picture at whole pixels, redrawn only when it moves a
    // pixel (its size kept steady, so each pixel it drifts is one redraw and one copy). Small
    // ones (a leaf) cost less drawn straight than kept in copies.
    constexpr float COPY_PIXELS = 128.0f * 128.0f;
    const bool as_copies = impl_->list && renderer_.is_software() && t.is_axis_aligned();
    const Rect2 whole_src(0, 0, float(tex.width()), float(tex.height()));
    for (std::size_t i = 0; i < count; ++i) {
        const TexturedQuad& q = quads[i];
        std::uint32_t rgba = pack8(clamp01(modulate_ * q.color));
        if (ch(rgba, 3) == 0) continue;
        if (as_copies && q.rotation == 0 &&
            4.0f * std::fabs(q.half_size.x * t.x.x * q.half_size.y * t.y.y) >= COPY_PIXELS) {
            // Fades step in 16 levels, so a fading cloud is drawn again a few times a second, not
            // every frame, and each level's copy is made once. (SDL's alpha mod would share one
            // copy but takes its slow blitter, several times the cost of a plain blend.)
            const std::uint32_t a = ch(rgba, 3), stepped = a >= 248 ? 255u : ((a + 8) & ~15u);
            if (stepped == 0) continue;
            rgba = (rgba & 0x00ffffffu) | (stepped << 24);
            const Vec2 half{std::fabs(q.half_size.x), std::fabs(q.half_size.y)};
            impl_->draw_quad(renderer_, t, tex, Rect2(q.center - half, half * 2.0f), whole_src, q.half_size.x < 0,
                             q.half_size.y < 0, rgba, 0, false, true);
            continue;
        }
        const SDL_Color col = sdl_color(rgba);
        // A negative half size mirrors the picture: the corners stay in place and the
        // texture coordinates turn, so an unturned quad is still a plain rect for SDL.
        const float hx = std::fabs(q.half_size.x), hy = std::fabs(q.half_size.y);
        const float u0 = q.half_size.x < 0 ? 1.0f : 0.0f, v0 = q.half_size.y < 0 ? 1.0f : 0.0f;
        Vec2 ax{hx, 0}, ay{0, hy};
        if (q.rotation != 0) {
            float c = std::cos(q.rotation), s = std::sin(q.rotation);
            ax = Vec2{c, s} * hx;
            ay = Vec2{-s, c} * hy;
        }
        const Vec2 corners[4] = {q.center - ax - ay, q.center + ax - ay, q.center + ax + ay, q.center - ax + ay};
        const float uv[4][2] = {{u0, v0}, {1 - u0, v0}, {1 - u0, 1 - v0}, {u0, 1 - v0}};
        const int base = int(verts.size());
        for (int k = 0; k < 4; ++k) {
            Vec2 p = t.xform(corners[k]);
            verts.push_back(SDL_Vertex{{p.x, p.y}, col, {uv[k][0], uv[k][1]}});
        }
        idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        // A kept frame holds each quad as a call of its own: one drifting cloud then redraws
        // its own box, not the box around every particle.
        if (impl_->list) {
            impl_->out_geometry(sr, &tex, SDL_BLENDMODE_BLEND, verts.data(), 4, idx.data(), 6);
            verts.clear();
            idx.clear();
        }
    }
    if (verts.empty()) return;
    // Geometry takes its colour from the vertices; keep the texture's own mod neutral.
    impl_->out_geometry(sr, &tex, SDL_BLENDMODE_BLEND, verts.data(), int(verts.size()), idx.data(), int(idx.size()));
    verts.clear();
    idx.clear();
}

const TexturePtr& Painter::builtin(BuiltinTexture kind) {
    TexturePtr& slot = impl_->builtins[std::clamp(int(kind), 0, int(BuiltinTexture::COUNT) - 1)];
    // Pixels kept: software tinted copies and the software light pass read them.
    if (!slot || !slot->alive()) slot = renderer_.create_texture(make_builtin_image(kind), true);
    return slot;
}

void Painter::texture_outline(const Texture& tex, const Rect2& dest, Color outline, int width, bool flip_h,
                              bool flip_v) {
    if (!tex.sdl() || width <= 0 || tex.image().empty()) return;
    std::uint32_t rgba = pack8(clamp01(outline));
    if (ch(rgba, 3) == 0) return;
    CopyKey key{tex.id(), rgba, std::uint32_t(width)};
    const Texture* out = impl_->outlines.find(key);
    if (!out) {
        ++impl_->outlines_made;
        TexturePtr made = renderer_.create_texture(make_outline(tex.image(), width, rgba));
        out = impl_->outlines.insert(key, tex.weak_from_this(), std::move(made));
        if (!out) return;
    }
    Vec2 scale{dest.size.x / float(tex.width()), dest.size.y / float(tex.height())};
    Vec2 grow{float(width) * scale.x, float(width) * scale.y};
    Rect2 grown(dest.position - grow, dest.size + grow * 2.0f);
    texture_rect(*out, grown, nullptr, flip_h, flip_v, Color::white());
}

void Painter::rect(const Rect2& r, Color c) {
    SDL_Renderer* sr = renderer_.sdl();
    if (!sr || impl_->culled(transform_, r.position, r.end())) return;
    std::uint32_t rgba = pack8(clamp01(modulate_ * c));
    if (ch(rgba, 3) == 0) return;
    const Transform2D& t = transform_;
    if (t.is_axis_aligned()) {
        Vec2 p0 = t.xform(r.position), p1 = t.xform(r.end());
        float x0 = std::round(std::min(p0.x, p1.x)), x1 = std::round(std::max(p0.x, p1.x));
        float y0 = std::round(std::min(p0.y, p1.y)), y1 = std::round(std::max(p0.y, p1.y));
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect f{x0, y0, x1 - x0, y1 - y0};
        impl_->out_fill_rects(sr, rgba, &f, 1);
        return;
    }
    auto& pts = impl_->points;
    pts.clear();
    pts.push_back(t.xform(r.position));
    pts.push_back(t.xform({r.end().x, r.position.y}));
    pts.push_back(t.xform(r.end()));
    pts.push_back(t.xform({r.position.x, r.end().y}));
    impl_->fan(sr, pts, sdl_color(rgba));
}

void Painter::rect_outline(const Rect2& r, Color c, float width) {
    float w = std::min({width, r.size.x * 0.5f, r.size.y * 0.5f});
    if (w <= 0) return;
    // Four bands inside the rect that never overlap, so translucent outlines stay even.
    rect({r.position, {r.size.x, w}}, c);
    rect({{r.position.x, r.end().y - w}, {r.size.x, w}}, c);
    rect({{r.position.x, r.position.y + w}, {w, r.size.y - 2 * w}}, c);
    rect({{r.end().x - w, r.position.y + w}, {w, r.size.y - 2 * w}}, c);
}

namespace {

// Rounded rect outline as points (local space), `per_corner` steps per quarter.
void rounded_points(std::vector<Vec2>& out, const Rect2& r, float radius, int per_corner) {
    out.clear();
    float rad = std::clamp(radius, 0.0f, std::min(r.size.x, r.size.y) * 0.5f);
    const Vec2 centers[4] = {{r.end().x - rad, r.position.y + rad},
                             {r.end().x - rad, r.end().y - rad},
                             {r.position.x + rad, r.end().y - rad},
                             {r.position.x + rad, r.position.y + rad}};
    for (int corner = 0; corner < 4; ++corner) {
        float start = -PI * 0.5f + corner * PI * 0.5f;
        for (int i = 0; i <= per_corner; ++i) {
            float a = start + (PI * 0.5f) * float(i) / float(per_corner);
            out.push_back(centers[corner] + Vec2{std::cos(a), std::sin(a)} * rad);
        }
    }
}

// cos and sin of n even steps round the circle, for every n an ellipse uses (made once, before
// any thread reads them).
const std::vector<Vec2>& unit_circle(int n) {
    static const std::vector<std::vector<Vec2>> circles = [] {
        std::vector<std::vector<Vec2>> all(97);
        for (int k = 1; k <= 96; ++k) {
            for (int i = 0; i < k; ++i) {
                float a = 2 * PI * float(i) / float(k);
                all[std::size_t(k)].push_back({std::cos(a), std::sin(a)});
            }
        }
        return all;
    }();
    return circles[std::size_t(std::clamp(n, 0, 96))];
}

int segments_for(float screen_radius) { return std::clamp(int(screen_radius * 0.5f) + 2, 2, 16); }

float screen_scale(const Transform2D& t) { return std::sqrt(std::fabs(t.determinant())); }

}  // namespace

void Painter::rounded_rect(const Rect2& r, float radius, Color c) {
    SDL_Renderer* sr = renderer_.sdl();
    if (!sr || r.size.x <= 0 || r.size.y <= 0 || impl_->culled(transform_, r.position, r.end())) return;
    std::uint32_t rgba = pack8(clamp01(modulate_ * c));
    if (ch(rgba, 3) == 0) return;
    const Transform2D& t = transform_;
    float rad = std::clamp(radius, 0.0f, std::min(r.size.x, r.size.y) * 0.5f);
    if (t.is_axis_aligned()) {
        Vec2 p0 = t.xform(r.position), p1 = t.xform(r.end());
        Impl::Box b{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y),
                    rad * std::fabs(t.x.x), rad * std::fabs(t.y.y)};
        impl_->box_rows(sr, b, nullptr, rgba);
        return;
    }
    rounded_points(impl_->points, r, rad, segments_for(rad * screen_scale(t)));
    for (Vec2& p : impl_->points) p = t.xform(p);
    impl_->fan(sr, impl_->points, sdl_color(rgba));
}

void Painter::rounded_rect_outline(const Rect2& r, float radius, Color c, float width) {
    SDL_Renderer* sr = renderer_.sdl();
    if (!sr || r.size.x <= 0 || r.size.y <= 0 || width <= 0) return;
    std::uint32_t rgba = pack8(clamp01(modulate_ * c));
    if (ch(rgba, 3) == 0) return;
    const Transform2D& t = transform_;
    float rad = std::clamp(radius, 0.0f, std::min(r.size.x, r.size.y) * 0.5f);
    float w = std::min({width, r.size.x * 0.5f, r.size.y * 0.5f});
    Rect2 inner(r.position + Vec2{w, w}, r.size - Vec2{2 * w, 2 * w});
    float inner_rad = std::max(rad - w, 0.0f);
    if (t.is_axis_aligned()) {
        float sx = std::fabs(t.x.x), sy = std::fabs(t.y.y);
        Vec2 p0 = t.xform(r.position), p1 = t.xform(r.end());
        Vec2 q0 = t.xform(inner.position), q1 = t.xform(inner.end());
        Impl::Box outer{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y),
                        rad * sx, rad * sy};
        Impl::Box hole{std::min(q0.x, q1.x), std::min(q0.y, q1.y), std::max(q0.x, q1.x), std::max(q0.y, q1.y),
                       inner_rad * sx, inner_rad * sy};
        impl_->box_rows(sr, outer, (hole.x1 > hole.x0 && hole.y1 > hole.y0) ? &hole : nullptr, rgba);
        return;
    }
    int seg = segments_for(rad * screen_scale(t));
    rounded_points(impl_->points, r, rad, seg);
    rounded_points(impl_->inner_points, inner, inner_rad, seg);
    for (Vec2& p : impl_->points) p = t.xform(p);
    for (Vec2& p : impl_->inner_points) p = t.xform(p);
    impl_->ring(sr, impl_->points, impl_->inner_points, sdl_color(rgba));
}

void Painter::circle(Vec2 center, float radius, Color c) { ellipse(center, {radius, radius}, c); }

void Painter::ellipse(Vec2 center, Vec2 radii, Color c) {
    SDL_Renderer* sr = renderer_.sdl();
    if (!sr || radii.x <= 0 || radii.y <= 0 || impl_->culled(transform_, center - radii, center + radii)) return;
    std::uint32_t rgba = pack8(clamp01(modulate_ * c));
    if (ch(rgba, 3) == 0) return;
    const Transform2D& t = transform_;
    if (t.is_axis_aligned()) {
        Vec2 p0 = t.xform(center - radii), p1 = t.xform(center + radii);
        Impl::Box b{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x), std::max(p0.y, p1.y), 0, 0};
        b.rx = (b.x1 - b.x0) * 0.5f;
        b.ry = (b.y1 - b.y0) * 0.5f;
        impl_->box_rows(sr, b, nullptr, rgba);
        return;
    }
    // A circle stays a circle when turned (a wobbling round button's glow): rows again, each
    // pixel blended once, rather than a fan the software renderer blends triangle by triangle.
    if (radii.x == radii.y && is_orthogonal(t)) {
        const float sx = t.x.length(), sy = t.y.length();
        if (std::fabs(sx - sy) <= 1e-4f * std::max(sx, sy)) {
            const Vec2 c0 = t.xform(center);
            const float r = radii.x * sx;
            impl_->box_rows(sr, Impl::Box{c0.x - r, c0.y - r, c0.x + r, c0.y + r, r, r}, nullptr, rgba);
            return;
        }
    }
    float screen_r = std::max(radii.x, radii.y) * screen_scale(t);
    int n = std::clamp(int(screen_r * 0.75f) + 8, 12, 96);
    const std::vector<Vec2>& unit = unit_circle(n);
    auto& pts = impl_->points;
    pts.clear();
    for (int i = 0; i < n; ++i)
        pts.push_back(t.xform(center + Vec2{unit[std::size_t(i)].x * radii.x, unit[std::size_t(i)].y * radii.y}));
    impl_->fan(sr, pts, sdl_color(rgba));
}

void Painter::line(Vec2 a, Vec2 b, Color c, float width) {
    SDL_Renderer* sr = renderer_.sdl();
    if (!sr || width <= 0) return;
    if (impl_->culled(transform_, {std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)},
                      width))
        return;
    const Transform2D& t = transform_;
    if (t.is_axis_aligned() && (a.x == b.x || a.y == b.y)) {
        // Straight lines are rects: crisp and on the fill fast path.
        float hw = width * 0.5f;
        if (a.y == b.y)
            rect({{std::min(a.x, b.x), a.y - hw}, {std::fabs(b.x - a.x), width}}, c);
        else
            rect({{a.x - hw, std::min(a.y, b.y)}, {width, std::fabs(b.y - a.y)}}, c);
        return;
    }
    std::uint32_t rgba = pack8(clamp01(modulate_ * c));
    if (ch(rgba, 3) == 0) return;
    Vec2 d = b - a;
    float len = d.length();
    if (len <= 0) return;
    Vec2 n = Vec2{-d.y, d.x} * (width * 0.5f / len);
    if (width * screen_scale(t) <= 1.0f) {
        Vec2 sa = t.xform(a), sb = t.xform(b);
        if (impl_->list) {
            impl_->list->line(rgba, sa.x, sa.y, sb.x, sb.y);
            return;
        }
        impl_->set_draw(sr, rgba);
        SDL_RenderDrawLineF(sr, sa.x, sa.y, sb.x, sb.y);
        return;
    }
    auto& pts = impl_->points;
    pts.clear();
    pts.push_back(t.xform(a + n));
    pts.push_back(t.xform(b + n));
    pts.push_back(t.xform(b - n));
    pts.push_back(t.xform(a - n));
    impl_->fan(sr, pts, sdl_color(rgba));
}

void Painter::polygon(const std::vector<Vec2>& points, Color c) {
    SDL_Renderer* sr = renderer_.sdl();
    if (!sr || points.size() < 3) return;
    std::uint32_t rgba = pack8(clamp01(modulate_ * c));
    if (ch(rgba, 3) == 0) return;
    auto& pts = impl_->points;
    pts.clear();
    for (Vec2 p : points) pts.push_back(transform_.xform(p));
    impl_->fan(sr, pts, sdl_color(rgba));
}

void Painter::triangles(const std::vector<Vec2>& points, const std::vector<Color>& colors) {
    SDL_Renderer* sr = renderer_.sdl();
    if (!sr || points.size() < 3) return;
    const std::size_t n = points.size() - points.size() % 3;
    // Neighbouring vertices mostly share a colour: it is worked out once per run.
    Color last = Color::white();
    SDL_Color last_sdl{};
    bool have_last = false;
    for (std::size_t i = 0; i < n; ++i) {
        Color vc = colors.size() == points.size() ? colors[i] : colors.empty() ? Color::white() : colors[0];
        if (!have_last || !(vc.r == last.r && vc.g == last.g && vc.b == last.b && vc.a == last.a)) {
            last = vc;
            last_sdl = sdl_color(pack8(clamp01(modulate_ * vc)));
            have_last = true;
        }
        impl_->push_vertex(transform_.xform(points[i]), last_sdl);
    }
    impl_->flush_geometry(sr);
}

void Painter::text(const std::string& utf8, Vec2 pos, const TextStyle& style) {
    if (utf8.empty()) return;
    TextLine line = fonts_.render_line(utf8, style);
    Rect2 dest(pos + line.offset, line.picture_size);
    // Outline and emoji keep their own colours; only the white glyphs take the text colour.
    if (line.colored) texture_rect(*line.colored, dest, nullptr, false, false, Color::white().with_alpha(style.color.a));
    if (line.texture) texture_rect(*line.texture, dest, nullptr, false, false, style.color);
}

}  // namespace eng

/*
 * Turns UTF-8 strings into one-line pictures and sizes, mixing several font faces and colour
 * emoji. Text is decoded to codepoints, split into runs that share a face, measured, then drawn
 * into a white glyph image and a coloured image that become textures. Finished lines sit in an LRU
 * cache keyed by a hash of text and style, while plain measurements have a map of their own.
 * Worker threads can draw lines ahead with private faces; render_line takes those pictures up and
 * makes the textures itself. Init must succeed before text has a size, and shutdown joins the
 * workers before it closes faces and the library.
 */
#include "engine/render/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/resample.h"

namespace eng {
namespace {

// The values index FACE_FILES, the path tables and the availability tables, and fill the low four
// bits of the open-face key, so they must stay below 16. FACE_COUNT doubles as "no face" in pick's
// result.
enum Face { FACE_DISPLAY, FACE_BODY, FACE_BODY_BOLD, FACE_FALLBACK, FACE_FALLBACK_BOLD, FACE_CJK, FACE_COUNT };

struct FaceFile {
    const char* file;
    const char* system_dir;
};
// Entries are looked up by Face value, so their order has to match the enum.
const FaceFile FACE_FILES[FACE_COUNT] = {
    {"Comfortaa-Bold.ttf", "/usr/share/fonts/truetype/comfortaa"},
    {"Quicksand-Medium.ttf", "/usr/share/fonts/truetype/quicksand"},
    {"Quicksand-Bold.ttf", "/usr/share/fonts/truetype/quicksand"},
    {"DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu"},
    {"DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu"},
    // Chinese, Japanese and Korean, which the other faces lack.
    {"DroidSansFallbackFull.ttf", "/usr/share/fonts/truetype/droid"},
};
const FaceFile EMOJI_FILE = {"NotoColorEmoji.ttf", "/usr/share/fonts/truetype/noto"};
// Noto Color Emoji only has this bitmap size.
constexpr int EMOJI_BITMAP_SIZE = 109;

bool file_exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A font folder, when given, replaces the system folders (bundled fonts, tests).
std::string find_font(const FaceFile& f, const std::string& font_dir) {
    // With a font folder set there is no second look in the system folder: a file absent from the
    // given folder counts as missing.
    if (!font_dir.empty()) return font_dir + "/" + f.file;
    return std::string(f.system_dir) + "/" + f.file;
}

// --- UTF-8 ---------------------------------------------------------------------------

void decode_utf8(std::string_view s, std::vector<char32_t>& out) {
    // The output vector is emptied but keeps its storage, so one scratch vector can serve many
    // lines.
    out.clear();
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        // The lead byte gives the payload bits and the number of continuation bytes. For E2 82 AC,
        // cp starts as 2 with two extra bytes, becomes 0x82 after the first and 0x20AC after the
        // second.
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { out.push_back(0xFFFD); ++i; continue; }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        // A truncated or broken sequence costs one byte and yields U+FFFD, so decoding picks up
        // again at the very next byte and a valid character after the damage is kept.
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += std::size_t(extra) + 1;
    }
}

// The reverse of decode_utf8 for one codepoint: 0x20AC takes the three-byte branch and gives E2 82
// AC. Layout uses it to rebuild each run's text for the font library.
void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) out += char(cp);
    else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
    else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F));
    }
}

// --- emoji classification ------------------------------------------------------------

constexpr char32_t VS15 = 0xFE0E, VS16 = 0xFE0F, ZWJ = 0x200D, KEYCAP = 0x20E3;

// Pictographs that show as emoji without a variation selector.
bool default_emoji(char32_t c) {
    if (c >= 0x1F000 && c <= 0x1FAFF) return true;
    static const char32_t bmp[] = {0x231A, 0x231B, 0x23E9, 0x23EA, 0x23EB, 0x23EC, 0x23F0, 0x23F3, 0x25FD,
                                   0x25FE, 0x2614, 0x2615, 0x267F, 0x2693, 0x26A1, 0x26AA, 0x26AB, 0x26BD,
                                   0x26BE, 0x26C4, 0x26C5, 0x26CE, 0x26D4, 0x26EA, 0x26F2, 0x26F3, 0x26F5,
                                   0x26FA, 0x26FD, 0x2705, 0x270A, 0x270B, 0x2728, 0x274C, 0x274E, 0x2753,
                                   0x2754, 0x2755, 0x2757, 0x2795, 0x2796, 0x2797, 0x27B0, 0x27BF, 0x2B1B,
                                   0x2B1C, 0x2B50, 0x2B55};
    if (c >= 0x2648 && c <= 0x2653) return true;  // zodiac
    for (char32_t b : bmp)
        if (b == c) return true;
    return false;
}

bool is_keycap_base(char32_t c) { return (c >= '0' && c <= '9') || c == '#' || c == '*'; }
bool is_regional(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }
bool is_skin_tone(char32_t c) { return c >= 0x1F3FB && c <= 0x1F3FF; }
bool is_tag(char32_t c) { return c >= 0xE0020 && c <= 0xE007F; }

// --- picture helpers -----------------------------------------------------------------

std::uint32_t px_over(std::uint32_t d, std::uint32_t s) {
    // Source-over for colours not multiplied by alpha. Colours are weighted by alpha and divided
    // by the combined weight: source 200 at alpha 128 over an opaque 100 gives oa = 65025 and
    // (200*128*255 + 100*255*127) / 65025 = 150. Products stay near 16.6 million at most, well
    // inside 32 bits.
    const std::uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (sa == 0) return d;
    const std::uint32_t da = d >> 24;
    const std::uint32_t oa = sa * 255 + da * (255 - sa);  // alpha * 255
    if (oa == 0) return 0;
    std::uint32_t out = (oa / 255) << 24;
    for (int sh = 0; sh < 24; sh += 8) {
        std::uint32_t sc = (s >> sh) & 0xff, dc = (d >> sh) & 0xff;
        std::uint32_t c = (sc * sa * 255 + dc * da * (255 - sa)) / oa;
        out |= std::min<std::uint32_t>(c, 255) << sh;
    }
    return out;
}

// Pixels that land outside dst are skipped one by one, so negative offsets are allowed. That
// matters for a fallback face whose ascent is larger than the primary's, since its picture may
// start above the line.
void blend_into(Image& dst, const Image& src, int dx, int dy) {
    for (int y = 0; y < src.height(); ++y) {
        int ty = dy + y;
        if (ty < 0 || ty >= dst.height()) continue;
        for (int x = 0; x < src.width(); ++x) {
            int tx = dx + x;
            if (tx < 0 || tx >= dst.width()) continue;
            std::uint32_t& d = dst.data()[std::size_t(ty) * dst.width() + tx];
            d = px_over(d, src.data()[std::size_t(y) * src.width() + x]);
        }
    }
}

// Takes ownership of `s` and frees it on each path, so callers can pass a TTF_Render result
// straight in. A null surface or a failed conversion gives an empty image.
Image surface_to_image(SDL_Surface* s) {
    if (!s) return {};
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!c) return {};
    Image img(c->w, c->h);
    // Rows are copied one at a time because a surface's pitch may be larger than its width times
    // four, while Image rows are tightly packed.
    for (int y = 0; y < c->h; ++y)
        std::memcpy(img.data() + std::size_t(y) * c->w, static_cast<const std::uint8_t*>(c->pixels) + std::size_t(y) * c->pitch,
                    std::size_t(c->w) * 4);
    SDL_FreeSurface(c);
    return img;
}

// Red goes in the low byte and alpha in the top one, the same order as the pixels surface_to_image
// produces.
std::uint32_t pack_color(Color c) {
    return std::uint32_t(Color::to8(c.r)) | (std::uint32_t(Color::to8(c.g)) << 8) |
           (std::uint32_t(Color::to8(c.b)) << 16) | (std::uint32_t(Color::to8(c.a)) << 24);
}

// Key for the line cache, the measurements and the prepared lines. The text colour is left out, so
// recolouring a line finds the same entry. Different lines can share a key, which is why lookups
// also compare the text and same_picture_style before using an entry.
std::uint64_t style_hash(std::string_view text, const TextStyle& s) {
    std::uint64_t h = std::hash<std::string_view>{}(text);
    std::uint64_t k = std::uint64_t(s.size) | (std::uint64_t(s.role == FontRole::DISPLAY) << 16) |
                      (std::uint64_t(s.bold) << 17) | (std::uint64_t(std::uint32_t(s.outline) & 0xff) << 18);
    // The outline colour counts only when there is an outline, matching same_picture_style;
    // otherwise two styles with the same picture would get different keys.
    if (s.outline > 0) k ^= std::uint64_t(pack_color(s.outline_color)) << 28;
    h ^= (k + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
    return h;
}

// Faces of the one font library open and close one at a time: lines are drawn on worker
// threads too (Fonts::prepare), each with faces of its own.
std::mutex g_face_mutex;

// Everything but the text colour changes the picture.
bool same_picture_style(const TextStyle& a, const TextStyle& b) {
    return a.size == b.size && a.role == b.role && a.bold == b.bold && a.outline == b.outline &&
           (a.outline <= 0 || pack_color(a.outline_color) == pack_color(b.outline_color));
}

}  // namespace

// All state behind Fonts. Each prepare worker also builds a temporary one, using just its faces,
// paths and scratch, so nothing here but g_face_mutex is shared between two instances.
struct Fonts::Impl {
    Renderer* renderer = nullptr;
    bool ttf_inited = false;
    std::string paths[FACE_COUNT];
    bool available[FACE_COUNT] = {};
    std::unordered_map<std::uint32_t, TTF_Font*> open;  // face | outline << 4 | size << 12
    TTF_Font* emoji = nullptr;
    float emoji_height = 0;
    std::string emoji_path;
    bool emoji_tried = false;

    // The emoji font is large and most lines have none: it opens with the first emoji.
    TTF_Font* emoji_font() {
        // The file is tried once: emoji_tried is set before opening, so a failure is logged a
        // single time and later calls return null. emoji_height is valid only after a successful
        // call, so code that scales emoji calls this first.
        if (emoji_tried || !ttf_inited) return emoji;
        emoji_tried = true;
        {
            std::lock_guard<std::mutex> lock(g_face_mutex);
            emoji = TTF_OpenFont(emoji_path.c_str(), EMOJI_BITMAP_SIZE);
        }
        if (emoji) emoji_height = float(TTF_FontHeight(emoji));
        else log_warning("Emoji font unavailable (" + emoji_path + "); emoji will show as boxes");
        return emoji;
    }

    // PRIMARY, SECONDARY and TERTIARY name the face slots of a Layout; EMOJI runs are drawn with
    // the bitmap font and scaled to the line.
    enum Kind { PRIMARY, SECONDARY, EMOJI, TERTIARY };
    struct Run {
        Kind kind;
        std::string text;
        int clusters = 0;  // emoji count, for placeholder boxes
        // Pixels from the start of the line, before any outline margin; draw adds the margin.
        int x = 0, width = 0;
    };
    // Result of splitting one line. The font pointers are borrowed from Impl::open and die with
    // close_fonts, so a Layout should not outlive the call that made it. A null primary means that
    // nothing can be drawn.
    struct Layout {
        std::vector<Run> runs;
        int width = 0, height = 0, ascent = 0;
        TTF_Font* primary = nullptr;
        TTF_Font* secondary = nullptr;
        TTF_Font* tertiary = nullptr;  // the CJK face, opened only for text that needs it
        bool tertiary_tried = false;
        int size = 0;
        Face primary_face = FACE_BODY, secondary_face = FACE_FALLBACK;
    };
    // Overwritten by each layout call, so an Impl can lay out just one line at a time.
    std::vector<char32_t> cps;  // scratch

    struct CachedLine {
        std::string text;
        TextStyle style;
        TextLine line;
        std::size_t bytes = 0;
    };
    // Most recently used line first. The index holds list iterators, which stay valid while other
    // nodes are added, moved or erased, so the two containers must be changed together.
    std::list<CachedLine> lru;
    std::unordered_map<std::uint64_t, std::list<CachedLine>::iterator> index;
    std::size_t cache_bytes = 0;
    // Whichever limit is passed first starts eviction: 1024 lines, or 48 MiB of texture pixels as
    // counted by line_bytes.
    static constexpr std::size_t MAX_LINES = 1024;
    static constexpr std::size_t MAX_BYTES = 48u << 20;

    struct Measured {
        std::string text;
        TextStyle style;
        Vec2 size;
    };
    std::unordered_map<std::uint64_t, Measured> measured;
    static constexpr std::size_t MAX_MEASURED = 4096;

    // Returns a face owned by `open`, which must not be closed by the caller. A null result means
    // an unavailable face, a size of zero or less, or a file that failed to open.
    TTF_Font* font(Face f, int size, int outline = 0) {
        if (!available[f] || size <= 0) return nullptr;
        // The clamps keep the key's fields apart: outline fits the 8 bits from bit 4, and size, at
        // most 2^19, fits from bit 12 up. Face 1 with outline 2 at size 20 gives 1 + 32 + 81920 =
        // 81953.
        outline = std::clamp(outline, 0, 255);
        size = std::min(size, 1 << 19);
        std::uint32_t key = std::uint32_t(f) | (std::uint32_t(outline) << 4) | (std::uint32_t(size) << 12);
        auto it = open.find(key);
        if (it != open.end()) return it->second;
        TTF_Font* fnt = nullptr;
        {
            std::lock_guard<std::mutex> lock(g_face_mutex);
            fnt = TTF_OpenFont(paths[f].c_str(), size);
        }
        if (!fnt) {
            log_warning("Cannot open font " + paths[f] + ": " + TTF_GetError());
            // One failure rules the face out at every size, so pick moves on to the next face and
            // the broken file is not opened again for each line.
            available[f] = false;
            return nullptr;
        }
        // The outline is set once on a handle of its own. Changing it on a shared handle would
        // alter the metrics of plain text that uses the same face and size.
        if (outline > 0) TTF_SetFontOutline(fnt, outline);
        open.emplace(key, fnt);
        return fnt;
    }

    // The first face of `order` that opens at `size` (faces open on first use; a broken file
    // is passed over from then on).
    Face pick(std::initializer_list<Face> order, int size) {
        for (Face f : order)
            if (available[f] && font(f, size)) return f;
        // No face opened, which also happens for a size of zero or less; choose_fonts turns this
        // into a null font.
        return FACE_COUNT;
    }

    void choose_fonts(const TextStyle& style, Layout& lay) {
        Face p, s;
        if (style.role == FontRole::DISPLAY) {
            p = pick({FACE_DISPLAY, FACE_BODY_BOLD, FACE_BODY, FACE_FALLBACK_BOLD, FACE_FALLBACK}, style.size);
            s = pick({FACE_FALLBACK_BOLD, FACE_FALLBACK}, style.size);
        } else if (style.bold) {
            p = pick({FACE_BODY_BOLD, FACE_BODY, FACE_DISPLAY, FACE_FALLBACK_BOLD, FACE_FALLBACK}, style.size);
            s = pick({FACE_FALLBACK_BOLD, FACE_FALLBACK}, style.size);
        } else {
            p = pick({FACE_BODY, FACE_BODY_BOLD, FACE_DISPLAY, FACE_FALLBACK, FACE_FALLBACK_BOLD}, style.size);
            s = pick({FACE_FALLBACK, FACE_FALLBACK_BOLD}, style.size);
        }
        lay.primary_face = p;
        lay.secondary_face = s;
        lay.primary = p < FACE_COUNT ? font(p, style.size) : nullptr;
        // When the primary is itself a fallback face and both picks agree, the secondary stays
        // null, since asking the same face twice for a glyph could not help.
        lay.secondary = (s < FACE_COUNT && s != p) ? font(s, style.size) : nullptr;
        lay.tertiary = nullptr;
        lay.tertiary_tried = false;
        lay.size = style.size;
    }

    // Tried once per Layout, and only for a character that seems to need it. The `tertiary` field
    // is null until then, so layout must call this before it reads the field.
    TTF_Font* tertiary(Layout& lay) {
        if (!lay.tertiary_tried) {
            lay.tertiary_tried = true;
            lay.tertiary = available[FACE_CJK] ? font(FACE_CJK, lay.size) : nullptr;
        }
        return lay.tertiary;
    }
    TTF_Font* run_font(const Run& r, const Layout& lay) const {
        // EMOJI would fall through to the primary face here, so callers deal with emoji runs
        // before asking.
        return r.kind == SECONDARY ? lay.secondary : r.kind == TERTIARY ? lay.tertiary : lay.primary;
    }

    bool has(TTF_Font* f, char32_t c) { return f && TTF_GlyphIsProvided32(f, Uint32(c)) != 0; }

    // Splits the text into runs per font and measures them.
    void layout(std::string_view utf8, const TextStyle& style, Layout& lay) {
        lay.runs.clear();
        choose_fonts(style, lay);
        // The layout keeps width and height 0 and no runs; callers test `primary` to notice.
        if (!lay.primary) return;
        lay.height = TTF_FontHeight(lay.primary);
        lay.ascent = TTF_FontAscent(lay.primary);
        decode_utf8(utf8, cps);
        const std::size_t n = cps.size();
        auto append = [&](Kind k, char32_t c, bool new_cluster) {
            // A new run starts only when the face kind changes, so "ab" plus two emoji makes two
            // runs. The cluster count rises for an emoji base alone, not for its modifiers.
            if (lay.runs.empty() || lay.runs.back().kind != k) lay.runs.push_back(Run{k, {}, 0, 0, 0});
            append_utf8(lay.runs.back().text, c);
            if (new_cluster) ++lay.runs.back().clusters;
        };
        for (std::size_t i = 0; i < n;) {
            const char32_t c = cps[i];
            const char32_t next = i + 1 < n ? cps[i + 1] : 0;
            // The order of the tests decides what gets opened: the CJK face is touched only for a
            // character above U+2E7F that is no default emoji and that both text faces lack. This
            // is also what fills lay.tertiary for the choice of run further down.
            bool in_text = has(lay.primary, c) || has(lay.secondary, c) ||
                           (c > 0x2E7F && !default_emoji(c) && has(tertiary(lay), c));
            bool emoji_start = false;
            // VS15 after a character asks for its text form and rules emoji out. Otherwise default
            // emoji qualify at once, other non-ASCII characters need VS16, and a digit, # or *
            // needs the full keycap sequence, so a plain "1" stays text. The emoji font is
            // consulted last, for characters no text face has, which avoids opening it for
            // ordinary lines.
            if (next != VS15) {
                if (default_emoji(c) || is_skin_tone(c)) emoji_start = true;
                else if (next == VS16 && c > 0x7F) emoji_start = true;
                else if (is_keycap_base(c) && (next == KEYCAP || (next == VS16 && i + 2 < n && cps[i + 2] == KEYCAP)))
                    emoji_start = true;
                else if (!in_text && c > 0x7F && c != VS16 && c != ZWJ && has(emoji_font(), c)) emoji_start = true;
            }
            if (emoji_start) {
                // One cluster: base, modifiers, and anything joined by ZWJ stays in one run.
                append(EMOJI, c, true);
                std::size_t j = i + 1;
                // Two regional indicators make one flag, so exactly one partner is taken; four in
                // a row become two clusters.
                if (is_regional(c) && j < n && is_regional(cps[j])) append(EMOJI, cps[j++], false);
                while (j < n) {
                    char32_t m = cps[j];
                    if (m == VS16 || m == KEYCAP || is_skin_tone(m) || is_tag(m)) {
                        append(EMOJI, m, false);
                        ++j;
                    } else if (m == ZWJ && j + 1 < n) {
                        append(EMOJI, m, false);
                        append(EMOJI, cps[j + 1], false);
                        j += 2;
                    } else {
                        break;
                    }
                }
                i = j;
                continue;
            }
            ++i;
            if (c == VS15 || c == VS16 || c == ZWJ) continue;  // invisible outside emoji
            if (c == '\n' || c == '\r') continue;               // one line only
            // Also the choice for a character that no face has, so it still takes up room in the
            // primary face rather than vanishing.
            Kind k = PRIMARY;
            if (c == ' ' || c == '\t') {
                // A space after fallback or CJK text stays in that run, which keeps a phrase in
                // one piece instead of splitting it at each word. After an emoji it starts a
                // primary run.
                if (!lay.runs.empty() && (lay.runs.back().kind == SECONDARY || lay.runs.back().kind == TERTIARY))
                    k = lay.runs.back().kind;
            } else if (!has(lay.primary, c) && has(lay.secondary, c)) {
                k = SECONDARY;
            } else if (!has(lay.primary, c) && has(lay.tertiary, c)) {
                k = TERTIARY;
            }
            append(k, c == '\t' ? U' ' : c, false);
        }
        // Runs are placed end to end with their rounded widths, so the line's width is exactly the
        // sum and draw can position each run from its x alone.
        int x = 0;
        for (Run& r : lay.runs) {
            r.x = x;
            r.width = run_width(r, lay);
            x += r.width;
        }
        lay.width = x;
    }

    float emoji_scale(int line_h) const { return emoji_height > 0 ? float(line_h) / emoji_height : 1.0f; }
    int placeholder_advance(int line_h) const { return std::max(1, int(std::lround(line_h * 0.85f))); }

    int run_width(const Run& r, const Layout& lay) {
        int w = 0, h = 0;
        if (r.kind == EMOJI) {
            TTF_Font* emoji = emoji_font();
            if (!emoji) return r.clusters * placeholder_advance(lay.height);
            if (TTF_SizeUTF8(emoji, r.text.c_str(), &w, &h) != 0) return 0;
            // The bitmap font is measured at its fixed size, then scaled to the line height: with
            // a font 128 tall, a run 272 wide on a 32-pixel line becomes 68.
            return int(std::lround(float(w) * emoji_scale(lay.height)));
        }
        TTF_Font* f = run_font(r, lay);
        if (!f || TTF_SizeUTF8(f, r.text.c_str(), &w, &h) != 0) return 0;
        return w;
    }

    // Runs a full layout and stores no size; only opened faces are kept. Wrap calls it directly so
    // its many trial strings do not fill the measurement map.
    Vec2 measure_uncached(std::string_view utf8, const TextStyle& style) {
        Layout lay;
        layout(utf8, style, lay);
        if (!lay.primary) return {};
        return {float(lay.width), float(lay.height)};
    }

    void placeholder_box(Image& img, int x0, int y0, int w, int h) {
        // A hollow grey box: says "emoji here" without pretending to be one.
        const Color c = Color::rgb8(150, 150, 150, 220);
        // For a box cell 20 wide and 24 high, inset is 3 and the border 1, so the frame covers
        // columns 1 to 18 and rows 3 to 20: an 18 by 18 square with a gap to its neighbours.
        int inset = std::max(1, h / 8);
        int bx0 = x0 + inset / 2, by0 = y0 + inset, bx1 = x0 + w - inset / 2 - 1, by1 = y0 + h - inset - 1;
        int t = std::max(1, h / 14);
        for (int y = by0; y <= by1; ++y)
            for (int x = bx0; x <= bx1; ++x)
                if (x < bx0 + t || x > bx1 - t || y < by0 + t || y > by1 - t) img.set_pixel(x, y, c);
    }

    // A line's metrics and, with `pictures`, its two pictures: no textures, so any thread may
    // draw one with an Impl of its own.
    struct Pictures {
        TextLine line;
        Image glyphs, colored;
        bool any_glyphs = false, any_colored = false;
    };
    Pictures draw(std::string_view utf8, const TextStyle& style, bool pictures) {
        Pictures result;
        TextLine& out = result.line;
        Layout lay;
        layout(utf8, style, lay);
        if (!lay.primary) return result;
        out.size = {float(lay.width), float(lay.height)};
        out.ascent = float(lay.ascent);
        const int o = std::max(style.outline, 0);
        // The picture is larger than the text by the outline on each side, and the offset moves it
        // back so the text stays put. A 100 by 24 line with outline 2 gives a 104 by 28 picture
        // placed at (-2, -2).
        out.offset = {-float(o), -float(o)};
        out.picture_size = {float(lay.width + 2 * o), float(lay.height + 2 * o)};
        // Metrics are complete at this point, so callers without a renderer stop here before any
        // image is made.
        if (lay.width <= 0 || !pictures) return result;

        Image& glyphs = result.glyphs;
        Image& colored = result.colored;
        glyphs = Image(lay.width + 2 * o, lay.height + 2 * o);
        colored = Image(lay.width + 2 * o, lay.height + 2 * o, Color(0, 0, 0, 0));
        bool& any_glyphs = result.any_glyphs;
        bool& any_colored = result.any_colored;
        // Letters are drawn white into `glyphs`, leaving their colour to be applied later; the
        // outline and emoji go into `colored` with their final colours. This split is what lets
        // one cached line serve every text colour.
        const SDL_Color white{255, 255, 255, 255};
        const SDL_Color oc{Color::to8(style.outline_color.r), Color::to8(style.outline_color.g),
                           Color::to8(style.outline_color.b), Color::to8(style.outline_color.a)};
        for (const Run& r : lay.runs) {
            if (r.text.empty()) continue;
            if (r.kind == EMOJI) {
                TTF_Font* emoji = emoji_font();
                if (!emoji) {
                    int adv = placeholder_advance(lay.height);
                    for (int k = 0; k < r.clusters; ++k) placeholder_box(colored, o + r.x + k * adv, o, adv, lay.height);
                    any_colored = true;
                    continue;
                }
                Image pic = surface_to_image(TTF_RenderUTF8_Blended(emoji, r.text.c_str(), white));
                if (pic.empty()) continue;
                // Stretched to the width that run_width measured, so the picture ends where the
                // next run begins; max keeps a run that rounded to 0 from asking for an empty
                // image.
                Image scaled = resample(pic, std::max(1, r.width), lay.height);
                blend_into(colored, scaled, o + r.x, o);
                any_colored = true;
                continue;
            }
            TTF_Font* f = run_font(r, lay);
            Face face = r.kind == SECONDARY ? lay.secondary_face : r.kind == TERTIARY ? FACE_CJK : lay.primary_face;
            if (!f) continue;
            // Other fonts sit on the primary font's baseline.
            const int dy = lay.ascent - TTF_FontAscent(f);
            if (o > 0) {
                if (TTF_Font* of = font(face, style.size, o)) {
                    Image pic = surface_to_image(TTF_RenderUTF8_Blended(of, r.text.c_str(), oc));
                    if (!pic.empty()) {
                        // No `o` is added here because the outlined rendering already carries that
                        // margin on its left and top. The plain letters below are shifted by `o`
                        // instead, which centres them in their outline.
                        blend_into(colored, pic, r.x, dy);
                        any_colored = true;
                    }
                }
            }
            Image pic = surface_to_image(TTF_RenderUTF8_Blended(f, r.text.c_str(), white));
            if (pic.empty()) continue;
            blend_into(glyphs, pic, o + r.x, o + dy);
            any_glyphs = true;
        }
        return result;
    }

    // Makes textures from the images and takes their pixels. It uses the renderer, so it runs on
    // the thread that calls render_line and not in a worker, whose Impl has no renderer.
    TextLine to_line(Pictures&& p) {
        if (p.any_glyphs) p.line.texture = renderer->create_texture(std::move(p.glyphs));
        if (p.any_colored) p.line.colored = renderer->create_texture(std::move(p.colored));
        return std::move(p.line);
    }

    TextLine build(std::string_view utf8, const TextStyle& style) {
        const bool pictures = renderer && renderer->sdl();
        Pictures p = draw(utf8, style, pictures);
        return pictures ? to_line(std::move(p)) : p.line;
    }

    // Lines drawn ahead on worker threads (prepare), taken up by render_line.
    struct PreparedLine {
        std::string text;
        TextStyle style;
        Pictures pictures;
        bool ready = false;
    };
    // One prepare call's work, shared by its workers. `lines` must not grow once they run, as they
    // refer to its elements and `pending` stores positions in it.
    struct PrepareJob {
        std::vector<PreparedLine> lines;
        std::mutex m;
        std::condition_variable cv;
        std::atomic<std::size_t> next{0};
        std::atomic<bool> cancel{false};
        std::vector<std::thread> workers;
        std::size_t left = 0;  // lines not yet taken up (main thread)
        // The faces the workers may open, copied on the main thread.
        std::string paths[FACE_COUNT];
        bool available[FACE_COUNT] = {};
        std::string emoji_path;
    };
    std::list<std::unique_ptr<PrepareJob>> jobs;
    // Maps a line's key to its job and its position there. The raw job pointers stay valid because
    // `jobs` owns each job through a unique_ptr, and a job is removed only after its last entry is
    // taken.
    std::unordered_map<std::uint64_t, std::pair<PrepareJob*, std::size_t>> pending;

    // One worker: faces of its own, opened on first use and closed at the end.
    static void prepare_worker(PrepareJob& job) {
        Impl w;
        w.ttf_inited = true;  // the main Impl holds the library open until the job is joined
        for (int f = 0; f < FACE_COUNT; ++f) {
            w.paths[f] = job.paths[f];
            w.available[f] = job.available[f];
        }
        w.emoji_path = job.emoji_path;
        // With no emoji file the attempt is marked as done, so the worker draws boxes without
        // trying to open it.
        w.emoji_tried = !file_exists(w.emoji_path);
        while (!job.cancel) {
            // The atomic increment gives each index to one worker only, so lines are drawn without
            // holding the lock. Cancelling takes effect between lines; a line already begun is
            // finished.
            const std::size_t i = job.next++;
            if (i >= job.lines.size()) break;
            Pictures p = w.draw(job.lines[i].text, job.lines[i].style, true);
            {
                // Setting `ready` under the mutex the waiter holds while it checks ensures that
                // the wake-up cannot be missed and that the pictures are visible once the flag is.
                std::lock_guard<std::mutex> lock(job.m);
                job.lines[i].pictures = std::move(p);
                job.lines[i].ready = true;
            }
            job.cv.notify_all();
        }
        // Needs the library still running, which is why shutdown joins the workers before
        // TTF_Quit.
        w.close_fonts();
    }

    static void join(PrepareJob& job) {
        // Sets cancel first, so the wait lasts no longer than the lines being drawn at that
        // moment.
        job.cancel = true;
        for (std::thread& t : job.workers)
            if (t.joinable()) t.join();
        job.workers.clear();
    }

    void stop_preparing() {
        for (auto& job : jobs) join(*job);
        jobs.clear();
        pending.clear();
    }

    // The pictures of a prepared line (waiting while a worker still draws it), or false.
    bool take_prepared(std::uint64_t key, const std::string& utf8, const TextStyle& style, TextLine* out) {
        auto it = pending.find(key);
        if (it == pending.end()) return false;
        auto [job, i] = it->second;
        // The entry is used up whatever the outcome, so a line is taken at most once and a later
        // request for it goes through the cache or build.
        pending.erase(it);
        PreparedLine& l = job->lines[i];
        // A different line with the same hash may hold this slot. It is then dropped and false
        // returned, and the caller draws the line itself.
        bool same = l.text == utf8 && same_picture_style(l.style, style);
        {
            std::unique_lock<std::mutex> lock(job->m);
            job->cv.wait(lock, [&] { return l.ready || job->cancel; });
        }
        same = same && l.ready;
        if (same) *out = to_line(std::move(l.pictures));
        l.pictures = {};
        // Reaching 0 means each line has been waited for, so the workers have nothing left to draw
        // and the join is short. `l` refers into the job, so its last use has to come before the
        // job is removed.
        if (--job->left == 0) {
            join(*job);
            jobs.remove_if([job = job](const std::unique_ptr<PrepareJob>& j) { return j.get() == job; });
        }
        return same;
    }

    // Counts four bytes per pixel for each texture present: a 200 by 30 picture is 24000 bytes. A
    // line made without pictures counts as 0.
    static std::size_t line_bytes(const TextLine& l) {
        std::size_t b = 0;
        if (l.texture) b += std::size_t(l.texture->width()) * l.texture->height() * 4;
        if (l.colored) b += std::size_t(l.colored->width()) * l.colored->height() * 4;
        return b;
    }

    // The key must be the one the line was stored under. Callers pass it because the node, and the
    // text it could be rehashed from, is destroyed here.
    void evict(std::list<CachedLine>::iterator it, std::uint64_t key) {
        cache_bytes -= it->bytes;
        index.erase(key);
        lru.erase(it);
    }

    void clear() {
        lru.clear();
        index.clear();
        cache_bytes = 0;
        measured.clear();
    }

    // Every TTF_Font pointer handed out before becomes invalid. emoji_tried is reset too, so a
    // later init can try the emoji font afresh.
    void close_fonts() {
        std::lock_guard<std::mutex> lock(g_face_mutex);
        for (auto& [k, f] : open) TTF_CloseFont(f);
        open.clear();
        if (emoji) TTF_CloseFont(emoji);
        emoji = nullptr;
        emoji_tried = false;
    }
};

Fonts::Fonts() : impl_(std::make_unique<Impl>()) {}

Fonts::~Fonts() { shutdown(); }

bool Fonts::init(Renderer* renderer, std::string* error, const std::string& font_dir) {
    // Lets init be called again, with another renderer or folder, without leaking faces or leaving
    // a library reference behind.
    shutdown();
    Impl& m = *impl_;
    m.renderer = renderer;
    if (TTF_Init() != 0) {  // counted; paired with TTF_Quit in shutdown
        if (error) *error = std::string("Cannot start the font library: ") + TTF_GetError();
        return false;
    }
    m.ttf_inited = true;

    std::string tried;
    for (int f = 0; f < FACE_COUNT; ++f) {
        m.paths[f] = find_font(FACE_FILES[f], font_dir);
        m.available[f] = file_exists(m.paths[f]);
        if (!m.available[f]) {
            log_warning("Font missing: " + m.paths[f]);
            tried += (tried.empty() ? "" : ", ") + m.paths[f];
        }
    }
    // Faces open when text first needs them (start-up reads one file, not six); opening the
    // first one now tells whether any text can be drawn at all.
    bool any = false;
    for (int f = 0; f < FACE_COUNT && !any; ++f) {
        if (!m.available[f]) continue;
        // font() marks a face that will not open as unavailable, so the probe also weeds out
        // broken files. It ends at the first success; faces after that are tested when text first
        // asks for them.
        any = m.font(Face(f), 20) != nullptr;
        if (!any) {
            log_warning("Font missing: " + m.paths[f]);
            tried += (tried.empty() ? "" : ", ") + m.paths[f];
        }
    }
    if (!any) {
        if (error) *error = "No usable text font found (tried " + tried + ")";
        // Undoes the TTF_Init above, so a failed init leaves no library reference.
        shutdown();
        return false;
    }

    m.emoji_path = find_font(EMOJI_FILE, font_dir);
    m.emoji_tried = false;
    // A missing emoji file does not fail init; marking it as tried makes emoji runs use
    // placeholder boxes.
    if (!file_exists(m.emoji_path)) {
        m.emoji_tried = true;
        log_warning("Emoji font unavailable (" + m.emoji_path + "); emoji will show as boxes");
    }
    return true;
}

void Fonts::shutdown() {
    Impl& m = *impl_;
    // The order matters: workers hold open faces, so they are joined first; then cached lines go,
    // then the faces, and the library is released last. A second call does no harm, since
    // ttf_inited guards TTF_Quit.
    m.stop_preparing();
    m.clear();
    m.close_fonts();
    for (bool& a : m.available) a = false;
    if (m.ttf_inited) TTF_Quit();
    m.ttf_inited = false;
    m.renderer = nullptr;
}

// May open the emoji font on its first call, despite being const.
bool Fonts::has_emoji_font() const { return impl_->emoji_font() != nullptr; }

std::size_t Fonts::cached_lines() const { return impl_->lru.size(); }

float Fonts::line_height(const TextStyle& style) {
    Impl::Layout lay;
    // Picks the faces without laying out text, so it is cheap once they are open; 0 means no
    // usable face.
    impl_->choose_fonts(style, lay);
    return lay.primary ? float(TTF_FontHeight(lay.primary)) : 0.0f;
}

Vec2 Fonts::measure(const std::string& utf8, const TextStyle& style) {
    Impl& m = *impl_;
    const std::uint64_t key = style_hash(utf8, style);
    auto li = m.index.find(key);
    // A rendered line already knows its size, so the cache is asked first. The line's place in the
    // LRU order is left alone: measuring does not count as use.
    if (li != m.index.end() && li->second->text == utf8 && same_picture_style(li->second->style, style))
        return li->second->line.size;
    auto mi = m.measured.find(key);
    if (mi != m.measured.end() && mi->second.text == utf8 && same_picture_style(mi->second.style, style))
        return mi->second.size;
    Vec2 size = m.measure_uncached(utf8, style);
    // A full map is emptied in one go instead of tracking age; sizes still needed are simply
    // measured again.
    if (m.measured.size() >= Impl::MAX_MEASURED) m.measured.clear();
    m.measured[key] = {utf8, style, size};
    return size;
}

TextLine Fonts::render_line(const std::string& utf8, const TextStyle& style) {
    Impl& m = *impl_;
    const std::uint64_t key = style_hash(utf8, style);
    auto it = m.index.find(key);
    if (it != m.index.end()) {
        auto e = it->second;
        if (e->text == utf8 && same_picture_style(e->style, style)) {
            // Splice moves the node without copying it, so the iterator stored in the index stays
            // valid.
            if (e != m.lru.begin()) m.lru.splice(m.lru.begin(), m.lru, e);
            return e->line;
        }
        m.evict(e, key);  // hash collision: the newer text wins the slot
    }
    TextLine line;
    // Pictures drawn ahead are preferred, and this may wait for a worker still drawing this very
    // line; otherwise the line is drawn here and now.
    if (!m.take_prepared(key, utf8, style, &line)) line = m.build(utf8, style);
    std::size_t bytes = Impl::line_bytes(line);
    m.lru.push_front({utf8, style, line, bytes});
    m.index[key] = m.lru.begin();
    m.cache_bytes += bytes;
    // The new line is at the front and the loop stops at one entry, so it is never evicted itself,
    // even when it alone exceeds the byte limit.
    while (m.lru.size() > 1 && (m.lru.size() > Impl::MAX_LINES || m.cache_bytes > Impl::MAX_BYTES)) {
        auto last = std::prev(m.lru.end());
        m.evict(last, style_hash(last->text, last->style));
    }
    return line;
}

std::vector<std::string> Fonts::wrap(const std::string& utf8, const TextStyle& style, float width) {
    Impl& m = *impl_;
    std::vector<std::string> lines;
    // A string exactly as wide as the box still fits.
    auto fits = [&](const std::string& s) { return m.measure_uncached(s, style).x <= width; };
    std::size_t start = 0;
    while (true) {
        std::size_t nl = utf8.find('\n', start);
        // Each newline ends a paragraph, and each paragraph gives at least one line: "a\n\nb"
        // becomes "a", "", "b", and empty text gives one empty line.
        std::string_view para(utf8.data() + start, (nl == std::string::npos ? utf8.size() : nl) - start);
        std::string line;
        std::size_t p = 0;
        while (p < para.size()) {
            while (p < para.size() && para[p] == ' ') ++p;
            if (p >= para.size()) break;
            std::size_t e = para.find(' ', p);
            if (e == std::string_view::npos) e = para.size();
            std::string word(para.substr(p, e - p));
            p = e;
            // Words are joined with a single space, so runs of spaces shrink to one and those at a
            // paragraph's ends disappear.
            std::string candidate = line.empty() ? word : line + " " + word;
            if (fits(candidate)) {
                line = std::move(candidate);
                continue;
            }
            if (!line.empty()) lines.push_back(std::move(line));
            // A moved-from string has no guaranteed content, so it is cleared before reuse.
            line.clear();
            if (fits(word)) {
                line = std::move(word);
                continue;
            }
            // A word wider than the box on its own: break it between codepoints.
            std::string piece;
            for (std::size_t i = 0; i < word.size();) {
                std::size_t len = 1;
                unsigned char c = static_cast<unsigned char>(word[i]);
                if (c >= 0xF0) len = 4;
                else if (c >= 0xE0) len = 3;
                else if (c >= 0xC0) len = 2;
                std::string next = piece + word.substr(i, len);
                // An empty piece accepts its first codepoint even when that is wider than the box,
                // so each step moves forward and no empty line is produced.
                if (!piece.empty() && !fits(next)) {
                    lines.push_back(std::move(piece));
                    piece = word.substr(i, len);
                } else {
                    piece = std::move(next);
                }
                i += len;
            }
            // The remainder becomes the current line, so the following words can still join it.
            line = std::move(piece);
        }
        lines.push_back(std::move(line));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

// Drops lines and measurements but keeps the open faces and any lines being prepared, which
// render_line can still take up.
void Fonts::clear_cache() { impl_->clear(); }

void Fonts::prepare(const std::vector<std::string>& texts, const TextStyle& style) {
    Impl& m = *impl_;
    if (!m.ttf_inited || !m.renderer || !m.renderer->sdl()) return;
    auto job = std::make_unique<Impl::PrepareJob>();
    for (const std::string& t : texts) {
        const std::uint64_t key = style_hash(t, style);
        // Lines already cached or under way are skipped. Since `pending` is filled inside this
        // loop, a text listed twice is queued once.
        if (m.index.count(key) || m.pending.count(key)) continue;
        m.pending[key] = {job.get(), job->lines.size()};
        job->lines.push_back({t, style, {}, false});
    }
    // Nothing was added to `pending` in this case, so the job can be dropped without leaving a
    // pointer to it behind.
    if (job->lines.empty()) return;
    job->left = job->lines.size();
    for (int f = 0; f < FACE_COUNT; ++f) {
        job->paths[f] = m.paths[f];
        job->available[f] = m.available[f];
    }
    job->emoji_path = m.emoji_path;
    // hardware_concurrency may return 0, hence the max. Half the cores are used, up to six threads
    // and no more than there are lines: 40 lines on 8 cores start 4 workers, 3 lines start 3.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t n = std::min<std::size_t>({job->lines.size(), std::max(1u, cores / 2), 6});
    // Started only after lines, paths and `left` are filled in, because the workers read the lines
    // and paths without a lock. Moving the unique_ptr afterwards leaves the job's address
    // unchanged.
    for (std::size_t i = 0; i < n; ++i) job->workers.emplace_back([j = job.get()]() { Impl::prepare_worker(*j); });
    m.jobs.push_back(std::move(job));
}

// Counts lines not yet taken up by render_line, including those whose pictures are already
// finished.
std::size_t Fonts::preparing() const { return impl_->pending.size(); }

}  // namespace eng

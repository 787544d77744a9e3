#pragma once
// Fonts and text pictures. The display font (a rounded one) for titles and buttons, a body
// font for running text, DejaVu for glyphs they lack and Noto Color Emoji for emoji
// (rendered at its one bitmap size and scaled). Rendered lines are cached.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace eng {

enum class FontRole { DISPLAY, BODY };

struct TextStyle {
    FontRole role = FontRole::BODY;
    int size = 20;              // pixel height of the font
    Color color = Color::white();
    bool bold = false;
    int outline = 0;            // outline width in px, 0 for none
    Color outline_color = Color::black();
    bool operator==(const TextStyle&) const = default;
};

// A line of text rendered to pictures, with the metrics needed to place it. The glyphs are
// white so one picture serves every text colour; outline and emoji keep their own colours
// in a second picture of the same size, drawn first and never tinted by the text colour.
struct TextLine {
    TexturePtr texture;   // white glyphs; may be null for empty text or emoji-only lines
    Vec2 size;            // logical size in px (emoji scaled to the line height)
    float ascent = 0;
    TexturePtr colored;   // outline and emoji; null when there are none
    Vec2 offset;          // top-left of both pictures relative to the text box (outline pad)
    Vec2 picture_size;    // size of both pictures (size grown by the outline on each side)
};

class Fonts {
public:
    Fonts();
    ~Fonts();
    // Opens the fonts from the system (Debian paths) or, when given, only from `font_dir`
    // (same file names).
    // Returns false and a message when no usable text font exists.
    bool init(Renderer* renderer, std::string* error, const std::string& font_dir = "");
    void shutdown();

    // Size of one line of text in px, without rendering it.
    Vec2 measure(const std::string& utf8, const TextStyle& style);
    float line_height(const TextStyle& style);
    // Rendered line, cached by (text, style). White text is cached once and tinted at draw.
    TextLine render_line(const std::string& utf8, const TextStyle& style);
    // Greedy word wrap into lines no wider than width (keeps explicit newlines).
    std::vector<std::string> wrap(const std::string& utf8, const TextStyle& style, float width);

    void clear_cache();

    // Draws these lines' pictures ahead on worker threads (pictures a screen is about to need,
    // while a loading screen shows); render_line takes one up, waiting for it if a worker is
    // still on it, instead of drawing it on the calling thread. Cached lines are passed over.
    void prepare(const std::vector<std::string>& texts, const TextStyle& style);
    // Prepared lines not yet taken up.
    std::size_t preparing() const;

    bool has_emoji_font() const;
    std::size_t cached_lines() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng

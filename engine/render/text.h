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

// A run of text rendered to one texture, with the metrics needed to place it.
struct TextLine {
    TexturePtr texture;   // may be null for empty text
    Vec2 size;            // logical size in px (emoji scaled to the line height)
    float ascent = 0;
};

class Fonts {
public:
    Fonts();
    ~Fonts();
    // Opens the fonts from the system (Debian paths) or from `font_dir` when given.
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

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng

#pragma once
// Rich text with square-bracket tags: [center], [b], [color=#rrggbb], [img]name[/img] and
// [img=20]name[/img] (a picture from the image resolver, or an emoji), [url=target]text[/url]
// (a tappable link: `meta_clicked` carries the target), [wave amp=.. freq=..] and
// [shake rate=.. level=..] (animated letters). Wraps at its width and grows to fit its text.

#include <functional>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/ui/control.h"

namespace eng {

// Turns an [img] name into a picture; names it cannot resolve are drawn as text (emoji).
void set_rich_text_image_resolver(std::function<TexturePtr(const std::string&)> resolver);

class RichTextLabel : public Control {
public:
    explicit RichTextLabel(std::string name = {}, std::string bbcode = {});

    void set_text(const std::string& bbcode);
    const std::string& text() const { return bbcode_; }
    // The text without tags (what a reader sees).
    std::string get_parsed_text() const;
    TextStyle& style() { return style_; }
    void set_style(const TextStyle& s);
    Color link_color = Color::rgb8(70, 120, 220);

    // Where each link sits (local rectangles), for tests and hit checks.
    struct LinkBox {
        std::string target;
        Rect2 rect;
    };
    std::vector<LinkBox> link_boxes();
    // The target of the link at a local point, or empty.
    std::string link_at(Vec2 local);

    Signal<std::string> meta_clicked;

    void _draw(Painter& p) override;

    struct Span {
        enum Kind { TEXT, IMAGE, BREAK } kind = TEXT;
        std::string text;  // word (with its trailing space) or image name
        bool bold = false;
        bool center = false;
        bool has_color = false;
        Color color;
        std::string link;
        bool wave = false;
        float wave_amp = 10, wave_freq = 5;
        bool shake = false;
        float shake_rate = 5, shake_level = 10;
        int image_size = 0;
    };
    // Parsing is public for tests: the spans the text was split into.
    static std::vector<Span> parse(const std::string& bbcode);

protected:
    Vec2 _get_minimum_size() const override;
    void _gui_input(InputEvent& e) override;

private:
    struct Placed {
        size_t span;
        Rect2 rect;
        TexturePtr image;
    };
    struct Line {
        std::vector<Placed> items;
        float width = 0, height = 0;
        bool center = false;
    };
    void relayout(float width) const;
    TextStyle span_style(const Span& s) const;

    std::string bbcode_;
    std::vector<Span> spans_;
    TextStyle style_;
    mutable std::vector<Line> lines_;
    mutable float laid_width_ = -1;
    mutable float content_height_ = 0;
    std::string pressed_link_;
    double time_ = 0;
};

}  // namespace eng

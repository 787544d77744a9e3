/*
 * Turns tagged text into styled words, pictures and line breaks, wraps them into lines and draws
 * them. Setting the text parses it once into a flat span list; the layout then places those spans
 * by index and is kept until the width, text or style changes. Measuring, drawing and link lookups
 * each ask for the layout first, so whichever comes first does the work. Taps are matched against
 * the same rectangles that are drawn.
 */
#include "engine/ui/rich_text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/controls.h"

namespace eng {
namespace {

// One resolver shared by all labels. As a function-local static it is built on first use, so it
// can be set during start-up in any order.
std::function<TexturePtr(const std::string&)>& resolver() {
    static std::function<TexturePtr(const std::string&)> r;
    return r;
}

// Reads "key=value" pairs of a tag such as "shake rate=5 level=10" or "url=https://x".
std::string tag_value(const std::string& tag, const std::string& key) {
    size_t pos = 0;
    while ((pos = tag.find(key + "=", pos)) != std::string::npos) {
        // The key must open the tag or follow a space. Looking for "amp" in "wave clamp=3 amp=5"
        // skips the match inside "clamp" and gives "5".
        if (pos == 0 || tag[pos - 1] == ' ') {
            size_t start = pos + key.size() + 1;
            size_t end = tag.find(' ', start);
            std::string v = tag.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
            return v;
        }
        pos += key.size();
    }
    return {};
}

// Gives the fallback when no number can be read at the start; trailing text is ignored, so "12px"
// gives 12.
float to_float(const std::string& s, float fallback) {
    if (s.empty()) return fallback;
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    return end == s.c_str() ? fallback : v;
}

// The first UTF-8 character of s at i, as a string.
size_t utf8_char_len(unsigned char c) {
    // The lead byte tells the length: 0xC3 shifted right by 5 is 6, so two bytes. Anything that
    // fits no earlier test counts as four.
    if (c < 0x80) return 1;
    if ((c >> 5) == 0x6) return 2;
    if ((c >> 4) == 0xE) return 3;
    return 4;
}

}  // namespace

// Pictures are looked up during layout, so a label already laid out keeps what it found until it
// is laid out again.
void set_rich_text_image_resolver(std::function<TexturePtr(const std::string&)> r) { resolver() = std::move(r); }

RichTextLabel::RichTextLabel(std::string name, std::string bbcode) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::PASS);
    style_.color = Color::rgb8(90, 60, 40);
    set_text(bbcode);
}

// Walks the source once with `cur` as the running style. Words, pictures and newlines each take a
// copy of it, so a span needs nothing from its neighbours to be drawn.
std::vector<RichTextLabel::Span> RichTextLabel::parse(const std::string& src) {
    std::vector<Span> out;
    Span cur;  // style state
    std::vector<std::string> stack;
    std::string word;
    auto flush_word = [&]() {
        if (word.empty()) return;
        Span s = cur;
        s.kind = Span::TEXT;
        s.text = word;
        out.push_back(s);
        word.clear();
    };
    size_t i = 0;
    while (i < src.size()) {
        char c = src[i];
        if (c == '[') {
            size_t close = src.find(']', i);
            // A bracket that is not closed anywhere after it is plain text.
            if (close == std::string::npos) {
                word += c;
                ++i;
                continue;
            }
            std::string tag = src.substr(i + 1, close - i - 1);
            bool end_tag = !tag.empty() && tag[0] == '/';
            std::string body = end_tag ? tag.substr(1) : tag;
            std::string head = body.substr(0, body.find_first_of(" ="));
            static const char* known[] = {"center", "b", "color", "img", "url", "wave", "shake", "i"};
            if (std::find(std::begin(known), std::end(known), head) == std::end(known)) {
                word += src.substr(i, close - i + 1);  // not ours: keep it as text
                i = close + 1;
                continue;
            }
            // The word so far must go out before the tag changes the style. A tag inside a word
            // therefore splits it into two spans, and a line may wrap between them.
            flush_word();
            i = close + 1;
            if (end_tag) {
                if (head == "center") cur.center = false;
                else if (head == "b") cur.bold = false;
                else if (head == "color") cur.has_color = false;
                else if (head == "url") cur.link.clear();
                else if (head == "wave") cur.wave = false;
                else if (head == "shake") cur.shake = false;
                continue;
            }
            if (head == "center") cur.center = true;
            else if (head == "b") cur.bold = true;
            else if (head == "color") {
                cur.has_color = true;
                cur.color = Color::html(tag_value(body, "color"));
            } else if (head == "wave") {
                cur.wave = true;
                // Parameters left out get defaults: "wave freq=3" gives an amplitude of 10 and a
                // frequency of 3.
                cur.wave_amp = to_float(tag_value(body, "amp"), 10);
                cur.wave_freq = to_float(tag_value(body, "freq"), 5);
            } else if (head == "shake") {
                cur.shake = true;
                cur.shake_rate = to_float(tag_value(body, "rate"), 5);
                cur.shake_level = to_float(tag_value(body, "level"), 10);
            } else if (head == "url") {
                std::string target = tag_value(body, "url");
                if (target.empty()) {
                    // [url]target[/url]: the text is the target
                    size_t endpos = src.find("[/url]", i);
                    // The position stays put, so the same characters are read next as the link's
                    // visible words.
                    target = src.substr(i, endpos == std::string::npos ? std::string::npos : endpos - i);
                }
                cur.link = target;
            } else if (head == "img") {
                size_t endpos = src.find("[/img]", i);
                std::string name = src.substr(i, endpos == std::string::npos ? std::string::npos : endpos - i);
                Span s = cur;
                s.kind = Span::IMAGE;
                s.text = name;
                // [img=20] gives 20; a plain [img] gives 0, which the layout takes as the
                // picture's own height.
                s.image_size = int(to_float(tag_value(body, "img"), 0));
                out.push_back(s);
                // Skips the name and the six characters of "[/img]", so the name does not also
                // appear as text.
                i = endpos == std::string::npos ? src.size() : endpos + 6;
            }
            continue;
        }
        if (c == '\n') {
            flush_word();
            // The break carries the style too, because an empty line has no other span to take its
            // centring from.
            Span b = cur;
            b.kind = Span::BREAK;
            out.push_back(b);
            ++i;
            continue;
        }
        size_t len = utf8_char_len(static_cast<unsigned char>(c));
        word += src.substr(i, len);
        i += len;
        // A word ends with its space, so wrapping falls after spaces. In "a  b" the second space
        // becomes a span of its own.
        if (c == ' ') flush_word();
    }
    flush_word();
    return out;
}

void RichTextLabel::set_text(const std::string& bbcode) {
    bbcode_ = bbcode;
    spans_ = parse(bbcode);
    // The kept lines point into the old span list by index. No real width equals -1, so the next
    // layout request rebuilds them.
    laid_width_ = -1;
    update_minimum_size();
}

void RichTextLabel::set_style(const TextStyle& s) {
    style_ = s;
    // Word widths depend on the font, so the lines are stale as well.
    laid_width_ = -1;
    update_minimum_size();
}

std::string RichTextLabel::get_parsed_text() const {
    std::string out;
    for (auto& s : spans_) {
        if (s.kind == Span::TEXT) out += s.text;
        else if (s.kind == Span::BREAK) out += '\n';
    }
    return out;
}

// The link colour is applied last and so wins over a [color] around it.
TextStyle RichTextLabel::span_style(const Span& s) const {
    TextStyle st = style_;
    if (s.bold) st.bold = true;
    if (s.has_color) st.color = s.color;
    if (!s.link.empty()) st.color = link_color;
    return st;
}

// Fills the mutable line cache, which lets const measuring use it. A width of 0 means no wrapping
// and no centring.
void RichTextLabel::relayout(float width) const {
    if (width == laid_width_) return;
    laid_width_ = width;
    lines_.clear();
    Line line;
    // Without fonts the line height is estimated: size 20 gives 25.
    float lh = ui_fonts() ? ui_fonts()->line_height(style_) : float(style_.size) * 1.25f;
    auto finish = [&]() {
        // Blank lines and lines of small pictures still get a full line's height.
        line.height = std::max(line.height, lh);
        lines_.push_back(line);
        line = Line{};
    };
    for (size_t i = 0; i < spans_.size(); ++i) {
        const Span& s = spans_[i];
        if (s.kind == Span::BREAK) {
            if (line.items.empty()) line.center = s.center;
            finish();
            continue;
        }
        Placed pl{i, {}, nullptr};
        Vec2 sz;
        if (s.kind == Span::IMAGE) {
            TexturePtr tex = resolver() ? resolver()(s.text) : nullptr;
            if (tex) {
                float h = s.image_size > 0 ? float(s.image_size) : tex->size().y;
                // Keeps the proportions: a 64 by 32 picture asked for at height 16 is 32 wide.
                float w = tex->size().y > 0 ? tex->size().x * h / tex->size().y : h;
                sz = {w, h};
                pl.image = tex;
            } else {
                // An unresolved name gets a square box, which the draw step fills with the name as
                // text.
                float h = s.image_size > 0 ? float(s.image_size) : lh;
                sz = {h, h};
            }
        } else {
            sz = measure_text(s.text, span_style(s));
        }
        // Only a line that already holds something wraps, so an item wider than the label gets a
        // line of its own and sticks out. At width 100, a line of 80 and a word of 30 wrap.
        if (!line.items.empty() && width > 0 && line.width + sz.x > width) {
            // Trailing spaces do not count against the width.
            finish();
        }
        if (line.items.empty()) line.center = s.center;
        // Only x is known here; y waits until the line's full height is.
        pl.rect = Rect2({line.width, 0}, sz);
        line.width += sz.x;
        line.height = std::max(line.height, sz.y);
        line.items.push_back(pl);
    }
    // A newline at the very end adds no extra blank line.
    if (!line.items.empty()) finish();
    float y = 0;
    for (auto& l : lines_) {
        float x0 = 0;
        if (l.center && width > 0) {
            float w = l.width;
            // do not centre the trailing space
            if (!l.items.empty()) {
                const Span& last = spans_[l.items.back().span];
                if (last.kind == Span::TEXT && !last.text.empty() && last.text.back() == ' ')
                    w -= measure_text(" ", span_style(last)).x;
            }
            // With width 200 and a line of 110 that ends in a space of 10, the line starts at 50.
            // A line wider than the label starts left of 0.
            x0 = std::floor((width - w) / 2);
        }
        for (auto& it : l.items) {
            it.rect.position.x += x0;
            it.rect.position.y = y + (l.height - it.rect.size.y);  // bottoms aligned
        }
        y += l.height;
    }
    content_height_ = y;
}

Vec2 RichTextLabel::_get_minimum_size() const {
    // The height depends on the width given by the parent, so no width is asked for, only height.
    float w = size().x;
    if (w <= 0) {
        // Before the first layout: one line's natural width.
        relayout(0);
        float widest = 0;
        for (auto& l : lines_) widest = std::max(widest, l.width);
        return {0, content_height_};
    }
    relayout(w);
    return {0, content_height_};
}

// A link gives one box for each word or picture in it, which also covers links that wrap.
std::vector<RichTextLabel::LinkBox> RichTextLabel::link_boxes() {
    relayout(size().x);
    std::vector<LinkBox> out;
    for (auto& l : lines_)
        for (auto& it : l.items)
            if (!spans_[it.span].link.empty()) out.push_back({spans_[it.span].link, it.rect});
    return out;
}

std::string RichTextLabel::link_at(Vec2 local) {
    for (auto& b : link_boxes())
        if (b.rect.has_point(local)) return b.target;
    return {};
}

void RichTextLabel::_gui_input(InputEvent& e) {
    if (e.is_action_pressed("ui_touch")) {
        pressed_link_ = link_at(e.position);
        // Presses beside a link are not accepted, so a parent such as a scroll box can still use
        // them.
        if (!pressed_link_.empty()) accept_event();
    } else if (e.is_action_released("ui_touch")) {
        std::string target = link_at(e.position);
        // Targets are compared, not boxes: letting go on another word of the same link still
        // counts as a tap.
        if (!target.empty() && target == pressed_link_) {
            pressed_link_.clear();
            accept_event();
            meta_clicked.emit(target);
            return;
        }
        pressed_link_.clear();
    }
}

void RichTextLabel::_draw(Painter& p) {
    relayout(size().x);
    // Drawing may be the first time the real width is laid out. A new minimum is asked for only
    // when the height fits neither the current size nor the minimum already asked for; otherwise a
    // parent that gives another height would cause a request on each draw.
    if (std::abs(content_height_ - size().y) > 0.5f && std::abs(content_height_ - combined_minimum_size().y) > 0.5f)
        update_minimum_size();
    double t = tree() ? tree()->elapsed() : 0.0;
    for (auto& l : lines_) {
        for (auto& it : l.items) {
            const Span& s = spans_[it.span];
            if (s.kind == Span::IMAGE) {
                if (it.image) {
                    p.texture_rect(*it.image, it.rect);
                } else {
                    TextStyle es;
                    // A box 20 high gets text of size 17.
                    es.size = int(it.rect.size.y * 0.85f);
                    p.text(s.text, it.rect.position, es);
                }
                continue;
            }
            TextStyle st = span_style(s);
            if (!s.wave && !s.shake) {
                p.text(s.text, it.rect.position.round(), st);
                if (!s.link.empty()) {
                    // One underline for a link of several words: the space is left out only
                    // where the link ends on this line.
                    float ux = it.rect.size.x;
                    // The loop has no index, so it is taken from the item's address in the vector;
                    // `it` has to stay a reference for this.
                    size_t k = size_t(&it - l.items.data());
                    bool continues = k + 1 < l.items.size() && spans_[l.items[k + 1].span].link == s.link;
                    if (!continues && !s.text.empty() && s.text.back() == ' ') ux -= measure_text(" ", st).x;
                    p.rect(Rect2({it.rect.position.x, it.rect.end().y - 3}, {ux, 2}), st.color);
                }
                continue;
            }
            // Animated letters, one at a time.
            float x = it.rect.position.x;
            size_t i = 0;
            int index = 0;
            while (i < s.text.size()) {
                size_t len = utf8_char_len(static_cast<unsigned char>(s.text[i]));
                std::string ch = s.text.substr(i, len);
                Vec2 off;
                // Neighbouring letters are 0.6 radians apart, so the wave runs along the word. An
                // amplitude of 10 moves a letter by at most 3 units.
                if (s.wave) off.y = -std::sin(float(t) * s.wave_freq + float(index + it.span * 7) * 0.6f) * s.wave_amp * 0.3f;
                if (s.shake) {
                    // Jitter that changes `rate` times a second, different per letter.
                    int tick = int(t * s.shake_rate);
                    unsigned h = unsigned(tick * 73856093) ^ unsigned((index + int(it.span) * 31) * 19349663);
                    // The hash gives 0 to 999, so level 10 shifts a letter by -1.5 to just under
                    // 1.5 units. The next three digits move it vertically.
                    off.x += (float(h % 1000) / 1000.0f - 0.5f) * s.shake_level * 0.3f;
                    off.y += (float((h / 1000) % 1000) / 1000.0f - 0.5f) * s.shake_level * 0.3f;
                }
                p.text(ch, Vec2{x, it.rect.position.y} + off, st);
                // Advances by the letter's plain width, so the offsets do not add up along the
                // word.
                x += measure_text(ch, st).x;
                i += len;
                ++index;
            }
        }
    }
}

}  // namespace eng

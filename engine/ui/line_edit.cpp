/*
 * Edits text at its end and draws it with a blinking caret. One pointer shared by all fields names
 * the one with the keyboard: a press sets it, _input and _draw test it, and leaving the tree or
 * destruction clears it. Typing, Backspace, Return and pasting all go through set_text, which
 * filters, limits and compares the text before it emits.
 */
#include "engine/ui/line_edit.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/controls.h"

namespace eng {

namespace {
LineEdit* g_focused = nullptr;

// Drops control characters (a line break only where lines are allowed).
std::string clean(const std::string& in, bool multi_line) {
    // Bytes from 0x80 up pass, so UTF-8 text survives. In a field of one line, "a\tb\n" becomes
    // "ab".
    std::string out;
    for (unsigned char c : in) {
        if (c == '\n' && multi_line) out += '\n';
        else if (c >= 0x20 && c != 0x7f) out += char(c);
    }
    return out;
}

// Removes one code point: continuation bytes go until the lead byte is out, so "é" loses both its
// bytes in one call.
void pop_utf8(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;  // the first byte of the character is gone too
    }
}
}  // namespace

LineEdit::LineEdit(std::string name, bool multi_line) : Control(std::move(name)), multi_line_(multi_line) {
    set_mouse_filter(MouseFilter::STOP);
}

LineEdit::~LineEdit() {
    // Otherwise focused() would hand out a pointer to a destroyed field.
    if (g_focused == this) g_focused = nullptr;
}

LineEdit* LineEdit::focused() { return g_focused; }

void LineEdit::grab_focus() { g_focused = this; }

void LineEdit::release_focus() {
    // The test keeps a field that has already lost the keyboard from taking it away from the
    // current one.
    if (g_focused == this) g_focused = nullptr;
}

void LineEdit::_exit_tree() {
    release_focus();
    Control::_exit_tree();
}

void LineEdit::set_text(const std::string& t) {
    std::string c = clean(t, multi_line_);
    // The limit applies after cleaning, so dropped characters use up no room.
    if (c.size() > max_length) c.resize(max_length);
    // Compared in its final form, so typing into a full field emits nothing.
    if (c == text_) return;
    text_ = c;
    update_minimum_size();
    text_changed.emit(text_);
}

Vec2 LineEdit::_get_minimum_size() const {
    float line = measure_text("Ag", style).y;
    return {120, multi_line_ ? line * 4 + 20 : line + 20};
}

void LineEdit::_gui_input(InputEvent& e) {
    if (e.is_action_pressed("ui_touch")) {
        grab_focus();
        accept_event();
    }
}

void LineEdit::_input(InputEvent& e) {
    if (!has_focus() || e.handled || !is_visible_in_tree()) return;
    if (e.type == InputType::TEXT) {
        set_text(text_ + e.text);
        e.handled = true;
    } else if (e.type == InputType::KEY) {
        // Escape and Tab keep their meaning; every other key belongs to the field.
        if (e.keycode == SDLK_ESCAPE || e.keycode == SDLK_TAB) return;
        if (e.pressed) {
            if (e.keycode == SDLK_BACKSPACE) {
                // Edited as a copy: if text_ itself were shortened, set_text would find no
                // difference and emit nothing.
                std::string t = text_;
                pop_utf8(t);
                set_text(t);
            } else if ((e.keycode == SDLK_RETURN || e.keycode == SDLK_KP_ENTER) && multi_line_) {
                set_text(text_ + "\n");
            } else if (e.keycode == SDLK_v && (SDL_GetModState() & KMOD_CTRL)) {
                if (char* clip = SDL_GetClipboardText()) {
                    set_text(text_ + clip);
                    // SDL allocates the clipboard text and the caller must free it; set_text has
                    // taken its copy by now.
                    SDL_free(clip);
                }
            }
        }
        e.handled = true;
    }
}

void LineEdit::_draw(Painter& p) {
    Rect2 r({0, 0}, size());
    p.rounded_rect(r, 14, has_focus() ? Color::rgb8(255, 183, 77) : Color::rgb8(236, 196, 150));
    p.rounded_rect(r.grown(-3), 11, Color::white());
    const float pad = 12;
    float line_h = measure_text("Ag", style).y;
    bool empty = text_.empty();
    TextStyle st = style;
    if (empty) st.color = Color::rgb8(200, 175, 150);
    std::string shown = empty ? placeholder : text_;
    std::vector<std::string> lines;
    if (multi_line_ && ui_fonts()) {
        lines = ui_fonts()->wrap(shown, st, std::max(10.0f, size().x - 2 * pad));
    } else {
        lines.push_back(shown);
    }
    if (lines.empty()) lines.push_back("");
    int max_lines = std::max(1, int((size().y - 2 * pad + 6) / line_h));
    // Shows the last lines, where typing happens. At height 120 and line height 25, (120 - 24 + 6)
    // / 25 gives 4 lines, so six lines start at index 2.
    size_t first = lines.size() > size_t(max_lines) ? lines.size() - size_t(max_lines) : 0;
    float y = multi_line_ ? pad - 2 : std::round((size().y - line_h) / 2);
    float caret_x = pad, caret_y = y;
    for (size_t i = first; i < lines.size(); ++i) {
        if (!lines[i].empty()) p.text(lines[i], {pad, y}, st);
        caret_x = pad + (empty ? 0 : measure_text(lines[i], st).x);
        caret_y = y;
        y += line_h;
    }
    if (empty) caret_x = pad;
    if (has_focus()) {
        double t = tree() ? tree()->elapsed() : 0;
        // Lit for the first 0.6 of each unit of elapsed time. Without a tree, t stays 0 and the
        // caret stays lit.
        if (std::fmod(t, 1.0) < 0.6)
            p.rect(Rect2(caret_x + 1, caret_y + line_h * 0.12f, 2.5f, line_h * 0.76f), Color::rgb8(214, 120, 60));
    }
}

}  // namespace eng

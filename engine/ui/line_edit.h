#pragma once
// A text field, one line or several: a press gives it the keyboard, typed text (TEXT events)
// goes in at the end, Backspace takes the last character out, Return starts a new line in a
// field of several lines. While it has the keyboard it keeps key presses from the game's
// shortcuts. One field at a time has the keyboard.

#include <string>

#include "engine/render/text.h"
#include "engine/ui/control.h"

namespace eng {

class LineEdit : public Control {
public:
    explicit LineEdit(std::string name = {}, bool multi_line = false);
    ~LineEdit() override;

    const std::string& text() const { return text_; }
    // Emits text_changed when the text differs.
    void set_text(const std::string& t);
    std::string placeholder;
    TextStyle style{FontRole::BODY, 22, Color::rgb8(96, 64, 44), true};
    std::size_t max_length = 4000;  // bytes
    bool multi_line() const { return multi_line_; }

    void grab_focus();
    void release_focus();
    bool has_focus() const { return focused() == this; }
    static LineEdit* focused();

    Signal<std::string> text_changed;
    void _draw(Painter& p) override;

protected:
    Vec2 _get_minimum_size() const override;
    void _gui_input(InputEvent& e) override;
    void _input(InputEvent& e) override;
    void _exit_tree() override;

private:
    std::string text_;
    bool multi_line_;
};

}  // namespace eng

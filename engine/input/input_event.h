#pragma once
// Input events as the tree sees them: positions in canvas units, with the named actions
// ("ui_touch", "ui_cancel", shortcuts) they match looked up in the input map.

#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace eng {

enum class InputType { KEY, MOUSE_BUTTON, MOUSE_MOTION, WHEEL, TOUCH, TOUCH_DRAG, TEXT };

enum MouseButton : int { MOUSE_LEFT = 1, MOUSE_MIDDLE = 2, MOUSE_RIGHT = 3 };

struct InputEvent {
    InputType type = InputType::KEY;
    bool pressed = false;
    bool echo = false;
    int keycode = 0;      // SDL_Keycode for KEY
    int button = 0;       // MouseButton for MOUSE_BUTTON
    int finger = 0;       // touch index
    Vec2 position;        // canvas units (screen layer space)
    Vec2 relative;        // motion since the last event, canvas units
    Vec2 wheel;           // wheel steps (y > 0 away from the user)
    int buttons_held = 0; // bit (button-1) set per held mouse button, for motion
    std::string text;     // UTF-8 typed text, for TEXT
    bool handled = false;

    bool is_pointer() const { return type != InputType::KEY && type != InputType::TEXT; }
    bool is_motion() const { return type == InputType::MOUSE_MOTION || type == InputType::TOUCH_DRAG; }

    // Action tests through the global input map.
    bool is_action(std::string_view action) const;
    bool is_action_pressed(std::string_view action) const;
    bool is_action_released(std::string_view action) const;

    // The same event moved into another coordinate space.
    InputEvent at(Vec2 new_position) const {
        InputEvent e = *this;
        e.position = new_position;
        return e;
    }
};

}  // namespace eng

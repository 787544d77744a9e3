#pragma once
// Named input actions and the keys and buttons bound to them, plus the held state of each
// action for code that polls (the camera's arrow keys). Main thread only.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/input_event.h"

namespace eng {

struct ActionBinding {
    enum Kind { KEY, MOUSE_BUTTON, WHEEL_UP, WHEEL_DOWN, TOUCH } kind = KEY;
    int code = 0;  // SDL_Keycode or mouse button
};

class InputMap {
public:
    static InputMap& get();

    void add_action(const std::string& action);
    void bind(const std::string& action, ActionBinding binding);
    void clear();
    bool has_action(std::string_view action) const;
    bool event_matches(const InputEvent& e, std::string_view action) const;
    const std::vector<ActionBinding>* bindings(std::string_view action) const;
    std::vector<std::string> actions() const;

    // Held state, fed with every event by the tree.
    void update_held(const InputEvent& e);
    bool is_action_pressed(std::string_view action) const;
    void release_all();

    // The bindings the game uses (documented in the README).
    void load_defaults();

private:
    std::unordered_map<std::string, std::vector<ActionBinding>> actions_;
    std::unordered_map<std::string, bool> held_;
};

}  // namespace eng

/*
 * Maps action names to lists of bindings and serves two kinds of question. event_matches tests one
 * event against an action's bindings, while update_held records the latest press or release so
 * that is_action_pressed can be polled between events. Both use the same matching rule, and
 * clearing the bindings also drops the held state.
 */
#include "engine/input/input_map.h"

#include <SDL.h>

namespace eng {

InputMap& InputMap::get() {
    static InputMap map;
    return map;
}

// Indexing creates an empty list when the name is new: has_action then returns true though no
// event matches yet. Existing bindings stay.
void InputMap::add_action(const std::string& action) { actions_[action]; }

void InputMap::bind(const std::string& action, ActionBinding binding) { actions_[action].push_back(binding); }

void InputMap::clear() {
    actions_.clear();
    held_.clear();
}

bool InputMap::has_action(std::string_view action) const { return actions_.count(std::string(action)) > 0; }

// The pointer refers to the list inside the map, so it must not be used after clear.
const std::vector<ActionBinding>* InputMap::bindings(std::string_view action) const {
    auto it = actions_.find(std::string(action));
    return it == actions_.end() ? nullptr : &it->second;
}

std::vector<std::string> InputMap::actions() const {
    std::vector<std::string> out;
    for (auto& [name, _] : actions_) out.push_back(name);
    return out;
}

static bool binding_matches(const ActionBinding& b, const InputEvent& e) {
    switch (b.kind) {
        case ActionBinding::KEY:
            return e.type == InputType::KEY && e.keycode == b.code;
        case ActionBinding::MOUSE_BUTTON:
            return e.type == InputType::MOUSE_BUTTON && e.button == b.code;
        case ActionBinding::WHEEL_UP:
            return e.type == InputType::WHEEL && e.wheel.y > 0;
        case ActionBinding::WHEEL_DOWN:
            return e.type == InputType::WHEEL && e.wheel.y < 0;
        case ActionBinding::TOUCH:
            // Only the first finger counts, so a second finger cannot trigger or release the
            // action. The binding's code is not looked at.
            return e.type == InputType::TOUCH && e.finger == 0;
    }
    return false;
}

bool InputMap::event_matches(const InputEvent& e, std::string_view action) const {
    auto* list = bindings(action);
    if (!list) return false;
    for (auto& b : *list)
        if (binding_matches(b, e)) return true;
    return false;
}

void InputMap::update_held(const InputEvent& e) {
    // Wheel steps have no release that could end a hold, so they are left out, as are motion and
    // text.
    if (e.type != InputType::KEY && e.type != InputType::MOUSE_BUTTON && e.type != InputType::TOUCH) return;
    for (auto& [name, list] : actions_) {
        for (auto& b : list) {
            if (binding_matches(b, e)) {
                held_[name] = e.pressed;
                break;
            }
        }
    }
}

bool InputMap::is_action_pressed(std::string_view action) const {
    // Uses find, so polling an action that was never pressed adds no entry and reads as not held.
    auto it = held_.find(std::string(action));
    return it != held_.end() && it->second;
}

void InputMap::release_all() { held_.clear(); }

void InputMap::load_defaults() {
    // Starting empty keeps a second call from adding every binding twice; it also removes custom
    // bindings and held state.
    clear();
    auto key = [this](const char* action, SDL_Keycode k) { bind(action, {ActionBinding::KEY, int(k)}); };
    // The left mouse button and the first finger share one action, so code that tests "ui_touch"
    // handles both.
    bind("ui_touch", {ActionBinding::MOUSE_BUTTON, MOUSE_LEFT});
    bind("ui_touch", {ActionBinding::TOUCH, 0});
    key("ui_cancel", SDLK_ESCAPE);
    key("ui_accept", SDLK_RETURN);
    key("ui_accept", SDLK_KP_ENTER);
    key("ui_left", SDLK_LEFT);
    key("ui_right", SDLK_RIGHT);
    key("ui_up", SDLK_UP);
    key("ui_down", SDLK_DOWN);
    bind("wheel_zoom_in", {ActionBinding::WHEEL_UP, 0});
    bind("wheel_zoom_out", {ActionBinding::WHEEL_DOWN, 0});
    key("wheel_zoom_in", SDLK_EQUALS);
    key("wheel_zoom_in", SDLK_KP_PLUS);
    key("wheel_zoom_out", SDLK_MINUS);
    key("wheel_zoom_out", SDLK_KP_MINUS);
    key("inventory", SDLK_i);
    key("shop", SDLK_s);
    key("drag_mode", SDLK_d);
    key("camera", SDLK_c);
    key("menu", SDLK_m);
    key("tipsmenu", SDLK_t);
}

}  // namespace eng

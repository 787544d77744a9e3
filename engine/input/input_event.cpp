/*
 * Answers whether an event presses or releases a named action by combining the event's own flags
 * with the bindings in the global InputMap.
 */
#include "engine/input/input_event.h"

#include "engine/input/input_map.h"

namespace eng {

bool InputEvent::is_action(std::string_view action) const { return InputMap::get().event_matches(*this, action); }

bool InputEvent::is_action_pressed(std::string_view action) const {
    // A wheel step counts as a press whatever its pressed flag says, and never as a release.
    if (type == InputType::WHEEL) return is_action(action);
    return pressed && !echo && is_action(action);
}

bool InputEvent::is_action_released(std::string_view action) const {
    if (type == InputType::WHEEL) return false;
    return !pressed && is_action(action);
}

}  // namespace eng

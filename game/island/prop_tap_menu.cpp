/*
 * Wires three buttons to the tapped object. Flip works only while the menu is ACTIVE and leaves it
 * open; Remove must win take_press() first and then asks the menu to close, even if the object is
 * already gone.
 */
#include "game/island/prop_tap_menu.h"

#include "game/island/prop.h"

PropTapMenu::PropTapMenu() : FloatingButtonMenu("PropTapMenu") {
    add_button("Flip", FloatingMenuButton::FLIP, [this]() { _on_Flip_pressed(); });
    add_button("Remove", FloatingMenuButton::REMOVE, [this]() { _on_Remove_pressed(); });
    add_button("Confirm", FloatingMenuButton::CONFIRM, [this]() { _on_Confirm_pressed(); });
}

void PropTapMenu::_on_Flip_pressed() {
    if (state != ACTIVE) return;
    if (Prop* p = prop.get()) p->_on_PropFlip_pressed();
}

void PropTapMenu::_on_Remove_pressed() {
    if (!take_press()) return;
    if (Prop* p = prop.get()) p->_on_PropRemove_pressed();
    cancel_work_and_request_disable();
}

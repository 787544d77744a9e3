/*
 * Turns button presses into calls on the structure under the menu. Flip acts only while the menu
 * is ACTIVE and leaves it open; the removing, placing and cancelling buttons first claim the press
 * with take_press() and then close the menu. Answers to a question arrive after the menu has
 * closed, so they work on a handle to the structure and not on the menu.
 */
#include "game/island/construction_menu.h"

#include "engine/i18n/translation.h"
#include "game/interactables/structure.h"
#include "game/state/tutorial.h"
#include "game/ui/ui.h"

ConstructionMenu::ConstructionMenu(std::string name) : FloatingButtonMenu(std::move(name)) {}

// Null when the prop is gone or is no structure, so callers check the result each time.
Structure* ConstructionMenu::structure() const { return dynamic_cast<Structure*>(prop.get()); }

void ConstructionMenu::ask(Structure* s, const std::string& title_key, const std::string& text_key,
                           std::function<void(Structure*)> yes, std::function<void(Structure*)> no) {
    UI* ui = UI::get();
    if (!ui || !s) return;
    // The structure can be freed while the question is open. The handle then yields null and the
    // answer does nothing.
    eng::Handle<Structure> held(s);
    auto on = [held](std::function<void(Structure*)> fn) {
        // The same wrapper serves both answers and skips an empty function, which lets a caller
        // pass nullptr for an answer that needs no work.
        return UiCallback([held, fn = std::move(fn)]() {
            if (Structure* st = held.get(); st && fn) fn(st);
        });
    };
    ui->open_confirmation_menu(PopupIcon(s->resource), eng::tr(title_key),
                               text_key.empty() ? std::string() : eng::tr(text_key), on(std::move(yes)),
                               on(std::move(no)));
}

// --- over a standing building --------------------------------------------------------------------

ConstructionTapMenu::ConstructionTapMenu() : ConstructionMenu("ConstructionTapMenu") {
    add_button("Flip", FloatingMenuButton::FLIP, [this]() { _on_Flip_pressed(); });
    add_button("Remove", FloatingMenuButton::DEMOLISH, [this]() { _on_Remove_pressed(); });
    add_button("Confirm", FloatingMenuButton::CONFIRM, [this]() { _on_Confirm_pressed(); });
}

void ConstructionTapMenu::_on_Flip_pressed() {
    // Checks the state without claiming the press, so the building can be flipped again and again.
    if (state != ACTIVE) return;
    if (Structure* s = structure()) s->_on_ConstructionTapMenu_Flip_pressed();
}

void ConstructionTapMenu::_on_Remove_pressed() {
    if (!take_press()) return;
    if (Structure* s = structure()) {
        // A tutorial shop gets a notice in place of the question, so its demolition is never
        // offered.
        if (Tutorial::is_tutorial_shop(s->id)) {
            if (UI* ui = UI::get()) ui->open_long_notification(eng::tr("ERROR_DEMOLISH_SHOP"), "");
        } else {
            ask(s, "DEMOLISH_STRUCTURE_CONFIRM", "DEMOLISH_STRUCTURE_CONFIRM_DESCR",
                [](Structure* st) { st->_on_ConstructionTapMenu_Remove_pressed(); }, nullptr);
        }
    }
    // Closed at once, whatever the answer.
    cancel_work_and_request_disable();
}

// --- over a building just dropped ------------------------------------------------------------------

ConstructionMoveMenu::ConstructionMoveMenu() : ConstructionMenu("ConstructionMoveMenu") {
    add_button("Flip", FloatingMenuButton::FLIP, [this]() { _on_Flip_pressed(); });
    add_button("Confirm", FloatingMenuButton::CONFIRM, [this]() { _on_Confirm_placement_pressed(); });
    add_button("Cancel", FloatingMenuButton::CANCEL, [this]() { _on_Cancel_pressed(); });
}

// The structure is looked up when the work runs, not when it is set, so a prop that has gone by
// then is skipped.
void ConstructionMoveMenu::set_cancel_work() {
    cancel_work = [this]() {
        if (Structure* s = structure()) s->_on_ConstructionMoveMenu_Cancel_pressed();
    };
}

void ConstructionMoveMenu::_on_Flip_pressed() {
    if (state != ACTIVE) return;
    if (Structure* s = structure()) s->_on_ConstructionMoveMenu_Flip_pressed();
}

void ConstructionMoveMenu::_on_Confirm_placement_pressed() {
    if (!take_press()) return;
    if (Structure* s = structure()) {
        // A finite saved position marks a building that already had a place. A new one has none
        // and is confirmed without a question.
        if (s->saved_position.is_finite()) {
            // It stood somewhere before: moving it means building it again.
            // A save may have put it back while the question was open: then there is nothing to answer.
            ask(
                s, "CONFIRM_MOVE_STRUCTURE", "",
                [](Structure* st) {
                    if (st->move_in_progress) st->_on_ConstructionMoveMenu_Confirm_pressed();
                },
                [](Structure* st) {
                    if (st->move_in_progress) st->_on_ConstructionMoveMenu_Cancel_pressed();
                });
        } else {
            s->_on_ConstructionMoveMenu_Confirm_pressed();
        }
    }
    // Closes without running the cancel work, which would take back the placement just confirmed
    // or still being asked about.
    request_disable();
}

void ConstructionMoveMenu::_on_Cancel_pressed() {
    if (!take_press()) return;
    cancel_work_and_request_disable();
}

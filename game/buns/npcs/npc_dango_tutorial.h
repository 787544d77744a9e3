#pragma once
// The shopkeeper who waits on the island before the shop building exists: a tap opens the
// shop; a tapping hand points at it until the player owns (or has placed) both of the
// tutorial's items; it goes in a puff when the shop building is finished.

#include "engine/core/task.h"
#include "engine/scene/tween.h"
#include "game/buns/npcs/npc_area.h"

class BunPoof;

class NPC_DangoTutorial : public NPCArea {
public:
    NPC_DangoTutorial();

    eng::Tween* tween = nullptr;
    eng::Node2D* tutorial_hand_anchor = nullptr;  // "TutorialHandAnchor"
    BunPoof* poof = nullptr;
    eng::Signal<> open_shop_menu;

    // Frees its grid cells, closes the hand, shrinks into its puff and frees itself.
    eng::Task despawn();
    // The tutorial's ball and shop are each in the inventory or on the island.
    static bool tutorial_items_owned();
    bool hand_shown() const { return hand_shown_; }

protected:
    void _ready() override;

private:
    eng::Task set_up();
    void on_inventory_changed();
    void close_hand();
    bool ready_once_ = false;
    bool hand_shown_ = false;
    bool despawning_ = false;
};

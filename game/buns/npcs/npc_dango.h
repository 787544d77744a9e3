#pragma once
// The shop's shopkeeper bun, at the shop building's window: a tap asks the building to open
// the shop menu.

#include "game/buns/npcs/npc_area.h"

class NPC_Dango : public NPCArea {
public:
    NPC_Dango();
    eng::Signal<> toggle_shop_menu;
};

/*
 * Registers the shopkeeper's one signal and makes it the tap's action.
 */
#include "game/buns/npcs/npc_dango.h"

NPC_Dango::NPC_Dango() : NPCArea("NPC_Dango", "Dango") {
    register_signal("toggle_shop_menu", toggle_shop_menu);
    action_signal = "toggle_shop_menu";
}

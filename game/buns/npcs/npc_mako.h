#pragma once
// The hat seller, who comes to the island once twenty buns are friends: a tap opens the
// shop's hat page. Beside it a hat stand shows one hat of the shop's hat stock (the blue cap
// when the stock is empty), chosen once when it first arrives.

#include <memory>
#include <string>

#include "engine/core/task.h"
#include "engine/scene/tween.h"
#include "game/buns/npcs/npc_area.h"
#include "game/ui/popup_icon.h"

class Item_Resource;

class NPC_Mako : public NPCArea {
public:
    // The hat shown when the shop has no hats in stock.
    static constexpr const char* BLUE_CAP_SCENE = "Headwear/BlueCap";

    NPC_Mako();

    eng::Tween* tween = nullptr;
    eng::Node2D* hat_holder = nullptr;
    eng::Signal<> open_hats_menu;

    // The stock's hat on show; none while the blue cap is shown (or before the choice).
    const std::shared_ptr<Item_Resource>& hat_on_show() const { return hat_; }
    // The scene of the hat on show ("Headwear/BlueCap" for the blue cap); "" before the choice.
    const std::string& hat_scene() const { return hat_scene_; }
    eng::Task animate_appear();
    // The seller's happy face in its island look, for the notice of its arrival.
    static PopupIcon introduction_portrait();

    void _on_mouse_entered_work() override;
    void _on_mouse_exited_work() override;

protected:
    void _ready() override;

private:
    eng::Task set_up();
    std::shared_ptr<Item_Resource> hat_;
    std::string hat_scene_;
    bool ready_once_ = false;
};

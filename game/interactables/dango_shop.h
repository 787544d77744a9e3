#pragma once
// The shop building: its shopkeeper bun stands in the window and a tap on it opens the shop.
// The shopkeeper is hidden while the shop is being built and pops back when it stands; the
// first shop's completion also sends the tutorial shopkeeper away.

#include "engine/scene/tween.h"
#include "game/interactables/structure.h"

class NPC_Dango;

class Dango_Shop : public Structure {
public:
    static constexpr int SHOP_ID = 20;
    // None: its shopkeeper moves about the stall.
    std::optional<eng::Rect2> drawn_reach() const override { return std::nullopt; }

    explicit Dango_Shop(std::string name = "Dango Shop");

    NPC_Dango* dango = nullptr;
    eng::Tween* dango_tween = nullptr;
    eng::Signal<> open_shop_menu;
    // The shop's first completion has closed the shop tutorial (kept in the save entry).
    bool finished_shop_tutorial = false;

    void init_prop(std::shared_ptr<Item_Resource> res) override;
    eng::Task start_construction() override;
    eng::Task end_construction() override;
    eng::Task animate_appear() override;
    eng::Task animate_disappear() override;
    eng::Task animate_dango_appear();
    // Only when the shopkeeper is shown at full size.
    eng::Task animate_dango_disappear();
    void _on_NPC_Dango_toggle_shop_menu() { open_shop_menu.emit(); }
    void save(IslandSave& savefile, const eng::Value& dict_to_append) override;
    void load(const eng::Value& savedict) override;

protected:
    void _ready() override;

private:
    eng::Task set_up_shop();
    bool shop_ready_once_ = false;
};

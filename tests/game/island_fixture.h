#pragma once
// A started game on a fresh island (settings planted, so no first-start questions), with
// helpers to make and place catalogue objects and to send pointer events at world points.

#include <gtest/gtest.h>

#include "engine/input/input_event.h"
#include "engine/input/input_map.h"
#include "game/catalog/item_resource.h"
#include "game/interactables/item.h"
#include "game/interactables/structure.h"
#include "game/island/camera2d.h"
#include "game/island/canvas_preview.h"
#include "game/island/cursor.h"
#include "game/island/island.h"
#include "game/island/prop.h"
#include "game/island/tile_map.h"
#include "saving_fixture.h"
#include "support/game_harness.h"

namespace island_test {

inline std::shared_ptr<Item_Resource> first_of(const std::vector<std::shared_ptr<Item_Resource>>& list) {
    return list.empty() ? nullptr : list.front();
}

struct IslandGame {
    test_support::TempDir dir;
    std::unique_ptr<test_support::GameHarness> game;

    explicit IslandGame(bool start = true) {
        saving_test::plant_settings(dir.path());
        eng::InputMap::get().load_defaults();
        game = std::make_unique<test_support::GameHarness>(dir.path());
        if (start) {
            EXPECT_TRUE(game->run_start());
            EXPECT_TRUE(game->run_until([this] { return island().is_load_stage_finished(Island::INITIALIZED); }));
        }
    }
    Globals& g() { return game->g(); }
    Island& island() { return *game->world().island; }
    Camera2d& camera() { return *game->world().camera; }
    eng::SceneTree& tree() { return game->tree(); }

    // A new object of a record, on the island near `pos` (snapped); fails the test if no cell fits.
    template <class T = Prop>
    T* place(const std::shared_ptr<Item_Resource>& record, eng::Vec2 pos) {
        Prop* p = island().make_object(record);
        EXPECT_TRUE(island().add_item_to_island(p, pos)) << record->name;
        return dynamic_cast<T*>(p);
    }
    Item* place_item(eng::Vec2 pos, int index = 0) { return place<Item>(g().ItemResourceList.at(size_t(index)), pos); }
    // A new item among the island's objects at `at`, claiming no cells.
    Prop* loose(eng::Vec2 at = {}, int index = 0) {
        Prop* p = island().make_object(g().ItemResourceList.at(size_t(index)));
        island().interactables_node->add_child(p);
        p->set_global_position(at);
        return p;
    }

    eng::Vec2 screen_of(eng::Vec2 world) { return tree().canvas_transform().xform(world); }
    void send(eng::InputType type, eng::Vec2 world, bool pressed = false, eng::Vec2 relative = {}) {
        eng::InputEvent e;
        e.type = type;
        e.button = eng::MOUSE_LEFT;
        e.pressed = pressed;
        e.position = screen_of(world);
        e.relative = relative;
        if (type == eng::InputType::MOUSE_MOTION && eng::InputMap::get().is_action_pressed("ui_touch")) e.buttons_held = 1;
        tree().dispatch_input(e);
    }
    void press(eng::Vec2 world) {
        send(eng::InputType::MOUSE_MOTION, world);
        send(eng::InputType::MOUSE_BUTTON, world, true);
    }
    void release(eng::Vec2 world) { send(eng::InputType::MOUSE_BUTTON, world, false); }
    void seconds(double s) {
        int n = int(s * 60 + 0.5);
        for (int i = 0; i < n; ++i) game->frame();
    }
};

}  // namespace island_test

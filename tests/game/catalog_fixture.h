#pragma once
// A Globals with the shipped catalogue loaded, a hand-set clock and a scripted random
// source, outside any tree. Records added by a test go straight into the public lists.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/item_resource.h"
#include "game/game_world.h"
#include "game/state/globals.h"
#include "support/game_harness.h"

namespace catalog_test {

class CatalogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_stdout(false);
        eng::set_main_thread();
        test_support::load_game_translations();
        GameServices s;
        s.clock = &clock;
        s.rng = &rng;
        s.user_dir = dir.path();
        s.data_dir = find_data_dir();
        globals = std::make_unique<Globals>(s);
        globals->load_catalogue();
    }
    void TearDown() override {
        globals.reset();
        eng::clear_deferred();
        eng::log_set_stdout(true);
    }

    // A plain record put into the items list.
    std::shared_ptr<Item_Resource> add_item(int id, int price, CarrotType pt) {
        auto r = std::make_shared<Item_Resource>();
        r->id = id;
        r->name = "Test " + std::to_string(id);
        r->price = price;
        r->price_type = pt;
        r->type = Item_Resource::ITEM;
        globals->ItemResourceList.push_back(r);
        return r;
    }

    test_support::TempDir dir;
    eng::ManualClock clock{0};
    eng::ScriptedRng rng;
    std::unique_ptr<Globals> globals;
};

}  // namespace catalog_test

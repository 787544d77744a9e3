#pragma once
// A player's whole state for the saving tests: every record set to a round's values at once
// (set whole, never added to, so any start can take any round), and every record as a start
// read it, by name, to compare folders record by record.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/deferred.h"
#include "engine/platform/clock.h"
#include "game/catalog/bun_data.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/bun_save.h"
#include "game/island/island.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/state/news.h"
#include "game/state/photo_album_resource.h"
#include "game/state/post_tutorial.h"
#include "game/state/run_game_save.h"
#include "game/state/shop_stock.h"
#include "game/state/wallet.h"

namespace saving_test {

inline std::string album_signature(const PhotoAlbum_Resource& album) {
    std::string out;
    for (const auto& p : album.photos) {
        out += "[";
        if (p)
            for (int b : p->identified_buns) out += std::to_string(b) + ",";
        out += "]";
    }
    return out;
}

// Every record by name: record files as their text, the inventory as its slots with their
// stacks, albums as who is in which photo.
inline std::map<std::string, std::string> records(Globals& g) {
    std::map<std::string, std::string> m;
    m["wallet"] = eng::record_to_text(*g.wallet);
    m["island"] = eng::record_to_text(*g.island_save);
    m["shop stock"] = eng::record_to_text(*g.shop_stock);
    m["settings"] = eng::record_to_text(*g.settings());
    m["achievements"] = eng::record_to_text(*g.achievements);
    m["run game"] = eng::record_to_text(*g.rungame_save);
    m["news"] = eng::record_to_text(*g.news_save);
    m["post tutorial"] = g.post_tutorial() ? eng::record_to_text(*g.post_tutorial()) : "none";
    m["timestamp"] = g.save_timestamp ? std::to_string(*g.save_timestamp) : "none";
    std::string inv;
    for (const auto& list : Inventory_Resource::slot_lists())
        for (const auto& r : (*g.inventory).*list.slots)
            inv += r ? std::to_string(r->id) + "x" + std::to_string(r->quantity) + " " : "- ";
    m["inventory"] = inv;
    m["album"] = album_signature(*g.photo_album);
    for (const auto& bun : g.BunData->bun_resource_list) {
        BunSave b;
        bun->save(b);
        m["bun " + bun->name] = eng::record_to_text(b);
        m["album of " + bun->name] = album_signature(*bun->photo_album());
    }
    return m;
}

// Round n in every record. `round` is read by the island's filler at each save.
inline void set_round(Globals& g, Island& island, eng::ManualClock& clock, int& round, int n) {
    round = n;
    g.set_island(&island);
    island.set_load_stage(Island::SAVE_LOADED);
    auto first_item = g.ItemResourceList.at(0)->id;
    g.island_save_filler = [&round, first_item](IslandSave& save) {
        save.save_interactable(eng::Value{{"global_position", IslandSave::vec2(double(round), 2)},
                                          {"saved_position", IslandSave::vec2(INFINITY, INFINITY)},
                                          {"resource", first_item},
                                          {"flipped", round % 2 == 0}});
        save.save_island(eng::Value{{"next_bun_spawn_time", double(round)}});
    };
    g.wallet->set_gold_carrots(n);
    g.wallet->set_carrots(1000 + n);
    while (!g.wallet->is_tip_jar_empty()) g.wallet->remove_tip(g.wallet->get_tips().front());
    g.wallet->add_tip(1, 39, Wallet::CarrotType::CARROT, n);
    auto a = g.ItemResourceList.at(0), b = g.ItemResourceList.at(1), p = g.PlantResourceList.at(0);
    auto& inv = *g.inventory;
    for (const auto& list : Inventory_Resource::slot_lists())
        for (auto& r : inv.*list.slots) r.reset();
    inv.items[0] = n % 2 ? a : b;
    inv.items[1] = n % 2 ? b : a;
    a->quantity = n;
    b->quantity = n + 100;
    if (n % 2) {
        inv.plants[0] = p;
        p->quantity = n + 200;
    }
    g.achievements->stampcard.at(0).reward_amt = n;
    g.settings()->set_camera_speed(double(n));
    g.settings()->set_bgm_volume(0.5);
    g.shop_stock->last_stock_rotation = n;
    g.rungame_save->high_score = n;
    g.news_save->last_read_news = n;
    if (g.post_tutorial()) {
        g.post_tutorial()->popups = PostTutorial::default_popups();
        g.post_tutorial()->popups.erase(n % 2 ? "pet" : "bun_photo");
    }
    for (const auto& bun : g.BunData->bun_resource_list) {
        bun->visits = n;
        auto photo = std::make_shared<Photo_Resource>();
        photo->identified_buns = {n, bun->id};
        bun->photo_album()->photos[0] = photo;
    }
    auto photo = std::make_shared<Photo_Resource>();
    photo->identified_buns = {n};
    g.photo_album->photos[std::size_t(n % 3)] = photo;
    g.photo_album->photos[std::size_t((n + 1) % 3)] = nullptr;
    clock.set_local(2026, 5, 1, 10, 0, n);
    // The setters' own save requests: the tests save by themselves.
    eng::clear_deferred();
}

// What quitting writes, and every bun's album, the hints, the run-game and news records.
inline void full_save(Globals& g) {
    eng::Task t = g.save_game();
    g.save_bun_photos();
    g.save_post_tutorial();
    g.save_rungame();
    g.save_news();
    eng::clear_deferred();
}

}  // namespace saving_test

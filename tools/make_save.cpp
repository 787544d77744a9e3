// Writes a save folder with placed items, structures and plants at free cells of the island,
// and buns seated at free seats of them, for tests, screenshots and the benchmark. It starts the game itself, headless and without
// drawing, places catalogue objects through the island's own grid and writes the records with
// the game's own saves, so the folder is always one the game accepts.
//   make_save --out DIR [--items N] [--structures N] [--plants N] [--place ID:X:Y]... [--buns N] [--hats N]
//             [--gold N] [--seed S] [--give IDS] [--data DIR]
// Start the game on it with: pome_lune --user-dir DIR
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "engine/io/files.h"
#include "engine/io/record.h"
#include "engine/platform/clock.h"
#include "engine/platform/os.h"
#include "engine/platform/rng.h"
#include "engine/scene/scene_tree.h"
#include "game/catalog/item_resource.h"
#include "game/game_world.h"
#include "game/buns/bun.h"
#include "game/catalog/bun_resource.h"
#include "game/interactables/interaction_point.h"
#include "game/interactables/structure.h"
#include "game/island/headwear.h"
#include "game/state/wallet.h"
#include "game/island/island_buns.h"
#include "game/interactables/ocean_interactable.h"
#include "game/island/island_shores.h"
#include "game/island/island.h"
#include "game/island/prop.h"
#include "game/island/tile_map.h"
#include "game/state/inert_analytics.h"
#include "game/state/loading_screen.h"
#include "game/state/inventory_resource.h"
#include "game/state/settings.h"

namespace {

struct Options {
    std::string out;
    int items = 120;
    int structures = 10;
    int plants = 30;
    int buns = 0;
    int hats = 0;
    int gold = 0;
    // Objects at chosen places (item id, x, y), placed first; no bun sits on them.
    struct Placed {
        int id;
        float x, y;
    };
    std::vector<Placed> place;
    std::uint64_t seed = 7;
    std::string data_dir;
    std::vector<int> give;
};

const char* USAGE =
    "Usage: make_save --out DIR [options]\n"
    "  --out DIR         the user folder to write (its SaveData/ is replaced)\n"
    "  --items N         placed items (default 120)\n"
    "  --structures N    placed, finished structures (default 10)\n"
    "  --plants N        placed plants (default 30)\n"
    "  --buns N          buns seated at free seats, in their poses (default 0); the next pass\n"
    "                    is due 30 minutes after 2026-05-01 10:00, the saved clock; every bun\n"
    "                    counts as met\n"
    "  --hats N          of the seated buns, N that may wear hats wear one (default 0)\n"
    "  --gold N          gold carrots in the wallet (default 0)\n"
    "  --place ID:X:Y    also the record ID snapped at the world point (X, Y), placed first, with\n"
    "                    no bun on it;"
    " repeatable\n"
    "  --seed S          random seed: which records and where (default 7)\n"
    "  --give IDS        catalogue ids put into the inventory, comma-separated (e.g. 41,41,84)\n"
    "  --data DIR        the game's data folder (default: the one the build was made from)\n"
    "Start the game on it with: pome_lune --user-dir DIR\n";

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h" || i + 1 >= argc) return false;
        std::string v = argv[++i];
        char* end = nullptr;
        long n = std::strtol(v.c_str(), &end, 10);
        bool number = end && *end == 0 && n >= 0;
        if (a == "--out") o->out = v;
        else if (a == "--give") {
            std::size_t at = 0;
            while (at <= v.size()) {
                std::size_t comma = v.find(',', at);
                std::string part = v.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
                char* e = nullptr;
                long id = std::strtol(part.c_str(), &e, 10);
                if (part.empty() || !e || *e != 0 || id < 0) return false;
                o->give.push_back(int(id));
                if (comma == std::string::npos) break;
                at = comma + 1;
            }
        }
        else if (a == "--data") o->data_dir = v;
        else if (a == "--place") {
            Options::Placed pl{};
            if (std::sscanf(v.c_str(), "%d:%f:%f", &pl.id, &pl.x, &pl.y) != 3) return false;
            o->place.push_back(pl);
        }
        else if (!number) return false;
        else if (a == "--items") o->items = int(n);
        else if (a == "--structures") o->structures = int(n);
        else if (a == "--plants") o->plants = int(n);
        else if (a == "--buns") o->buns = int(n);
        else if (a == "--hats") o->hats = int(n);
        else if (a == "--gold") o->gold = int(n);
        else if (a == "--seed") o->seed = std::uint64_t(n);
        else return false;
    }
    return !o->out.empty();
}

// Steps the tree until `done` holds; false after `seconds` of wall time.
bool run_until(eng::SceneTree& tree, eng::ManualClock& clock, const std::function<bool()>& done, double seconds) {
    auto start = std::chrono::steady_clock::now();
    while (!done()) {
        clock.advance(1.0 / 60);
        tree.iterate(1.0 / 60);
        std::this_thread::yield();
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) return false;
    }
    return true;
}

// Seats `count` buns that may come (their own rules hold) at free seats of the placed objects,
// through the island's bun loader: each in the pose its seat draws, none counting a visit.
int seat_buns(eng::SceneTree& tree, eng::ManualClock& clock, Globals& g, Island& island, int count, eng::Rng& rng,
              const std::set<const eng::Node*>& keep_free) {
    std::vector<Interaction_Point*> free;
    for (eng::Node* n : island.get_interactables()) {
        if (keep_free.count(n)) continue;
        auto* i = dynamic_cast<Interactable*>(n);
        auto* s = dynamic_cast<Structure*>(n);
        if (!i || (s && !s->is_structure_ready())) continue;
        for (Interaction_Point* ip : i->get_interaction_points())
            if (!ip->is_occupied()) free.push_back(ip);
    }
    std::vector<std::shared_ptr<Bun_Resource>> buns = SpawnRules::free_buns(g.get_bun_resource_list(), {}, false);
    SpawnRules::shuffle(buns, rng);
    SpawnRules::shuffle(free, rng);
    IslandBuns& visits = island.bun_visits();
    int started = 0;
    for (std::size_t k = 0; k < buns.size() && k < free.size() && started < count; ++k) {
        BunLoader::Request r(buns[k]);
        r.ip = free[k];
        r.savedict = std::make_shared<eng::Value>(eng::Value::object());
        free[k]->link_bun(buns[k]);
        visits.loader().start_load_bun_thread(r);
        ++started;
    }
    run_until(tree, clock, [&] {
        if (visits.loader().busy() || island.spawn_in_progress()) return false;
        for (Bun* b : island.get_buns_on_island())
            if (!b->in_world) return false;
        return true;
    }, 60);
    return int(island.get_buns_on_island().size());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fputs(USAGE, stdout);
        return argc > 1 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    if (o.out.back() != '/') o.out += '/';
    eng::log_set_stdout(false);
    std::string data_dir = o.data_dir.empty() ? find_data_dir() : o.data_dir + "/";
    std::string err;
    load_translations(data_dir, &err);
    // A folder that starts as a player's second start: settings of this version, no questions.
    Globals::remove_recursive(o.out + "SaveData");
    eng::make_dirs(o.out + "SaveData");
    Settings settings;
    settings.version_string = Globals::version_string;
    settings.build_string = Globals::build_string;
    if (!eng::write_file_atomic(o.out + "SaveData/Settings.res", eng::record_to_text(settings), &err)) {
        std::fprintf(stderr, "make_save: cannot write %s: %s\n", o.out.c_str(), err.c_str());
        return 1;
    }

    eng::ManualClock clock(0);
    clock.set_local(2026, 5, 1, 10, 0, 0);
    eng::Rng rng(o.seed);
    InertAnalytics analytics;
    eng::InputMap::get().load_defaults();
    int code = 0;
    {
        eng::SceneTree tree;
        GameServices s;
        s.clock = &clock;
        s.rng = &rng;
        s.user_dir = o.out;
        s.data_dir = data_dir;
        s.analytics = &analytics;
        GameWorld world;
        world.build(tree, s, "en_GB");
        Globals& g = *world.globals;
        Island& island = *world.island;
        if (!run_until(tree, clock, [&] {
                return world.loading_screen->finished() && g.is_load_stage_finished(Globals::DONE) &&
                       !g.tutorial_mode() && island.is_load_stage_finished(Island::INITIALIZED) &&
                       island.shores->locks_settled();
            }, 60)) {
            std::fprintf(stderr, "make_save: the game did not finish starting\n");
            return 1;
        }
        // The start draws as many numbers as its frames and threads happen to need; the
        // island is drawn from a fresh sequence, so one seed always makes the same island.
        rng.set_seed(o.seed);
        // Remove what a start may have put there, so the folder holds exactly what was asked.
        for (eng::Node2D* group : {island.interactables_node, island.plants_node})
            while (group->child_count() > 0) {
                auto* p = dynamic_cast<Prop*>(group->child(0));
                if (p) island.tiles->remove_from_tilemap(p);
                eng::Node::free_now(group->child(0));
            }
        auto pick = [&](const std::vector<Globals::ItemPtr>& list, bool skip_tutorial_shop) -> Globals::ItemPtr {
            for (int tries = 0; tries < 50; ++tries) {
                auto r = list[size_t(rng.randi_range(0, std::int64_t(list.size()) - 1))];
                if (skip_tutorial_shop && r->id == 20) continue;
                // Without an ocean, what only floats has nowhere to go.
                if (r->id == Ocean_Interactable::MOON_JELLYFISH_ID) continue;
                return r;
            }
            return list.front();
        };
        struct Want {
            const char* kind;
            const std::vector<Globals::ItemPtr>* list;
            int count;
        } wants[] = {{"structure", &g.StructureResourceList, o.structures},
                     {"item", &g.ItemResourceList, o.items},
                     {"plant", &g.PlantResourceList, o.plants}};
        int placed = 0, failed = 0;
        int per_kind[3] = {0, 0, 0};
        int kind_index = 0;
        const double now = double(clock.unix_time());
        // The chosen places first, so the random objects find room around them.
        std::set<const eng::Node*> chosen;
        for (const Options::Placed& pl : o.place) {
            Globals::ItemPtr record = g.get_item_resource(pl.id);
            Prop* p = record ? island.make_object(record) : nullptr;
            if (!p || !island.add_item_to_island(p, {pl.x, pl.y})) {
                std::fprintf(stderr, "make_save: %d found no place at (%g, %g)\n", pl.id, double(pl.x), double(pl.y));
                if (p) eng::Node::free_now(p);
                code = 3;
                continue;
            }
            if (auto* st = dynamic_cast<Structure*>(p)) {
                st->creation_time = now - 86400;
                st->saved_position = st->global_position();
                st->saved_orientation = st->scale().x;
            }
            ++per_kind[p->is_structure() ? 0 : p->is_plant() ? 2 : 1];
            chosen.insert(p);
        }
        for (const Want& w : wants) {
            if (w.list->empty() && w.count > 0) {
                std::fprintf(stderr, "make_save: the catalogue has no %s records\n", w.kind);
                return 1;
            }
            for (int i = 0; i < w.count; ++i) {
                Prop* p = island.make_object(pick(*w.list, true));
                (p->is_plant() ? island.plants_node : island.interactables_node)->add_child(p);
                if (rng.randi_range(0, 1) == 1) p->set_scale({-1, 1});
                if (auto* st = dynamic_cast<Structure*>(p)) st->creation_time = now - 86400;
                if (!island.tiles->drag_and_snap_random(p, island.island_origin, island.max_x, island.max_y, 200)) {
                    ++failed;
                    eng::Node::free_now(p);
                    continue;
                }
                p->saved_position = p->global_position();
                p->saved_orientation = p->scale().x;
                ++placed;
                ++per_kind[kind_index];
            }
            ++kind_index;
        }
        if (failed > 0) {
            std::fprintf(stderr, "make_save: %d objects found no free cell (the island holds %d)\n", failed, placed);
            code = 3;
        }
        int seated = 0;
        if (o.buns > 0) {
            seated = seat_buns(tree, clock, g, island, o.buns, rng, chosen);
            if (seated < o.buns) {
                std::fprintf(stderr, "make_save: %d of %d buns found a seat\n", seated, o.buns);
                code = 3;
            }
        }
        // The next pass is due half an hour after the saved clock, so a start at that clock
        // finds the buns where they were seated.
        island.next_bun_spawn_time = now + 1800;
        if (!g.save_island()) {
            std::fprintf(stderr, "make_save: the island save was not written\n");
            return 1;
        }
        // Every bun has been met: a start on the folder greets nobody (the welcome would move
        // the camera).
        for (auto& b : g.get_bun_resource_list()) b->seen = true;
        // Hats go into the records: the buns wear them from the next start on.
        int hatted = 0;
        for (Bun* b : island.get_buns_on_island()) {
            if (hatted >= o.hats || g.HeadwearResourceList.empty()) break;
            if (!b->resource() || !Headwear::can_wear(b->id) || b->has_headwear()) continue;
            const auto& hat = g.HeadwearResourceList[std::size_t(rng.randi_range(0, std::int64_t(g.HeadwearResourceList.size()) - 1))];
            b->resource()->add_headwear(hat->id);
            ++hatted;
        }
        if (o.gold > 0 && g.wallet) {
            g.wallet->add_carrots(o.gold, CarrotType::GOLD_CARROT);
            g.save_wallet();
        }
        g.finish_pending_saves();
        g.save_bun_data();
        for (int id : o.give) {
            Globals::ItemPtr record = g.get_item_resource(id);
            if (!record || !g.inventory || !g.inventory->insert_item(record)) {
                std::fprintf(stderr, "make_save: cannot put %d into the inventory\n", id);
                return 1;
            }
        }
        if (!o.give.empty() && !g.save_inventory()) {
            std::fprintf(stderr, "make_save: the inventory was not written\n");
            return 1;
        }
        g.save_timestamp_now();
        std::printf("make_save: %s: %d structures, %d items, %d plants placed, %d buns seated\n", o.out.c_str(),
                    per_kind[0], per_kind[1], per_kind[2], seated);
    }
    return code;
}

/*
 * Assembles the game's global nodes in a scene tree and gives scripts named conditions and actions
 * to drive it. build creates the nodes in a fixed order and keeps a pointer to each in the struct,
 * with the island last or left to a later add_island call. The script lambdas reach the island
 * through the address of its member, so they see it whenever it arrives. A failing action writes
 * its reason to *error and returns false.
 */
#include "game/game_world.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/input/input_map.h"
#include "engine/io/record.h"
#include "game/buns/bun.h"
#include "game/buns/friendship.h"
#include "game/interactables/interactable.h"
#include "game/interactables/interaction_point.h"
#include "game/island/camera2d.h"
#include "game/island/cursor.h"
#include "game/island/island.h"
#include "game/island/island_buns.h"
#include "game/sound/sound_bank.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/loading_screen.h"
#include "game/state/time.h"
#include "game/state/tutorial.h"
#include "game/ui/saved_games_list.h"
#include "game/ui/screen.h"
#include "game/ui/ui.h"

#ifndef POME_DATA_DIR
// Used when the build defines no folder; being relative, it resolves against the working
// directory.
#define POME_DATA_DIR "data"
#endif

std::string find_data_dir() {
    // A variable that is set but empty counts as unset. The slash is added because callers append
    // names directly: "assets" becomes "assets/", and load_translations then reads
    // "assets/translations".
    if (const char* env = std::getenv("POME_DATA_DIR"); env && *env) return std::string(env) + "/";
    return std::string(POME_DATA_DIR) + "/";
}

bool load_translations(const std::string& data_dir, std::string* error) {
    namespace fs = std::filesystem;
    // With an error code the iterator does not throw on a missing folder; the loop runs zero times
    // and the empty check below reports it.
    std::error_code ec;
    std::vector<std::string> files;
    for (auto& e : fs::directory_iterator(data_dir + "translations", ec))
        if (e.path().extension() == ".csv") files.push_back(e.path().string());
    // Directory order is unspecified, so sorting makes the tables load in the same order on every
    // machine.
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        if (error) *error = data_dir + "translations: no translation tables";
        return false;
    }
    // One table that loads is enough for success. Messages from the others still reach *error, so
    // a true result can come with problems to report.
    bool any = false;
    std::string problems;
    for (auto& f : files) {
        std::string err;
        if (eng::Translations::get().load_csv(f, &err)) any = true;
        problems += err;
    }
    if (error) *error = problems;
    return any;
}

void GameWorld::build(eng::SceneTree& tree, GameServices services, const std::string& device_locale,
                      bool with_island) {
    // The screen service sets up the canvas before any scene is laid out on it.
    screen = new Screen();
    tree.root()->add_child(screen);
    // The sounds render on their own worker while the loading screen shows.
    sound_bank = new SoundBank(services.data_dir);
    sound_bank->load();
    tree.root()->add_child(sound_bank);
    // Taken out before services is moved into Globals below; the same goes for the games service.
    // Time needs it non-null, as it is dereferenced.
    eng::Clock* clock = services.clock;
    // The desktop's games service shows its saved games in this tree.
    if (auto* local = dynamic_cast<eng::LocalGamesService*>(services.games_service)) SavedGamesList::attach(tree, *local);
    globals = new Globals(std::move(services));
    tree.root()->add_child(globals);
    time = new Time(*clock);
    tree.root()->add_child(time);
    ui = new UI();
    tree.root()->add_child(ui);
    loading_screen = new LoadingScreen(device_locale);
    tree.root()->add_child(loading_screen);
    tutorial = new Tutorial();
    tree.root()->add_child(tutorial);
    // The world camera and the hand cursor exist before any scene.
    if (!eng::InputMap::get().has_action("ui_touch")) eng::InputMap::get().load_defaults();
    camera = new Camera2d();
    tree.root()->add_child(camera);
    cursor = new Cursor();
    tree.root()->add_child(cursor);
    if (with_island) add_island(tree);
}

// Until this runs the island pointer is null, which the script lambdas test before using it.
void GameWorld::add_island(eng::SceneTree& tree) {
    island = new Island();
    tree.root()->add_child(island);
}

// Call after build: the loading screen's pointer is copied here, and a null one would be
// dereferenced when a condition is asked.
void GameWorld::register_conditions(eng::ScriptConditions& c) const {
    LoadingScreen* ls = loading_screen;
    c["load_finished"] = [ls]() { return ls->finished(); };
    c["loading_done"] = [ls]() { return ls->load_finished; };
    // A page counts only once its animation has ended, so the condition stays false while the page
    // is still moving in.
    c["age_gate"] = [ls]() { return ls->current_page() == "age_gate" && !ls->animating(); };
    c["consent"] = [ls]() { return ls->current_page() == "consent" && !ls->animating(); };
    c["are_you_sure"] = [ls]() { return ls->current_page() == "are_you_sure" && !ls->animating(); };
    c["saved_games"] = []() { return SavedGamesList::current() != nullptr; };
    // No spawn pass running and no bun still loading on its thread: a script's frame count
    // alone cannot know when the threads are done.
    Island* const* isl = &island;
    // Captures the member's address, not its value, so an island added later is seen. The
    // GameWorld must therefore stay in place for as long as the conditions are used.
    c["buns_settled"] = [isl]() {
        Island* i = *isl;
        return i && i->is_load_stage_finished(Island::INITIALIZED) && i->bun_visits().settled();
    };
    if (ui) ui->register_conditions(c);
}

void GameWorld::register_actions(eng::ScriptActions& a) const {
    Island* const* isl = &island;
    a["place"] = [isl](const std::vector<std::string>& args, std::string* error) {
        char* end = nullptr;
        // Accepts a text only if strtod consumed all of it: "12" passes, "12a" stops at the a and
        // fails, and an empty text is refused separately.
        auto number = [&](const std::string& t, double* out) {
            *out = std::strtod(t.c_str(), &end);
            return end && *end == 0 && !t.empty();
        };
        double id = 0, x = 0, y = 0;
        if (args.size() != 3 || !number(args[0], &id) || !number(args[1], &x) || !number(args[2], &y)) {
            *error = "place needs ITEM_ID X Y";
            return false;
        }
        if (!*isl || !(*isl)->place_from_inventory(int(id), {float(x), float(y)})) {
            *error = "could not place " + args[0] + " from the inventory";
            return false;
        }
        return true;
    };
    // Friendship points for buns, each counted as a pet would count them (petting comes with
    // the buns' games): the twentieth friend brings the hat seller.
    a["friendship"] = [](const std::vector<std::string>& args, std::string* error) {
        auto integer = [](const std::string& t, int* out) {
            char* end = nullptr;
            long v = std::strtol(t.c_str(), &end, 10);
            *out = int(v);
            return !t.empty() && end && *end == 0;
        };
        int points = 0;
        Globals* g = Globals::get();
        if (args.size() < 2 || !integer(args[0], &points)) {
            *error = "friendship needs POINTS BUN_ID...";
            return false;
        }
        if (!g || !g->is_load_stage_finished(Globals::BUN_DATA)) {
            *error = "friendship: the bun records are not loaded";
            return false;
        }
        // Buns are handled in order and points are added at once. With "5 27 x", bun 27 gains 5
        // points before x fails the action.
        for (std::size_t i = 1; i < args.size(); ++i) {
            int id = 0;
            if (!integer(args[i], &id) || !friendship::add_points(*g, id, points)) {
                *error = "friendship: no bun " + args[i];
                return false;
            }
        }
        return true;
    };
    // The item-received popup for an owned item (by default the first of the items list: on a
    // first start, the one just bought), before the game's own givers open it.
    a["item_received"] = [](const std::vector<std::string>& args, std::string* error) {
        Globals* g = Globals::get();
        UI* ui = UI::get();
        if (!g || !ui || !g->inventory) {
            *error = "no inventory";
            return false;
        }
        std::optional<int> id;
        // parse_int yields no value for a text that is not a number, which the next check turns
        // into the usage error.
        if (args.size() == 1) id = eng::parse_int(args[0]);
        else if (args.empty() && !g->inventory->items.empty() && g->inventory->items[0]) id = g->inventory->items[0]->id;
        if (args.size() > 1 || (args.size() == 1 && !id)) {
            *error = "item_received takes [ITEM_ID]";
            return false;
        }
        if (!id || !g->inventory->has_item(*id)) {
            *error = (args.empty() ? std::string("the items list is empty") : "item " + args[0] + " is not in the inventory");
            return false;
        }
        // Half the visible size is the middle of the view; without a tree the popup gets a default
        // vector instead.
        ui->animate_item_get(*id, ui->tree() ? ui->tree()->visible_size() * 0.5f : eng::Vec2{});
        return true;
    };
    // How many buns sit on placed objects of an item id; no bun there fails the run.
    a["seated"] = [isl](const std::vector<std::string>& args, std::string* error) {
        auto id = args.size() == 1 ? eng::parse_int(args[0]) : std::nullopt;
        if (!id) {
            *error = "seated needs ITEM_ID";
            return false;
        }
        if (!*isl) {
            *error = "no island";
            return false;
        }
        int n = 0;
        for (Bun* b : (*isl)->get_buns_on_island()) {
            Interaction_Point* ip = b->interaction_point.get();
            // The link must hold both ways: the bun refers to the point and the point names that
            // same bun. A bun whose point names another bun, or none, is not counted.
            if (ip && ip->get_bun() == b && ip->parent_interactable && ip->parent_interactable->id == *id) ++n;
        }
        // Logged before the zero test, so a failing run shows its count too.
        eng::log_info("Script: buns seated on item " + args[0] + ": " + std::to_string(n));
        if (n == 0) {
            *error = "no bun sits on item " + args[0];
            return false;
        }
        return true;
    };
}

#pragma once
// Builds the game in a tree: the global services first (Globals, UI, LoadingScreen), then the
// main scene (the island). Used by the program and by tests, which inject the services.

#include <memory>
#include <string>

#include "engine/app/script.h"
#include "engine/scene/scene_tree.h"
#include "game/state/globals.h"

class UI;
class LoadingScreen;
class Island;
class Tutorial;
class Screen;
class Time;
class SoundBank;
class Camera2d;
class Cursor;

// Where the game's data folder is: $POME_DATA_DIR, else the folder the build was made from.
std::string find_data_dir();
// Loads the translation tables of data/translations/. Problems go to *error; false when
// nothing could be loaded.
bool load_translations(const std::string& data_dir, std::string* error);

struct GameWorld {
    Globals* globals = nullptr;
    UI* ui = nullptr;
    LoadingScreen* loading_screen = nullptr;
    Island* island = nullptr;
    Tutorial* tutorial = nullptr;
    Screen* screen = nullptr;
    Time* time = nullptr;
    SoundBank* sound_bank = nullptr;
    Camera2d* camera = nullptr;
    Cursor* cursor = nullptr;

    // `add_island` off lets a test register the island later (the chain waits for it).
    void build(eng::SceneTree& tree, GameServices services, const std::string& device_locale, bool add_island = true);
    void add_island(eng::SceneTree& tree);
    // Conditions for scripts: "load_finished" (the fade-out ended), "loading_done" (the fade-out
    // starts: loading is done and the island takes input), "age_gate", "consent", "are_you_sure",
    // "saved_games", "buns_settled" (no arrival pass or bun load running), and the UI root's
    // ("ui_idle", "menu_shown", "quit_confirmation", "save_failed").
    void register_conditions(eng::ScriptConditions& conditions) const;
    // Actions for scripts: "place ITEM_ID X Y" puts one owned object from the inventory at
    // the world point, as the inventory's drag-out does (a structure is then built there).
    void register_actions(eng::ScriptActions& actions) const;
};

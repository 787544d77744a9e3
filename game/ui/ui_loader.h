#pragma once
// Loads the menu scenes in two stages on worker threads during start-up, so openers can wait
// for exactly the menu they need. Workers only prepare data; menus are made on the main thread.
// Each menu registers its factory under its stage; a stage without one still advances.

#include <map>
#include <mutex>

#include "game/state/loadable.h"
#include "game/ui/menu_scene.h"

class UI_Loader : public Loadable {
public:
    enum LoadingStage : int {
        START = 0,
        SHOP_MENU = 1,
        TIPS_MENU = 2,
        INVENTORY_MENU = 3,
        BUNBOOK_MENU = 4,
        PHOTO_ALBUM = 5,
        SETTINGS_MENU = 6,
        ACHIEVEMENTS_MENU = 7,
        GAME_MENU = 8,
        HEART_BUBBLE = 9,
        DONE = 10,
    };

    UI_Loader() : Loadable("UI_Loader") {}
    std::string loader_name() const override { return "UI_Loader"; }
    void load_first_stage(LoadingScreen* caller) override;
    void load_second_stage(eng::Thread* thread) override;

    // Main thread, before the loader threads start.
    void register_menu(LoadingStage stage, MenuFactory factory);
    const MenuFactory* factory(int stage) const;

private:
    mutable std::mutex factories_mutex_;
    std::map<int, MenuFactory> factories_;
};

// Every menu of the game registers here (game/ui/menu_registry.cpp).
void register_game_menus(UI_Loader& loader);

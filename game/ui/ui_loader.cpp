/*
 * Keeps the menu factories and runs the two loading stages, which have the UI prepare scenes and
 * then advance the load stage. Completion calls are deferred until the preparing is done.
 */
#include "game/ui/ui_loader.h"

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "game/state/loading_screen.h"
#include "game/ui/ui.h"

void UI_Loader::register_menu(LoadingStage stage, MenuFactory f) {
    std::lock_guard<std::mutex> lock(factories_mutex_);
    factories_[int(stage)] = std::move(f);
}

const MenuFactory* UI_Loader::factory(int stage) const {
    std::lock_guard<std::mutex> lock(factories_mutex_);
    auto it = factories_.find(stage);
    // The pointer outlives the lock: map entries stay put when other stages register, but
    // registering this stage again overwrites the factory behind it.
    return it == factories_.end() ? nullptr : &it->second;
}

void UI_Loader::load_first_stage(LoadingScreen* caller) {
    eng::log_info("load ui first stage");
    // The scene is prepared before the stage advances, so whoever waits for the stage finds its
    // slot handled.
    if (UI* ui = UI::get()) ui->prepare_menu_scene(SHOP_MENU);
    set_load_stage(SHOP_MENU);
    eng::call_deferred(caller, [caller]() { caller->ui_first_stage_finished(); });
    eng::call_deferred(this, []() {
        if (UI* ui = UI::get()) ui->ui_first_stage_finished();
    });
}

void UI_Loader::load_second_stage(eng::Thread* thread) {
    eng::log_info("ui second stage");
    static const char* lines[] = {"loaded tips menu",      "loaded inventory menu", "loaded bunbook",
                                  "loaded photo album",    "loaded settings",       "loaded achievements menu",
                                  "loaded game menu",      "loaded heart bubble"};
    for (int stage = TIPS_MENU; stage <= HEART_BUBBLE; ++stage) {
        if (UI* ui = UI::get()) ui->prepare_menu_scene(stage);
        set_load_stage(stage);
        // The table follows the enum order from TIPS_MENU: HEART_BUBBLE gives 9 - 2 = 7, the last
        // entry. A stage added between them needs its line here.
        eng::log_info(lines[stage - TIPS_MENU]);
    }
    set_load_stage(DONE);
    eng::log_info("ui second stage done");
    eng::call_deferred(this, [this, thread]() {
        load_second_stage_finish(thread);
        if (UI* ui = UI::get()) ui->ui_second_stage_finished();
    });
}

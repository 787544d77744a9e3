#pragma once
// The UI root with the records the HUD follows (wallet, settings, achievements, inventory)
// and the clock service, every Globals stage reached, stepped frame by frame.

#include <memory>

#include "engine/i18n/translation.h"

#include "game/catalog/catalog_loader.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/settings.h"
#include "game/state/time.h"
#include "game/state/wallet.h"
#include "game/ui/hud/bottom_bar.h"
#include "game/ui/hud/carrot_counter.h"
#include "game/ui/hud/clock.h"
#include "game/ui/hud/menu.h"
#include "game/ui/hud/notifs.h"
#include "hud_records.h"
#include "support/game_harness.h"
#include "ui_fixture.h"

namespace ui_test {

class HudFixture : public UiFixture {
public:
    void SetUp() override {
        UiFixture::SetUp();
        test_support::load_game_translations();
        eng::Translations::get().set_locale("en");
        clock.set_local(2026, 5, 1, 10, 0, 0);
        time = new Time(clock);
        tree->root()->add_child(time);
        hud_test::give_hud_records(*globals, clock);
        // Every menu scene there is has loaded (openers of menus not in the game yet find none).
        ui->ui_loader()->set_load_stage(UI_Loader::DONE);
        ui->enable_color();  // the dimmer would take the taps
        seconds(0.3);
    }
    Menu* bar() const { return ui->menu(); }
    HudButton* button(const char* key) const { return bar()->button(key); }
    // The centre of a control on the canvas.
    static eng::Vec2 centre(const eng::Control* c) {
        return c->get_screen_transform().xform(c->size() * 0.5f);
    }
    void tap(eng::Vec2 p) {
        press(p, false);
        release(p, false);
    }
    void tap(const eng::Control* c) { tap(centre(c)); }

    Time* time = nullptr;
};

}  // namespace ui_test

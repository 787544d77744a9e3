/*
 * Builds the full jar notice and pays out the tips when its button is pressed. The constructor
 * adds the button, the sound and a drawn jar to the parts that the long notice provides. A press
 * starts a task that waits for the wallet and the island, moves the tips into the wallet, asks for
 * one save and then dismisses the notice.
 */
#include "game/shop/full_tip_jar_notification.h"

#include <vector>

#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "game/catalog/catalog_art.h"
#include "game/island/island.h"
#include "game/state/globals.h"
#include "game/state/wallet.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {
constexpr const char* CARROT = "\xF0\x9F\xA5\x95";  // 🥕
constexpr const char* JAR = "\xF0\x9F\xAB\x99";     // 🫙
constexpr const char* SPARKLE = "\xE2\x9C\xA8";      // ✨

// The jar brimming with carrots, a sparkle on its shoulder.
class FullJarPicture : public Control {
public:
    FullJarPicture() : Control("FullJar") {
        set_mouse_filter(MouseFilter::IGNORE);
        set_custom_minimum_size({150, 140});
    }
    void _draw(Painter& p) override {
        // All parts are fractions of the largest centred square, so the picture keeps its shape in
        // any box. At 150 by 140 the side is 140 and the square starts at x = 5; the highest
        // carrot then begins 14 above it. The jar is painted after the carrots and slightly
        // transparent, so they show through it.
        float side = std::min(size().x, size().y);
        Vec2 o{(size().x - side) * 0.5f, (size().y - side) * 0.5f};
        float c = side * 0.44f;
        // Carrots standing in the jar, behind its glass.
        CatalogArt::draw_emoji(p, CARROT, Rect2(o + Vec2{side * 0.12f, -side * 0.06f}, {c, c}), Color::white());
        CatalogArt::draw_emoji(p, CARROT, Rect2(o + Vec2{side * 0.42f, -side * 0.10f}, {c, c}), Color::white());
        CatalogArt::draw_emoji(p, CARROT, Rect2(o + Vec2{side * 0.27f, side * 0.0f}, {c, c}), Color::white());
        CatalogArt::draw_emoji(p, JAR, Rect2(o + Vec2{side * 0.12f, side * 0.2f}, {side * 0.76f, side * 0.76f}),
                               Color(1, 1, 1, 0.92f));
        float s = side * 0.24f;
        CatalogArt::draw_emoji(p, SPARKLE, Rect2(o + Vec2{side * 0.74f, side * 0.16f}, {s, s}), Color::white());
    }
};
}  // namespace

FullTipJarNotification::FullTipJarNotification() : LongNotification("FullTipJarNotification") {
    collect_all_button = buttons->add<PillButton>("CollectAll", theme::yes_face());
    collect_all_button->set_icon(CARROT);
    collect_all_button->pressed.connect([this]() { _on_CollectAll_pressed(); }, this);
    collect_all_sound = add<SoundEffect>("CollectAllSound", "collect_all");
    icon->add<FullJarPicture>();
    icon_texture->hide();
    // The jar comes first, under the title.
    if (auto* box = icon->parent()) box->move_child(icon, 1);
}

void FullTipJarNotification::_ready() {
    LongNotification::_ready();
    // Comes after the base's setup, so that the icon ends up visible whatever that setup did with
    // it.
    icon->show();
}

void FullTipJarNotification::update_locale() {
    LongNotification::update_locale();
    collect_all_button->set_text(tr("TIPS_COLLECT_ALL"));
}

Task FullTipJarNotification::_on_CollectAll_pressed() {
    // The flag is set before the first wait, so a second press while the task is suspended returns
    // here and cannot pay twice. A notice already on its way out ignores the press too.
    if (collecting_ || menu_state >= GOING) co_return;
    collecting_ = true;
    Globals* g = Globals::get();
    if (!g) co_return;
    if (!g->is_load_stage_finished(Globals::WALLET)) co_await g->wait_for_load(Globals::WALLET);
    if (!g->island()) co_await g->island_set;
    if (Island* island = g->island(); island && !island->is_load_stage_finished(Island::INITIALIZED))
        co_await island->wait_for_load(Island::INITIALIZED);
    collect_all_sound->play_effect();
    if (g->wallet) {
        // A copy: each removal changes the jar. A tip another collector took first pays nothing.
        for (const Wallet::TipPtr& tip : std::vector<Wallet::TipPtr>(g->wallet->get_tips()))
            if (g->wallet->remove_tip(tip)) g->wallet->add_carrots(tip->num_carrots, tip->carrot_type);
        g->request_save("wallet");
    }
    request_disable();
}

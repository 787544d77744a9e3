/*
 * Sets up the hat seller and draws the stand beside it. The first _ready starts set_up, which
 * waits for the shop stock, picks the hat and only then lets taps open the menu. The choice is
 * kept in hat_ and hat_scene_, which HatStand reads through its owner at each draw: an empty scene
 * means not chosen yet, a scene without a hat means the blue cap.
 */
#include "game/buns/npcs/npc_mako.h"

#include "engine/render/painter.h"
#include "game/buns/bun_sprite.h"
#include "game/buns/npcs/npc_looks.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/catalog_art.h"
#include "game/catalog/item_resource.h"
#include "game/state/globals.h"
#include "game/state/shop_stock.h"
#include "game/ui/ui.h"

using eng::Color;
using eng::Ease;
using eng::Trans;
using eng::Vec2;

namespace {

// A wooden hat stand with the hat on show on top (the blue cap when there is none).
class HatStand : public eng::Node2D {
public:
    explicit HatStand(NPC_Mako* owner) : eng::Node2D("HatHolder"), owner_(owner) {}
    void _draw(eng::Painter& p) override {
        const float s = owner_->picture_size();
        const Color wood = Color::rgb8(170, 112, 62), dark = Color::rgb8(136, 88, 50);
        p.ellipse({0, -1}, {s * 0.18f, s * 0.05f}, Color(0.16f, 0.12f, 0.08f, 0.2f));
        p.ellipse({0, -s * 0.03f}, {s * 0.16f, s * 0.045f}, dark);
        p.line({0, -s * 0.04f}, {0, -s * 0.6f}, wood, s * 0.05f);
        p.ellipse({0, -s * 0.62f}, {s * 0.12f, s * 0.05f}, wood);
        // Until set_up has chosen, the stand is drawn bare.
        if (owner_->hat_scene().empty()) return;
        // Up is negative, so for a picture size of 100 the box runs from -100 down to -56 and
        // overlaps the stand's top plate, centred at -62; the hat thus sits on the plate instead
        // of floating above it.
        const eng::Rect2 box(-s * 0.26f, -s * 1.0f, s * 0.52f, s * 0.44f);
        if (const auto& hat = owner_->hat_on_show())
            CatalogArt::draw_item(p, *hat, box);
        else
            CatalogArt::draw_emoji(p, "\xF0\x9F\xA7\xA2", box, Color::white());  // 🧢
    }

private:
    NPC_Mako* owner_;
};

}  // namespace

NPC_Mako::NPC_Mako() : NPCArea("NPC_Mako", "Mako") {
    tween = add<eng::Tween>("Tween");
    // The stand only stores the pointer here, so passing a half-built owner does no harm; it is
    // read when drawing.
    hat_holder = add<HatStand>(this);
    hat_holder->set_position({picture_size() * 0.62f, 0});
    set_footprint({{-1, -1}, {0, -1}});
    footprint->set_position({8, 0});
    register_signal("open_hats_menu", open_hats_menu);
}

void NPC_Mako::_ready() {
    NPCArea::_ready();
    if (ready_once_) return;
    ready_once_ = true;
    set_up();
}

eng::Task NPC_Mako::set_up() {
    Globals* g = Globals::get();
    if (!g) co_return;
    // Choosing before this stage has finished could find no stock and settle on the blue cap for
    // good, as set_up runs once.
    if (!g->is_load_stage_finished(Globals::SHOP_STOCK)) co_await StageAwaiter{*g, Globals::SHOP_STOCK};
    const ShopStock::Stock* hats = g->shop_stock ? &g->shop_stock->headwear_stock : nullptr;
    if (!hats || hats->empty()) {
        hat_.reset();
        hat_scene_ = BLUE_CAP_SCENE;
    } else {
        // Both ends are included, so three hats give an index from 0 to 2; the empty stock was
        // handled above, where the upper end would be -1.
        auto i = std::size_t(g->rng().randi_range(0, std::int64_t(hats->size()) - 1));
        hat_ = (*hats)[i].item;
        // A stock entry without an item also falls back to the blue cap.
        hat_scene_ = hat_ ? hat_->scene_path : std::string(BLUE_CAP_SCENE);
    }
    open_hats_menu.connect([]() {
        if (UI* u = UI::get()) u->_on_open_hats_menu();
    }, this);
    // Taps do nothing until the hat is chosen and the handler is connected.
    action_signal = "open_hats_menu";
}

eng::Task NPC_Mako::animate_appear() {
    tween->remove_all();
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, Vec2{0, 0}, Vec2{1.1f, 1.1f}, 0.2);
    tween->interpolate_property(sprite, &eng::Node2D::set_scale, Vec2{1.1f, 1.1f}, Vec2{1, 1}, 0.1, Trans::LINEAR,
                                Ease::IN_OUT, 0.2);
    // The sprite is hidden before the tween starts, so it does not show at full size first. It
    // then overshoots to 1.1 at 0.2 seconds and settles at 1 by 0.3.
    sprite->set_scale({0, 0});
    tween->start();
    co_await *tween;
}

PopupIcon NPC_Mako::introduction_portrait() {
    const NPCLook& look = NPCLooks::get().look("Mako");
    // The drawing function captures this shared record, which therefore lives as long as the icon
    // keeps the function.
    auto seller = std::make_shared<Bun_Resource>();
    seller->art = look.art;
    seller->is_lop = look.lop;
    return PopupIcon::painted(
        [seller](eng::Painter& p, const eng::Rect2& box) { CatalogArt::draw_bun(p, *seller, BunPose::HAPPY, box); });
}

// The hat is outlined with the seller; its stand is drawn unshaded meanwhile.
void NPC_Mako::_on_mouse_entered_work() {
    NPCArea::_on_mouse_entered_work();
    hat_holder->set_unshaded(true);
}

void NPC_Mako::_on_mouse_exited_work() {
    NPCArea::_on_mouse_exited_work();
    hat_holder->set_unshaded(false);
}

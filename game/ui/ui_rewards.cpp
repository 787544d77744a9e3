// The UI root's reward particles: carrots and gold carrots that fly to their counters and pay
// one each as they land, hearts that fly to the bun book, an item's picture that flies to the
// inventory. Carrots in flight are owed: they are paid when they land, when they are freed
// before landing, and all at once before the game saves or quits, so a reward is never lost
// and never paid twice.
#include "engine/core/log.h"
#include "game/catalog/catalog_art.h"
#include "game/catalog/item_resource.h"
#include "game/state/globals.h"
#include "game/state/wallet.h"
#include "game/ui/hud/menu.h"
#include "game/ui/ui.h"
#include "game/ui/world/carrot_win.h"
#include "game/ui/world/follow_element.h"
#include "game/ui/world/heart_win.h"
#include "game/buns/bun.h"

using namespace eng;

namespace {
Rng* particle_rng() {
    Globals* g = Globals::get();
    return g ? &g->rng() : nullptr;
}

void pay_one(CarrotType type) {
    Globals* g = Globals::get();
    if (g && g->wallet) g->wallet->add_carrots(1, type);
}

int index_of(CarrotType type) { return type == CarrotType::GOLD_CARROT ? 1 : 0; }
}  // namespace

Vec2 UI::menu_reward_target(const std::string& key) const {
    if (!menu_) return {};
    HudButton* target = menu_->open ? menu_->button(key) : menu_->menu_button();
    if (!target) target = menu_->menu_button();
    return target->global_position() + target->size() * 0.5f;
}

void UI::promise_flying_carrots(int carrots, bool gold) {
    if (carrots > 0) owed_[gold ? 1 : 0] += carrots;
}

void UI::animate_flying_carrots(Vec2 pos, int carrots, bool on_top, bool gold, bool promised) {
    if (carrots <= 0) return;
    if (!promised) promise_flying_carrots(carrots, gold);
    for (int i = 0; i < carrots; ++i) {
        auto* c = new CarrotWin(particle_rng());
        if (gold) c->set_gold_carrot();
        c->set_position(pos);
        c->target_hit.connect([this, c]() { _on_add_carrot_target_hit(c); }, c);
        if (on_top)
            add_particle_on_top(Handle<HoningParticle>(c));
        else
            honing_particles_->add_child(c);
    }
}

Task UI::add_particle_on_top(Handle<HoningParticle> particle) {
    // At the end of the frame, as the last child of the root: above every stacked screen.
    co_await next_idle();
    if (HoningParticle* p = particle.get(); p && !p->parent()) add_child(p);
}

void UI::animate_carrots_game_win(Bun* bun, int carrots, bool gold) {
    if (!bun) return;
    animate_flying_carrots(FollowElement::canvas_position_of(bun), carrots, false, gold);
}

void UI::animate_hearts_game_win(Bun* bun, int hearts) {
    if (!bun) return;
    Vec2 from = FollowElement::canvas_position_of(bun);
    for (int i = 0; i < hearts; ++i) {
        auto* h = new HeartWin(particle_rng());
        h->set_position(from);
        honing_particles_->add_child(h);
    }
}

void UI::animate_flying_item(int item_id, Vec2 starting_pos) {
    Globals* g = Globals::get();
    auto item = g ? g->get_item_resource(item_id) : nullptr;
    if (!item) {
        log_error("animate_flying_item: no item " + std::to_string(item_id));
        return;
    }
    auto* p = new HoningParticle(particle_rng(), "ItemParticle");
    p->set_picture([item](Painter& painter, const Rect2& box) { CatalogArt::draw_item(painter, *item, box); },
                   {56, 56});
    p->target_rect_size = {20, 20};
    p->target = menu_reward_target("inventory");
    p->set_position(starting_pos);
    add_child(p);
}

void UI::_on_add_carrot_target_hit(CarrotWin* particle) {
    if (!particle || particle->paid) return;
    particle->paid = true;
    int i = index_of(particle->carrot_type());
    // Nothing is owed any more when everything was settled before a save.
    if (owed_[i] <= 0) return;
    --owed_[i];
    pay_one(particle->carrot_type());
}

void UI::_on_carrot_lost(CarrotWin* particle) { _on_add_carrot_target_hit(particle); }

void UI::settle_flying_rewards() {
    Globals* g = Globals::get();
    if (!g || !g->wallet) return;
    for (int i = 0; i < 2; ++i) {
        if (owed_[i] <= 0) continue;
        CarrotType type = i == 1 ? CarrotType::GOLD_CARROT : CarrotType::CARROT;
        log_info("Paying " + std::to_string(owed_[i]) + " reward carrots still in flight");
        g->wallet->add_carrots(owed_[i], type);
        owed_[i] = 0;
    }
}

/*
 * Shows the wallet's two totals and animates their changes. A wallet signal reaches on_total,
 * which stores the total as pending; _process then moves the shown number toward it, and pop is
 * called once the two are equal. Index 0 stands for carrots and 1 for gold carrots throughout,
 * each with its own pending value, step and tween. Outside the tree no animation runs, so totals
 * are shown directly there.
 */
#include "game/ui/hud/carrot_counter.h"

#include <cmath>

#include "engine/render/painter.h"
#include "game/state/globals.h"
#include "game/state/wallet.h"
#include "game/ui/hud/hud_art.h"
#include "game/ui/theme.h"
#include "game/ui/ui.h"

using namespace eng;

namespace {
constexpr float ICON = 46, PAD = 12, HEIGHT = 62, LABEL_GAP = 6, PAIR_GAP = 18;

// A counter's icon: the carrot emoji or the gold carrot, tappable, scaled about its centre.
class CounterIcon : public BaseButton {
public:
    CounterIcon(std::string name, bool gold) : BaseButton(std::move(name)), gold_(gold) {
        set_custom_minimum_size({ICON, ICON});
        set_size({ICON, ICON});
        set_pivot_offset({ICON * 0.5f, ICON * 0.5f});
    }
    void _draw(Painter& p) override {
        Rect2 r({0, 0}, size());
        if (gold_)
            hud_art::gold_carrot(p, r);
        else
            hud_art::emoji(p, hud_art::CARROT, r);
    }

private:
    bool gold_;
};

TextStyle number_style() {
    TextStyle t = theme::body_text(30);
    t.role = FontRole::DISPLAY;
    return t;
}
}  // namespace

CarrotCounter::CarrotCounter() : Control("CarrotCounter") {
    set_mouse_filter(MouseFilter::IGNORE);
    carrot = add<CounterIcon>("Carrot", false);
    gold_carrot = add<CounterIcon>("GoldCarrot", true);
    carrot_label = add<Label>("CarrotLabel", "0", number_style());
    gold_carrot_label = add<Label>("GoldCarrotLabel", "0", number_style());
    for (Label* l : {carrot_label, gold_carrot_label}) {
        l->set_mouse_filter(MouseFilter::IGNORE);
        l->set_align(HAlign::LEFT);
    }
    carrot_tween_ = add<Tween>("CarrotTween");
    gold_tween_ = add<Tween>("GoldCarrotTween");
    buy_sell_sound = add<SoundEffect>("BuySellSound", "coin");
    carrot->pressed.connect(this, &CarrotCounter::_on_icon_pressed);
    gold_carrot->pressed.connect(this, &CarrotCounter::_on_icon_pressed);
}

void CarrotCounter::_ready() {
    Control::_ready();
    set_process(true);
    if (!connected_) follow_wallet();
}

Task CarrotCounter::follow_wallet() {
    // Set before the wait below, so a second _ready during it doesn't start another coroutine and
    // connect the signals twice.
    connected_ = true;
    Globals* g = Globals::get();
    if (!g) co_return;
    // The wallet may not be loaded yet when the counter is ready; the first totals are shown only
    // after it is, and without a pop.
    if (!g->wallet && !g->is_load_stage_finished(Globals::WALLET)) co_await g->wait_for_load(Globals::WALLET);
    if (!g->wallet) co_return;
    g->wallet->collect_carrot.connect(this, &CarrotCounter::_on_collect_carrot);
    g->wallet->collect_gold_carrot.connect(this, &CarrotCounter::_on_collect_gold_carrot);
    show_value(0, g->wallet->carrots());
    show_value(1, g->wallet->gold_carrots());
}

void CarrotCounter::show_value(int index, int value) {
    shown_[index] = value;
    (index == 0 ? carrot_label : gold_carrot_label)->set_text(std::to_string(value));
    update_minimum_size();
    queue_layout();
}

void CarrotCounter::_on_collect_carrot(int total) { on_total(0, total); }
void CarrotCounter::_on_collect_gold_carrot(int total) { on_total(1, total); }

void CarrotCounter::on_total(int index, int total) {
    double& pending = index == 0 ? new_carrot_value : new_gold_carrot_value;
    double& step_size = index == 0 ? next_step : next_step_gold;
    int rise = index == 0 ? CARROT_SOUND_RISE : GOLD_CARROT_SOUND_RISE;
    // The rise is counted from the number on display, not from the last total: with 500 carrots
    // shown, a total of 3500 sounds and 3499 doesn't. A fall gives a negative rise and stays
    // silent.
    if (is_inside_tree() && total - shown_[index] >= rise) buy_sell_sound->play_effect();
    pending = total;
    step_size = 0;
    if (!is_inside_tree()) {
        show_value(index, total);
        // With nothing left pending, no pop follows when the counter enters the tree again.
        pending = NONE_PENDING;
    }
}

void CarrotCounter::_process(double /*dt*/) {
    step(0);
    step(1);
}

void CarrotCounter::step(int index) {
    double& pending = index == 0 ? new_carrot_value : new_gold_carrot_value;
    double& step_size = index == 0 ? next_step : next_step_gold;
    // Infinity marks that nothing is pending, because 0 is a real total.
    if (std::isinf(pending)) return;
    double shown = shown_[index];
    if (shown == pending) {
        // The mark is cleared whether or not pop plays; left in place, it would call pop again in
        // the next frame.
        pending = NONE_PENDING;
        pop(index);
        return;
    }
    if (step_size == 0) step_size = std::ceil(std::abs(pending - shown));
    // Capped at the distance left, so the number can't pass the total and the equality test above
    // is met.
    double move = std::min(step_size, std::abs(pending - shown));
    show_value(index, int(shown < pending ? shown + move : shown - move));
}

void CarrotCounter::pop(int index) {
    Tween* tw = index == 0 ? carrot_tween_ : gold_tween_;
    // A pop already running is left to finish, so a change that lands during it gets no pop of its
    // own.
    if (!is_inside_tree() || tw->is_active()) return;
    Control* icon = index == 0 ? carrot : gold_carrot;
    Label* label = index == 0 ? carrot_label : gold_carrot_label;
    // The growth lasts until 0.3 s but the return starts at 0.1 s, so the two overlap and the icon
    // rests at 0.4 s.
    tw->interpolate_property(icon, &Control::set_scale, Vec2{1, 1}, Vec2{1.3f, 1.3f}, 0.3, Trans::ELASTIC, Ease::OUT);
    tw->interpolate_property(icon, &Control::set_scale, Vec2{1.3f, 1.3f}, Vec2{1, 1}, 0.3, Trans::ELASTIC, Ease::OUT,
                             0.1);
    // Modulate values above 1 brighten; the gold icon itself isn't flashed, only its number.
    Color bright(2, 2, 2, 1);
    if (index == 0) tw->interpolate_property(icon, &CanvasItem::set_modulate, bright, Color::white(), 0.2);
    tw->interpolate_property(label, &CanvasItem::set_modulate, bright, Color::white(), 0.2);
    tw->start();
}

void CarrotCounter::_enter_tree() {
    Control::_enter_tree();
    for (Tween* tw : {carrot_tween_, gold_tween_})
        if (tw->track_count() > 0) tw->resume_all();
}

void CarrotCounter::_exit_tree() {
    // What is still pending shows at once; the mark stays, so it pops once it is back.
    if (!std::isinf(new_carrot_value)) show_value(0, int(new_carrot_value));
    if (!std::isinf(new_gold_carrot_value)) show_value(1, int(new_gold_carrot_value));
    for (Tween* tw : {carrot_tween_, gold_tween_}) tw->remove_all();
    // Removing the tracks freezes a pop midway, so scale and colour are put back to rest here.
    for (Control* c : {static_cast<Control*>(carrot), static_cast<Control*>(gold_carrot),
                       static_cast<Control*>(carrot_label), static_cast<Control*>(gold_carrot_label)}) {
        c->set_scale({1, 1});
        c->set_modulate(Color::white());
    }
    Control::_exit_tree();
}

void CarrotCounter::disable_input() {
    input_enabled_ = false;
    carrot->set_mouse_filter(MouseFilter::IGNORE);
    gold_carrot->set_mouse_filter(MouseFilter::IGNORE);
}

void CarrotCounter::enable_input() {
    input_enabled_ = true;
    carrot->set_mouse_filter(MouseFilter::STOP);
    gold_carrot->set_mouse_filter(MouseFilter::STOP);
}

void CarrotCounter::_on_icon_pressed() {
    Globals* g = Globals::get();
    if (!input_enabled_ || (g && g->tutorial_mode())) return;
    if (UI* ui = UI::get()) ui->_on_open_shop_menu();
}

Vec2 CarrotCounter::_get_minimum_size() const {
    // Adds up the same widths in the same order as _layout, so a change to one must be made in
    // both. Labels 20 wide give 12 + 46 + 6 + 20 + 18 + 46 + 6 + 20 + 12 + 4 = 190.
    float w = PAD + ICON + LABEL_GAP + carrot_label->combined_minimum_size().x + PAIR_GAP + ICON + LABEL_GAP +
              gold_carrot_label->combined_minimum_size().x + PAD + 4;
    return {w, HEIGHT};
}

void CarrotCounter::_layout() {
    float y = (size().y - ICON) * 0.5f;
    float x = PAD;
    carrot->set_position({x, y});
    x += ICON + LABEL_GAP;
    Vec2 lm = carrot_label->combined_minimum_size();
    carrot_label->set_rect(Rect2({x, 0}, {lm.x, size().y}));
    x += lm.x + PAIR_GAP;
    gold_carrot->set_position({x, y});
    x += ICON + LABEL_GAP;
    Vec2 gm = gold_carrot_label->combined_minimum_size();
    gold_carrot_label->set_rect(Rect2({x, 0}, {gm.x, size().y}));
}

// Where the icon rests (its pop and the HUD's own animations left out).
Rect2 CarrotCounter::carrot_icon_rect() const { return Rect2(carrot->global_position(), Vec2{ICON, ICON}); }

Rect2 CarrotCounter::gold_carrot_icon_rect() const {
    return Rect2(gold_carrot->global_position(), Vec2{ICON, ICON});
}

void CarrotCounter::_draw(Painter& p) {
    Rect2 r({0, 0}, size());
    hud_art::card(p, r, r.size.y * 0.5f);
    // A thin divider between the two currencies.
    float x = gold_carrot->position().x - PAIR_GAP * 0.5f;
    // Starting at 22% and 56% tall, the line leaves 22% free below as well.
    p.rounded_rect(Rect2({x - 1, r.size.y * 0.22f}, {2, r.size.y * 0.56f}), 1, Color(0.82f, 0.68f, 0.52f, 0.7f));
}

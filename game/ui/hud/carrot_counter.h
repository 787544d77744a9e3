#pragma once
// The two currency counters of the bottom bar: carrots and gold carrots, each an icon and its
// number on a cream pill. They follow the wallet's totals, roll to a new total and pop their
// icon when it changes; a tap on an icon opens the shop. The flying reward carrots aim at the
// icons. The shop menu shows a copy of this counter too, so it may leave and re-enter the tree.

#include <limits>

#include "engine/core/task.h"
#include "engine/scene/tween.h"
#include "engine/ui/controls.h"
#include "game/ui/sound_effect.h"

class CarrotCounter : public eng::Control {
public:
    // A rise this large plays the buy-and-sell sound.
    static constexpr int CARROT_SOUND_RISE = 3000;
    static constexpr int GOLD_CARROT_SOUND_RISE = 20;
    static constexpr double NONE_PENDING = std::numeric_limits<double>::infinity();

    CarrotCounter();

    // The tappable icons and their number labels.
    eng::BaseButton* carrot = nullptr;
    eng::BaseButton* gold_carrot = nullptr;
    eng::Label* carrot_label = nullptr;
    eng::Label* gold_carrot_label = nullptr;
    double new_carrot_value = NONE_PENDING;
    double new_gold_carrot_value = NONE_PENDING;
    double next_step = 0;
    double next_step_gold = 0;
    SoundEffect* buy_sell_sound = nullptr;

    int shown_carrots() const { return shown_[0]; }
    int shown_gold_carrots() const { return shown_[1]; }
    bool input_enabled() const { return input_enabled_; }
    void disable_input();
    void enable_input();
    // A new wallet total (what the wallet's signals carry).
    void _on_collect_carrot(int total);
    void _on_collect_gold_carrot(int total);
    // The icon's screen rectangle (canvas units), which flying carrots aim at.
    eng::Rect2 carrot_icon_rect() const;
    eng::Rect2 gold_carrot_icon_rect() const;
    bool pop_running(bool gold) const { return (gold ? gold_tween_ : carrot_tween_)->is_active(); }

    void _draw(eng::Painter& p) override;

protected:
    void _ready() override;
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double dt) override;
    void _layout() override;
    eng::Vec2 _get_minimum_size() const override;

private:
    eng::Task follow_wallet();
    void on_total(int index, int total);
    void step(int index);
    void pop(int index);
    void show_value(int index, int value);
    void _on_icon_pressed();

    int shown_[2] = {0, 0};
    eng::Tween* carrot_tween_ = nullptr;
    eng::Tween* gold_tween_ = nullptr;
    bool input_enabled_ = true;
    bool connected_ = false;
};

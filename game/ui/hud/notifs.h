#pragma once
// The notification strip of the bottom bar: one entry per pending game request, at most
// three, which caps the requests open at a time. Adds and removals are animated and run one
// at a time: each waits while another is under way, and the busy flag is cleared on every
// path out of one, so a failed step can never block the strip for good.

#include <vector>

#include "engine/core/task.h"
#include "engine/scene/tween.h"
#include "engine/ui/control.h"
#include "game/buns/bun.h"
#include "game/buns/game.h"
#include "game/ui/sound_effect.h"

class BunNotif;

class Notifs : public eng::Control {
public:
    static constexpr int MAX_NOTIFS = 3;
    // Gaps close over this long, each entry this much after the one before.
    static constexpr double SLIDE_TIME = 0.15;
    static constexpr double SLIDE_STAGGER = 0.08;

    Notifs();

    // The entries' row (child "Notifs"): its minimum width is the sum of the entries' widths.
    eng::Control* row() const { return row_; }
    bool busy = false;
    SoundEffect* pop_sound = nullptr;

    // Holds three entries, or an add or a removal is under way.
    bool is_full() const;
    eng::Task add_notif(Bun* bun, Game::GameType gametype);
    eng::Task remove_notif(Bun* bun);
    eng::Task remove_notif_no_tween(Bun* bun);
    bool notifs_have_bun(const Bun* bun) const;
    // Hide and show the entries (the player hid the bottom bar); they still count.
    void disable_input();
    void enable_input();
    std::vector<BunNotif*> entries() const;
    float row_width() const { return row_width_; }

    eng::Signal<> action_complete;

protected:
    eng::Vec2 _get_minimum_size() const override;
    void _layout() override;

private:
    // Waits while another add or removal runs, then marks the strip busy until the returned
    // guard ends, on whatever path.
    struct BusyGuard;
    eng::Task wait_turn();
    BunNotif* entry_of(const Bun* bun) const;
    void set_row_width(float w);
    // Each entry's place in the row, left to right.
    float slot_x(int index) const;

    eng::Control* row_ = nullptr;
    eng::Tween* slide_tween_ = nullptr;
    float row_width_ = 0;
};

/*
 * Places the clock, the notification strip and the currency counters along the bottom of the
 * screen. An orientation change sets the bar's height and queues a layout. The layout then gives
 * each child its minimum size, measured from the bar's bottom edge or, for the strip in portrait,
 * from its top.
 */
#include "game/ui/hud/bottom_bar.h"

#include <algorithm>

#include "game/ui/hud/bun_notif.h"
#include "game/ui/hud/carrot_counter.h"
#include "game/ui/hud/clock.h"
#include "game/ui/hud/notifs.h"
#include "game/ui/screen.h"

using namespace eng;

BottomBar::BottomBar() : Control("BottomBar") {
    set_mouse_filter(MouseFilter::IGNORE);
    clock_ = add<::Clock>();
    notifs_ = add<Notifs>();
    counter_ = add<CarrotCounter>();
    // Comes after the children are made, since bar_height reads the clock and the counter.
    apply_orientation(Screen::ORIENTATION_LANDSCAPE);
}

void BottomBar::_ready() {
    Control::_ready();
    if (Screen* s = Screen::get()) {
        if (!s->screen_orientation_change.is_connected(this, &BottomBar::apply_orientation))
            s->screen_orientation_change.connect(this, &BottomBar::apply_orientation);
        apply_orientation(s->get_screen_orientation());
    }
}

float BottomBar::bar_height() const {
    float row = std::max({clock_->combined_minimum_size().y, counter_->combined_minimum_size().y, BunNotif::HEIGHT});
    // With minimum heights of 84 for the clock and 62 for the counter the row is 84, and portrait
    // makes it 84 + 10 + 72 = 166.
    return orientation_ == Screen::ORIENTATION_LANDSCAPE ? row : row + GAP + BunNotif::HEIGHT;
}

void BottomBar::apply_orientation(int orientation) {
    orientation_ = orientation;
    float h = bar_height();
    set_anchors(0, 1, 1, 1);
    set_offsets(MARGIN, -MARGIN - h, -MARGIN, -MARGIN);
    queue_layout();
}

void BottomBar::_layout() {
    Vec2 s = size();
    Vec2 cm = clock_->combined_minimum_size();
    Vec2 km = counter_->combined_minimum_size();
    Vec2 nm = notifs_->combined_minimum_size();
    clock_->set_rect(Rect2({0, s.y - cm.y}, cm));
    counter_->set_rect(Rect2({s.x - km.x, s.y - cm.y + (cm.y - km.y) * 0.5f}, km));
    if (orientation_ == Screen::ORIENTATION_LANDSCAPE) {
        notifs_->set_rect(Rect2({cm.x + GAP, s.y - cm.y + (cm.y - nm.y) * 0.5f}, nm));
    } else {
        notifs_->set_rect(Rect2({0, 0}, nm));
    }
    // Shrinks toward the clock and the strip when the HUD hides (the UI root sets x there).
    set_pivot_offset({(cm.x + nm.x) * 0.5f, s.y * 0.5f});
}

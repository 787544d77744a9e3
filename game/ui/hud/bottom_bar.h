#pragma once
// The HUD's bottom bar: the clock and the notification strip beside it, and the two currency
// counters in the other corner. In portrait the strip sits on a row of its own above them.
// The UI root fades it out and in, scaling it about the middle of the clock and the strip.

#include "engine/ui/control.h"

class Notifs;
class Clock;
class CarrotCounter;

class BottomBar : public eng::Control {
public:
    static constexpr float MARGIN = 14;
    static constexpr float GAP = 10;

    BottomBar();

    Notifs* notifs() const { return notifs_; }
    Clock* clock() const { return clock_; }
    CarrotCounter* carrot_counter() const { return counter_; }
    int orientation() const { return orientation_; }
    void apply_orientation(int orientation);
    // The bar's height for its orientation.
    float bar_height() const;

protected:
    void _ready() override;
    void _layout() override;

private:
    Notifs* notifs_ = nullptr;
    Clock* clock_ = nullptr;
    CarrotCounter* counter_ = nullptr;
    int orientation_ = 0;
};

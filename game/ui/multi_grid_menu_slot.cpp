/*
 * Builds a grid cell of two layers and fades both in through the slot's tween, later cells after
 * earlier ones.
 */
#include "game/ui/multi_grid_menu_slot.h"

#include "game/ui/bouncy_menu.h"

using namespace eng;

namespace {
// Compares like a 2D vector: by x, and by y when the x are equal.
bool larger_than(Vec2 a, Vec2 b) { return a.x != b.x ? a.x > b.x : a.y > b.y; }
}  // namespace

MultiGridMenuSlot::MultiGridMenuSlot(std::string name) : ScrollableSlot(std::move(name)) {
    bg = add<Control>("Background");
    bg->set_anchors_preset(LayoutPreset::FULL_RECT);
    bg->set_mouse_filter(MouseFilter::IGNORE);
    contents = add<Control>("SlotContents");
    contents->set_anchors_preset(LayoutPreset::FULL_RECT);
    contents->set_mouse_filter(MouseFilter::IGNORE);
}

// {301, 10} gives 10 by its width alone, {300, 300} gives 5 because it is equal and not larger,
// and {128, 200} gives 5 on the tie in width.
int MultiGridMenuSlot::line_thickness(Vec2 size) {
    if (larger_than(size, {300, 300})) return 10;
    if (larger_than(size, {128, 128})) return 5;
    if (larger_than(size, {80, 80})) return 4;
    return 3;
}

void MultiGridMenuSlot::reset_to_pre_tween() {
    // Running tracks go first, or they would write over the colours set next.
    tween->remove_all();
    contents->set_modulate(Color(3, 3, 3, 0));
    bg->set_modulate(Color(1, 1, 1, 0));
}

Task MultiGridMenuSlot::animate_in() {
    // Cell 4 waits 0.12 s longer than cell 0; a negative index counts as 0.
    double delay = BouncyMenu::BOUNCE_IN_DELAY + 0.03 * double(std::max(index(), 0));
    tween->interpolate_property(contents, &CanvasItem::set_modulate, Color(3, 3, 3, 0), Color(1, 1, 1, 1), 0.2,
                                Trans::LINEAR, Ease::IN_OUT, delay);
    tween->interpolate_property(bg, &CanvasItem::set_modulate, Color(1, 1, 1, 0), Color(1, 1, 1, 0.8f), 0.1,
                                Trans::LINEAR, Ease::IN_OUT, delay);
    tween->start();
    co_await *tween;
}

/*
 * Measures and places the children of box, centre, margin and grid containers. Each container
 * answers two questions: _get_minimum_size reports the room its children need, and _layout divides
 * the size it was actually given. Both read the children through laid_out_children, so measuring
 * and placing agree on who takes part. Placement ends in fit_child_in_rect, which applies the
 * child's own size flags inside the rectangle offered.
 */
#include "engine/ui/containers.h"

#include <algorithm>

namespace eng {

// Child order is kept and becomes the placement order. A hidden child takes no room and adds no
// separation.
std::vector<Control*> laid_out_children(const Control* c) {
    std::vector<Control*> out;
    for (Node* n : c->children()) {
        auto* ctl = as_control(n);
        if (ctl && ctl->is_visible()) out.push_back(ctl);
    }
    return out;
}

Vec2 BoxContainer::_get_minimum_size() const {
    Vec2 m;
    int n = 0;
    for (Control* c : laid_out_children(this)) {
        Vec2 cm = c->combined_minimum_size();
        if (vertical_) {
            m.y += cm.y;
            m.x = std::max(m.x, cm.x);
        } else {
            m.x += cm.x;
            m.y = std::max(m.y, cm.y);
        }
        ++n;
    }
    // Separation lies only between children: three 20 high in a column with separation 8 need 60 +
    // 16 = 76.
    if (n > 1) (vertical_ ? m.y : m.x) += separation_ * float(n - 1);
    return m;
}

void BoxContainer::_layout() {
    auto kids = laid_out_children(this);
    // Must come before the subtraction below: size() is unsigned, so 0 - 1 would wrap to a huge
    // count.
    if (kids.empty()) return;
    float total = vertical_ ? size().y : size().x;
    float used = separation_ * float(kids.size() - 1);
    float ratio_sum = 0;
    for (Control* c : kids) {
        Vec2 cm = c->combined_minimum_size();
        used += vertical_ ? cm.y : cm.x;
        int flags = vertical_ ? c->v_size_flags() : c->h_size_flags();
        if (flags & SIZE_EXPAND) ratio_sum += c->stretch_ratio();
    }
    // For a row 200 wide with minimums 40 and 50 and separation 8, used is 98 and spare 102.
    // Stretch ratios 1 and 2 add 34 and 68, giving widths 74 and 118. When the children need more
    // than there is, spare is 0 and they run past the end.
    float spare = std::max(0.0f, total - used);
    float offset = 0;
    // Alignment matters only when nothing expands, since expanding children use up the spare room.
    if (ratio_sum == 0) {
        if (align_ == BoxAlign::CENTER) offset = spare / 2;
        else if (align_ == BoxAlign::END) offset = spare;
    }
    for (Control* c : kids) {
        Vec2 cm = c->combined_minimum_size();
        float len = vertical_ ? cm.y : cm.x;
        int flags = vertical_ ? c->v_size_flags() : c->h_size_flags();
        if ((flags & SIZE_EXPAND) && ratio_sum > 0) len += spare * c->stretch_ratio() / ratio_sum;
        Rect2 r = vertical_ ? Rect2({0, offset}, {size().x, len}) : Rect2({offset, 0}, {len, size().y});
        fit_child_in_rect(c, r);
        offset += len + separation_;
    }
}

Vec2 CenterContainer::_get_minimum_size() const {
    Vec2 m;
    for (Control* c : laid_out_children(this)) {
        Vec2 cm = c->combined_minimum_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    return m;
}

void CenterContainer::_layout() {
    for (Control* c : laid_out_children(this)) {
        Vec2 s = c->combined_minimum_size();
        // The rectangle is exactly the child's minimum, so its size flags change nothing here. The
        // floor keeps the offset whole: 61 spare pixels give 30, not 30.5.
        fit_child_in_rect(c, Rect2(((size() - s) * 0.5f).floor(), s));
    }
}

Vec2 MarginContainer::_get_minimum_size() const {
    Vec2 m;
    for (Control* c : laid_out_children(this)) {
        Vec2 cm = c->combined_minimum_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    // m_ holds left, top, right, bottom, so 0 and 2 widen while 1 and 3 heighten.
    return m + Vec2{m_[0] + m_[2], m_[1] + m_[3]};
}

void MarginContainer::_layout() {
    Rect2 inner({m_[0], m_[1]}, size() - Vec2{m_[0] + m_[2], m_[1] + m_[3]});
    for (Control* c : laid_out_children(this)) fit_child_in_rect(c, inner);
}

Vec2 GridContainer::largest_child() const {
    Vec2 m;
    for (Control* c : laid_out_children(this)) {
        Vec2 cm = c->combined_minimum_size();
        m = {std::max(m.x, cm.x), std::max(m.y, cm.y)};
    }
    return m;
}

Vec2 GridContainer::_get_minimum_size() const {
    int n = int(laid_out_children(this).size());
    if (n == 0) return {};
    int cols = std::min(columns_, n);
    // Rounds up, so a part-filled last row counts: 7 children in 3 columns give (7 + 2) / 3 = 3
    // rows.
    int rows = (n + columns_ - 1) / columns_;
    Vec2 cell = largest_child();
    return {cell.x * float(cols) + h_sep_ * float(cols - 1), cell.y * float(rows) + v_sep_ * float(rows - 1)};
}

Vec2 GridContainer::cell_size() const {
    Vec2 cell = largest_child();
    // A width of 340 with 3 columns and separation 12 gives (340 - 24) / 3, floored to 105. A
    // child with a wider minimum wins, and the grid then overflows. Height is not shared out.
    float share = (size().x - h_sep_ * float(columns_ - 1)) / float(columns_);
    return {std::max(cell.x, std::floor(share)), cell.y};
}

void GridContainer::_layout() {
    Vec2 cell = cell_size();
    int i = 0;
    for (Control* c : laid_out_children(this)) {
        int col = i % columns_, row = i / columns_;
        fit_child_in_rect(c, Rect2({float(col) * (cell.x + h_sep_), float(row) * (cell.y + v_sep_)}, cell));
        ++i;
    }
}

}  // namespace eng

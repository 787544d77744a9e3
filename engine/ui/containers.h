#pragma once
// Containers place their visible child controls: boxes in a row or column, centring, and
// margins. They grow to their children's minimum size and re-lay out when it changes.

#include "engine/ui/control.h"

namespace eng {

enum class BoxAlign { BEGIN, CENTER, END };

class BoxContainer : public Control {
public:
    BoxContainer(std::string name, bool vertical) : Control(std::move(name)), vertical_(vertical) {
        set_mouse_filter(MouseFilter::PASS);
    }
    float separation() const { return separation_; }
    void set_separation(float s) { separation_ = s; queue_layout(); }
    void set_alignment(BoxAlign a) { align_ = a; queue_layout(); }

protected:
    Vec2 _get_minimum_size() const override;
    void _layout() override;

private:
    bool vertical_;
    float separation_ = 8;
    BoxAlign align_ = BoxAlign::BEGIN;
};

class VBoxContainer : public BoxContainer {
public:
    explicit VBoxContainer(std::string name = {}) : BoxContainer(std::move(name), true) {}
};

class HBoxContainer : public BoxContainer {
public:
    explicit HBoxContainer(std::string name = {}) : BoxContainer(std::move(name), false) {}
};

class CenterContainer : public Control {
public:
    explicit CenterContainer(std::string name = {}) : Control(std::move(name)) { set_mouse_filter(MouseFilter::PASS); }

protected:
    Vec2 _get_minimum_size() const override;
    void _layout() override;
};

class MarginContainer : public Control {
public:
    explicit MarginContainer(std::string name = {}, float margin = 0) : Control(std::move(name)) {
        set_margins(margin, margin, margin, margin);
        set_mouse_filter(MouseFilter::PASS);
    }
    void set_margins(float l, float t, float r, float b) {
        m_[0] = l; m_[1] = t; m_[2] = r; m_[3] = b;
        queue_layout();
    }

protected:
    Vec2 _get_minimum_size() const override;
    void _layout() override;

private:
    float m_[4] = {0, 0, 0, 0};
};

// Children in rows of `columns` cells. Every cell is as large as the largest child's minimum
// size; when the grid is wider than that, the columns share the extra width.
class GridContainer : public Control {
public:
    explicit GridContainer(std::string name = {}, int columns = 1) : Control(std::move(name)), columns_(columns) {
        set_mouse_filter(MouseFilter::PASS);
    }
    int columns() const { return columns_; }
    void set_columns(int c) { columns_ = c < 1 ? 1 : c; queue_layout(); }
    void set_separation(float h, float v) { h_sep_ = h; v_sep_ = v; queue_layout(); }
    float h_separation() const { return h_sep_; }
    float v_separation() const { return v_sep_; }
    // The size of one cell as laid out now.
    Vec2 cell_size() const;

protected:
    Vec2 _get_minimum_size() const override;
    void _layout() override;

private:
    Vec2 largest_child() const;
    int columns_;
    float h_sep_ = 12, v_sep_ = 12;
};

// Visible, container-placed children (not anchored ones).
std::vector<Control*> laid_out_children(const Control* c);

}  // namespace eng

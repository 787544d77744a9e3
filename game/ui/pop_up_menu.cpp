#include "game/ui/pop_up_menu.h"

#include <algorithm>

#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/containers.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {

constexpr float EDGE_HEIGHT = 40;
// Half the edge: the square half of an edge then covers the rounded corners it must not have.
constexpr float RADIUS = EDGE_HEIGHT / 2;
constexpr float BORDER = 5;

// The drawn edges of the frame: rounded on the outside, square where the middle joins.
class FrameEdge : public Control {
public:
    FrameEdge(std::string name, bool is_top) : Control(std::move(name)), top_(is_top) {
        set_mouse_filter(MouseFilter::IGNORE);
        set_custom_minimum_size({0, EDGE_HEIGHT});
    }
    void _draw(Painter& p) override {
        float w = size().x, h = size().y;
        float r = std::min(RADIUS, h / 2);
        Color border = theme::frame_border(), bg = theme::cream();
        if (top_) {
            p.rounded_rect(Rect2(0, 0, w, h), r, border);
            p.rect(Rect2(0, r, w, h - r), border);
            p.rounded_rect(Rect2(BORDER, BORDER, w - 2 * BORDER, h - BORDER), r - BORDER, bg);
            p.rect(Rect2(BORDER, r, w - 2 * BORDER, h - r), bg);
        } else {
            p.rounded_rect(Rect2(0, 0, w, h), r, border);
            p.rect(Rect2(0, 0, w, h - r), border);
            p.rounded_rect(Rect2(BORDER, 0, w - 2 * BORDER, h - BORDER), r - BORDER, bg);
            p.rect(Rect2(BORDER, 0, w - 2 * BORDER, h - r), bg);
        }
    }

private:
    bool top_;
};

// The stretchable middle: border strips on both sides of the cream.
class FrameMiddle : public Control {
public:
    FrameMiddle() : Control("Background") { set_mouse_filter(MouseFilter::IGNORE); }
    void _draw(Painter& p) override {
        p.rect(Rect2({0, 0}, size()), theme::frame_border());
        p.rect(Rect2(BORDER, 0, size().x - 2 * BORDER, size().y), theme::cream());
    }
};

}  // namespace

PopUpMenu::PopUpMenu(std::string name) : SubBouncyMenu(std::move(name)) {
    defer_bounce_in = true;
    exit_button->hide();
    set_mouse_filter(MouseFilter::STOP);
    // Centred on the screen, as large as its frame.
    set_anchors(0.5f, 0.5f, 0.5f, 0.5f);
    set_offsets(0, 0, 0, 0);

    auto* outer = add<VBoxContainer>("OuterContainer");
    outer->set_separation(0);
    outer->set_mouse_filter(MouseFilter::IGNORE);
    outer_container = outer;
    top = outer->add<FrameEdge>("Top", true);
    menu_content_container = outer->add<Control>("CenterContainer");
    menu_content_container->set_mouse_filter(MouseFilter::IGNORE);
    middle_bg = menu_content_container->add<FrameMiddle>();
    middle_bg->set_position({0, 0});
    auto* content = menu_content_container->add<VBoxContainer>("MenuContent");
    content->set_separation(14);
    content->set_mouse_filter(MouseFilter::IGNORE);
    content->set_position({FRAME_PADDING, 0});
    content->set_custom_minimum_size({CONTENT_WIDTH, 0});
    menu_content = content;
    bottom = outer->add<FrameEdge>("Bottom", false);
    // Before the first fitting the frame already has a sensible size.
    menu_content_container->set_custom_minimum_size({CONTENT_WIDTH + 2 * FRAME_PADDING, 0});
    // The exit button sits over the frame, above the content.
    move_child(exit_button, child_count() - 1);
}

int PopUpMenu::get_icon_min_y_size(const PopupIcon* icon) {
    if (!icon || icon->empty()) return 100;
    int h = icon->height();
    return h > 150 ? 180 : h;
}

Vec2 PopUpMenu::_get_minimum_size() const { return outer_container->combined_minimum_size(); }

void PopUpMenu::_draw(Painter& p) {
    Rect2 frame(outer_container->position(), outer_container->size());
    p.rounded_rect(Rect2(frame.position + Vec2{0, 10}, frame.size), RADIUS, theme::frame_shadow());
}

Task PopUpMenu::wait_drawn_frame() {
    if (tree()) co_await tree()->frame_drawn;
}

Task PopUpMenu::update_popup_menu_size_and_bounce_in() {
    co_await wait_drawn_frame();
    float content_h = menu_content->size().y;
    float width = menu_content->size().x + 2 * FRAME_PADDING;
    middle_bg->set_custom_minimum_size({width, content_h});
    middle_bg->set_size({width, content_h});
    menu_content_container->set_custom_minimum_size({width, content_h});
    menu_content_container->set_size({width, content_h});
    co_await wait_drawn_frame();
    Vec2 outer_size{width, menu_content_container->size().y + bottom->size().y + top->size().y};
    outer_container->set_size(outer_size);
    settle_layout();
    outer_container->set_position((size() * 0.5f - outer_size * 0.5f).round());
    co_await wait_drawn_frame();
    co_await bounce_in();
}

float PopUpMenu::rest_scale() const {
    // A little room is left at the edges, as the frame's shadow needs it.
    constexpr float FILL = 0.96f;
    auto* holder = dynamic_cast<const Control*>(parent());
    Vec2 room = holder ? holder->size() : tree() ? tree()->visible_size() : Vec2{};
    Vec2 frame = outer_container->size();
    if (room.x <= 0 || room.y <= 0 || frame.x <= 0 || frame.y <= 0) return 1.0f;
    return std::min({1.0f, room.x * FILL / frame.x, room.y * FILL / frame.y});
}

void PopUpMenu::_layout() {
    SubBouncyMenu::_layout();
    // The window changed size while the popup rests on screen.
    if (!is_busy() && !input_disabler->is_visible()) {
        float r = rest_scale();
        if (scale().x != r) {
            set_pivot_offset(size() * 0.5f);
            set_scale({r, r});
        }
    }
}

void PopUpMenu::_on_Ok_pressed() { request_disable(); }

/*
 * Draws an animated pointing hand whose fingertip sits on a followed node. Refreshing the position
 * resolves the target point, remembers it and shifts it by half the hand's width; the remembered
 * point is what remains once the node is gone. Drawing is separate: it derives the gesture's phase
 * from the tree's elapsed time, so no animation state is stored.
 */
#include "game/ui/world/tutorial_ui.h"

#include <cmath>

#include "engine/render/painter.h"
#include "engine/scene/scene_tree.h"
#include "game/catalog/catalog_art.h"

using namespace eng;

namespace {
constexpr const char* HAND = "\xF0\x9F\x91\x86";  // 👆
constexpr float SIDE = 64;
}  // namespace

TutorialUI::TutorialUI() : FollowElement("TutorialUI") {
    set_mouse_filter(MouseFilter::IGNORE);
    set_size({SIDE, SIDE});
}

void TutorialUI::set_mirrored(bool m) {
    mirrored_ = m;
    // Replaces any custom offset, so set one after this call.
    offset = m ? Vec2{0.3f, 0.65f} : Vec2{0.65f, 0.65f};
}

const char* TutorialUI::animation() const {
    switch (action) {
        case TAP: return "tap";
        case DRAG: return "drag";
        case DRAG_GRAB: return "drag_grab";
        default: return "";
    }
}

Vec2 TutorialUI::get_follow_position() const {
    Node* n = follow_node.get();
    if (!n) return last_follow_;
    if (auto* c = dynamic_cast<Control*>(n)) {
        Vec2 tl = c->get_screen_transform().origin;
        // A 100 by 40 control at (200, 300) with the default offset gives (265, 326).
        return tl + c->size() * offset;
    }
    return canvas_position_of(n);
}

void TutorialUI::refresh_follow_position() {
    if (!follow_node) return;  // stays where it was until it is closed
    last_follow_ = get_follow_position();
    // The fingertip is the hand's top middle.
    follow_position = last_follow_ - Vec2{SIDE * 0.5f, 0};
}

void TutorialUI::_draw(Painter& p) {
    double t = tree() ? tree()->elapsed() : 0;
    Vec2 shift;
    float press = 1;
    switch (action) {
        case TAP: {
            // k swings between 0 and 1 about once a second; at 1 the hand is 10 lower and 8 %
            // smaller.
            float k = float(0.5 + 0.5 * std::sin(t * 6.0));
            shift = {0, 10 * k};
            press = 1.0f - 0.08f * k;
            break;
        }
        case DRAG: shift = {float(std::fmod(t, 1.2) / 1.2) * 60.0f, 0}; break;
        case DRAG_GRAB: {
            // The first 0.3 s of each 1.6 s cycle is the grab, then the hand slides 70 across: at
            // c = 0.95 it has moved 35.
            double c = std::fmod(t, 1.6);
            press = c < 0.3 ? 0.9f : 1.0f;
            shift = {c < 0.3 ? 0.0f : float((c - 0.3) / 1.3) * 70.0f, c < 0.3 ? 6.0f : 0.0f};
            break;
        }
        default: break;
    }
    Vec2 s = size() * press;
    // A soft ring where the finger lands.
    if (action == TAP) p.circle({SIDE * 0.5f, 4}, 14 + shift.y, Color(1, 1, 1, 0.35f));
    // Centring on the scaled width makes the hand shrink around the fingertip's x instead of
    // sliding left.
    CatalogArt::draw_emoji(p, HAND, Rect2(Vec2{(SIDE - s.x) * 0.5f, 0} + shift + Vec2{0, 8}, s), Color::white(),
                           mirrored_);
}

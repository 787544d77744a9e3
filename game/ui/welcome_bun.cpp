/*
 * Shows a caption naming one bun and glides it along under that bun. set_bun fills in the text and
 * fixes the size, place_under puts the caption at a point at once, and _process then eases it
 * toward the bun's feet each frame. bun_name_ doubles as the on switch: while it is empty _process
 * moves nothing, and it is emptied as soon as the bun is found gone. Entering the tree starts the
 * pop-in.
 */
#include "game/ui/welcome_bun.h"

#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "engine/core/log.h"
#include "game/state/globals.h"
#include "game/ui/world/follow_element.h"
#include "game/ui/hud/hud_art.h"
#include "game/ui/theme.h"

using namespace eng;

namespace {
constexpr float PAD_X = 58, PAD_Y = 14;
}

WelcomeBun::WelcomeBun() : Control("WelcomeBun") {
    set_mouse_filter(MouseFilter::IGNORE);
    TextStyle st = theme::body_text(26);
    st.role = FontRole::DISPLAY;
    label_ = add<Label>("Text", "", st);
    label_->set_align(HAlign::CENTER);
    tween_ = add<Tween>("Tween");
}

// A null bun still shows the caption, but leaves bun_name_ empty, so _process does not move it.
void WelcomeBun::set_bun(Bun* b) {
    bun = Handle<Bun>(b);
    bun_name_ = b ? (b->bun_name.empty() ? b->name() : b->bun_name) : std::string();
    set_process(true);
    show();
    Globals* g = Globals::get();
    std::string name = (g && b) ? g->get_bun_name(b->id) : std::string();
    label_->set_text(tr_name("WELCOME_BUN", name));
    // The order matters: the new text changes the minimum size, the size is taken from that, and
    // the pivot is half the size, so the pop-in scales about the centre.
    update_minimum_size();
    set_size(combined_minimum_size());
    set_pivot_offset(size() * 0.5f);
}

Vec2 WelcomeBun::spot_under(Vec2 p) { return p + Vec2{0, 10}; }

void WelcomeBun::place_under(Vec2 p) { set_position(spot_under(p) - size() * 0.5f); }

void WelcomeBun::_process(double dt) {
    Control::_process(dt);
    if (!is_visible() || !is_inside_tree() || bun_name_.empty()) return;
    Bun* b = bun.get();
    // The null test has to come first, as the other two read through b.
    const char* gone = !b                            ? "Welcome Bun: bun disappeared"
                       : b->is_queued_for_deletion() ? "Welcome Bun: bun is not valid anymore"
                       : !b->in_world                ? "Welcome Bun: bun is despawning"
                                                     : nullptr;
    if (gone) {
        eng::log_info(std::string(gone) + " " + bun_name_);
        hide();
        bun_name_.clear();
        return;
    }
    // Follows the bun as the camera moves (the camera's own glide weight per second), centred
    // just under the bun's feet.
    Vec2 target = spot_under(FollowElement::canvas_position_of(b->get_bottom_anchor())) - size() * 0.5f;
    // At PAN_SPEED 10 a 0.016 s frame covers 0.16 of the way left. From 0.1 s upward the weight is
    // capped at 1, so a long frame lands on the target and not past it.
    set_position(position() + (target - position()) * std::min(1.0f, float(PAN_SPEED * dt)));
}

Vec2 WelcomeBun::_get_minimum_size() const {
    Vec2 m = label_->combined_minimum_size();
    return {m.x + PAD_X * 2, m.y + PAD_Y * 2};
}

void WelcomeBun::_layout() { fit_child_in_rect(label_, Rect2({PAD_X, PAD_Y}, size() - Vec2{PAD_X * 2, PAD_Y * 2})); }

void WelcomeBun::_enter_tree() {
    Control::_enter_tree();
    // Clears tracks from an earlier entry, which would drive scale and alpha against the new ones.
    tween_->remove_all();
    tween_->interpolate_property(this, &Control::set_scale, Vec2{0.3f, 0.3f}, Vec2{1, 1}, 0.25, Trans::BACK, Ease::OUT);
    tween_->interpolate_alpha(this, 0.0f, 1.0f, 0.15);
    tween_->start();
}

void WelcomeBun::_draw(Painter& p) {
    Rect2 r({0, 0}, size());
    hud_art::card(p, r, r.size.y * 0.5f);
    // At a height of 50 a sparkle is 31 wide and spans 14 to 45 from its edge, inside the 58 of
    // PAD_X that the label leaves free.
    float s = r.size.y * 0.62f;
    hud_art::emoji(p, hud_art::SPARKLES, Rect2({14, (r.size.y - s) * 0.5f}, {s, s}));
    hud_art::emoji(p, hud_art::SPARKLES, Rect2({r.size.x - 14 - s, (r.size.y - s) * 0.5f}, {s, s}));
}

#include "game/ui/hud/notifs.h"

#include <algorithm>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "game/state/globals.h"
#include "game/ui/hud/bun_notif.h"

using namespace eng;

// Held in the frame of one add or removal: it ends the strip's turn when the step is done,
// and also when the step's frame is destroyed half-way (its owner freed at shutdown).
struct Notifs::BusyGuard {
    Handle<Notifs> strip;
    bool ended = false;
    explicit BusyGuard(Notifs* n) : strip(n) { n->busy = true; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    void end() {
        if (ended) return;
        ended = true;
        Notifs* n = strip.get();
        if (!n) return;
        n->busy = false;
        n->action_complete.emit();
    }
    ~BusyGuard() {
        if (ended) return;
        Notifs* n = strip.get();
        if (!n) return;
        n->busy = false;
        // Not from inside a frame being destroyed: the waiters look again at the end of the frame.
        call_deferred(n, [n]() { n->action_complete.emit(); });
    }
};

Notifs::Notifs() : Control("Notifs") {
    set_mouse_filter(MouseFilter::IGNORE);
    row_ = add<Control>("Notifs");
    row_->set_mouse_filter(MouseFilter::IGNORE);
    slide_tween_ = add<Tween>("SlideTween");
    pop_sound = add<SoundEffect>("PopSound", "strip_pop");
}

bool Notifs::is_full() const { return busy || int(entries().size()) >= MAX_NOTIFS; }

std::vector<BunNotif*> Notifs::entries() const {
    std::vector<BunNotif*> out;
    for (Node* c : row_->children())
        if (auto* n = dynamic_cast<BunNotif*>(c); n && !n->is_queued_for_deletion()) out.push_back(n);
    return out;
}

BunNotif* Notifs::entry_of(const Bun* bun) const {
    if (!bun) return nullptr;
    for (BunNotif* n : entries())
        if (n->bun_key() == bun) return n;
    return nullptr;
}

bool Notifs::notifs_have_bun(const Bun* bun) const { return entry_of(bun) != nullptr; }

Task Notifs::wait_turn() {
    // Every waiter wakes on the same signal; the first to run takes the turn before the others
    // look, so they run one at a time in the order in which they began to wait.
    while (busy) co_await action_complete;
}

void Notifs::set_row_width(float w) {
    row_width_ = std::max(0.0f, w);
    row_->set_custom_minimum_size({row_width_, BunNotif::HEIGHT});
    update_minimum_size();
    queue_layout();
}

float Notifs::slot_x(int index) const {
    float x = 0;
    std::vector<BunNotif*> list = entries();
    for (int i = 0; i < index && i < int(list.size()); ++i) x += float(list[std::size_t(i)]->get_notif_width());
    return x;
}

Vec2 Notifs::_get_minimum_size() const { return {row_width_, BunNotif::HEIGHT}; }

void Notifs::_layout() {
    row_->set_rect(Rect2({0, 0}, {row_width_, BunNotif::HEIGHT}));
    if (slide_tween_->is_active()) return;
    std::vector<BunNotif*> list = entries();
    for (std::size_t i = 0; i < list.size(); ++i) list[i]->set_position({slot_x(int(i)), 0});
}

Task Notifs::add_notif(Bun* bun_in, Game::GameType gametype) {
    Handle<Bun> bun(bun_in);
    co_await wait_turn();
    if (!bun || !bun->in_world) co_return;
    BusyGuard guard(this);
    auto* entry = new BunNotif();
    entry->gametype = gametype;
    entry->set_bun(bun.get());
    float x = row_width_;
    set_row_width(row_width_ + float(entry->get_notif_width()));
    row_->add_child(entry);
    entry->set_position({x, 0});
    co_await next_idle();
    guard.end();
    Globals* g = Globals::get();
    pop_sound->play_effect(g ? g->rng().randf_range(0.8, 1.65) : 1.0);
}

Task Notifs::remove_notif(Bun* bun_in) {
    // The bun may be freed while this waits: its entry is found by the bun's address.
    const Bun* key = bun_in;
    co_await wait_turn();
    BunNotif* entry = entry_of(key);
    if (!entry) co_return;
    BusyGuard guard(this);
    std::vector<BunNotif*> before = entries();
    int index = int(std::find(before.begin(), before.end(), entry) - before.begin());
    float width = float(entry->get_notif_width());
    Handle<BunNotif> h(entry);
    entry->destroy_notif();
    if (h && !h->is_queued_for_deletion()) co_await wait_signal_or_seconds(entry->destroyed, 1.0);
    if (BunNotif* e = h.get()) {
        row_->remove_child(e);
        e->queue_free();
    }
    // The later entries close the gap, the first at once and each next a little later.
    std::vector<BunNotif*> after = entries();
    slide_tween_->remove_all();
    for (std::size_t i = std::size_t(std::max(index, 0)); i < after.size(); ++i) {
        BunNotif* n = after[i];
        float from = n->position().x;
        float to = from - width;
        double delay = SLIDE_STAGGER * double(i - std::size_t(index));
        slide_tween_->interpolate<float>(
            n, [n](float v) { n->set_position({v, n->position().y}); }, from, to, SLIDE_TIME, Trans::BACK, Ease::OUT,
            delay);
    }
    if (slide_tween_->start()) co_await wait_signal_or_seconds(slide_tween_->tween_all_completed, 2.0);
    set_row_width(row_width_ - width);
    co_await next_idle();
    guard.end();
}

Task Notifs::remove_notif_no_tween(Bun* bun_in) {
    const Bun* key = bun_in;
    co_await wait_turn();
    BunNotif* entry = entry_of(key);
    if (!entry) co_return;
    BusyGuard guard(this);
    float width = float(entry->get_notif_width());
    row_->remove_child(entry);
    entry->queue_free();
    set_row_width(row_width_ - width);
    co_await next_idle();
    guard.end();
}

void Notifs::disable_input() { row_->hide(); }

void Notifs::enable_input() { row_->show(); }

/*
 * Carries each bun load between the main loop and a worker. start_load_bun_thread defers
 * start_now, which settles seat and pose and starts the thread; the worker prepares the frames and
 * defers add_bun back to the main loop; load_bun_finished then joins the thread and drops the
 * load. The worker leaves active_, pending_starts_ and closing_ alone, and through maybe_close_run
 * these decide when the run ends.
 */
#include "game/island/bun_loader.h"

#include <algorithm>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "game/buns/bun_poses.h"
#include "game/catalog/bun_resource.h"
#include "game/state/globals.h"

// The workers use this object's mutex, so they must end before its members are destroyed.
BunLoader::~BunLoader() { join_all(); }

void BunLoader::join_all() {
    for (auto& l : active_)
        if (l->thread && l->thread->is_joinable()) l->thread->wait_to_finish();
}

void BunLoader::start_load_bun_thread(Request data) {
    // Counted from the request on, so a run can't close too early: with three requests in one
    // frame, a first one without a seat still finds two pending.
    ++pending_starts_;
    eng::call_deferred(this, [this, data]() mutable {
        --pending_starts_;
        start_now(std::move(data));
    });
}

void BunLoader::start_now(Request data) {
    if (!data.bun_resource) {
        eng::log_error("start_load_bun_thread: a load without a bun record");
        maybe_close_run();
        return;
    }
    eng::Node* seat = data.ip.get();
    // Only a bun without a save entry gets a new seat; a restored one whose seat is gone is left
    // out.
    if (!seat && !data.savedict) seat = host_.pick_seat(data.bun_resource);
    if (!seat) {
        // No free seat: no thread for this bun, and the run still ends without it.
        eng::log_info("Island: there's no room to add " + data.bun_resource->name + " to the island!");
        maybe_close_run();
        return;
    }
    data.ip = seat;
    data.anim_id = host_.choose_pose(seat);
    data.spritesheet_anim_id = data.anim_id;
    data.pose_stagger = host_.pose_stagger();
    data.thread_num = int(active_.size());

    auto load = std::make_shared<Load>();
    load->request = std::move(data);
    load->thread = std::make_unique<eng::Thread>();
    active_.push_back(load);

    std::shared_ptr<Bun_Resource> record = load->request.bun_resource;
    std::shared_ptr<const BunPoses> poses = host_.poses();
    std::string sheet = load->request.spritesheet_anim_id;
    // Weak, so that neither the worker nor its deferred step keeps a load alive after it has left
    // active_.
    std::weak_ptr<Load> weak = load;
    auto out = std::make_shared<std::map<std::string, PoseFrames>>();
    load->thread->start([this, record, poses, sheet, weak, out]() {
        BunArt art;
        bool lop = false;
        {
            // The bun's own drawing data is read under the island's lock, the frames outside it.
            std::lock_guard<std::mutex> lock(bun_load_mutex_);
            art = record->art;
            lop = record->is_lop;
        }
        if (poses) *out = poses->prepare_sheets(art, lop, sheet);
        eng::call_deferred(this, [this, weak, out]() {
            std::shared_ptr<Load> l = weak.lock();
            if (!l) return;
            l->request.spritesheet_anim_maps = std::move(*out);
            add_bun(l);
        });
    });
}

// The load is taken by value because the coroutine outlives its caller's variable across the wait,
// and r refers into it. A failed seating still goes on to load_bun_finished, or the run would
// never close.
eng::Task BunLoader::add_bun(std::shared_ptr<Load> load) {
    co_await eng::wait_frames(2);
    Request& r = load->request;
    BunLoaderHost::Arrival a;
    a.record = r.bun_resource;
    a.seat = r.ip.get();
    a.anim_id = r.anim_id;
    a.savedict = r.savedict.get();
    a.sheets = std::move(r.spritesheet_anim_maps);
    a.pose_stagger = r.pose_stagger;
    if (!a.seat) {
        eng::log_warning("add_bun: the seat of " + r.bun_resource->name + " went away while it loaded");
    } else if (!host_.seat_bun(a)) {
        eng::log_warning("add_bun: " + r.bun_resource->name + " could not be seated");
        host_.release_seat(a.seat, r.bun_resource);
    }
    bun_loaded.emit(r.bun_resource->id);
    std::weak_ptr<Load> weak = load;
    eng::call_deferred(this, [this, weak]() {
        if (auto l = weak.lock()) load_bun_finished(l);
    });
}

void BunLoader::load_bun_finished(const std::shared_ptr<Load>& load) {
    auto it = std::find(active_.begin(), active_.end(), load);
    if (it == active_.end()) return;
    // Joined before the erase below, which may destroy the thread object.
    if (load->thread && load->thread->is_joinable()) load->thread->wait_to_finish();
    const int num = load->request.thread_num;
    active_.erase(it);
    eng::log_info("Spawn thread finished: " + std::to_string(num) + " threads left: " + std::to_string(active_.size()));
    maybe_close_run();
}

void BunLoader::maybe_close_run() {
    if (busy() || closing_) return;
    closing_ = true;
    eng::call_deferred(this, [this]() { _on_spawn_threads_finished(); });
}

eng::Task BunLoader::_on_spawn_threads_finished() {
    Globals* g = Globals::get();
    if (g && !g->is_load_stage_finished(Globals::DONE)) co_await StageAwaiter{*g, Globals::DONE};
    co_await eng::wait_frames(2);
    // Cleared before the busy test: if it stayed set while a new load is under way, that load's
    // end couldn't schedule the close.
    closing_ = false;
    // A load that started meanwhile belongs to this run: its end closes it.
    if (busy()) co_return;
    if (host_.restoring())
        host_.restore_finished();
    else
        host_.run_finished();
    ++runs_closed_;
    run_closed.emit();
}

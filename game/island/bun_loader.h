#pragma once
// The island's bun loader: every bun that comes (restored from the save, brought by a spawn
// pass, invited from the bun book) gets its seat and pose on the main loop, its pose frames
// drawn on a worker thread of its own, and its node made and seated on the main loop. The
// last load of a run closes it: the start-up restore marks its stage, any other run ends the
// spawn pass. A thread is made only once a seat is found; a bun without one is left out and
// the run still ends.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/core/thread.h"
#include "engine/io/record.h"
#include "engine/scene/node.h"
#include "game/buns/bun_pose_art.h"

class Bun_Resource;
class BunPoses;

// What the loader needs of the island.
class BunLoaderHost {
public:
    virtual ~BunLoaderHost() = default;
    // A free seat for the bun, already reserved for its record; none when there is none.
    virtual eng::Node* pick_seat(const std::shared_ptr<Bun_Resource>& bun) = 0;
    // The pose animation id for a bun at that seat.
    virtual std::string choose_pose(eng::Node* seat) = 0;
    // How long the bun waits before its pose starts moving (buns sharing an object start out
    // of step); drawn here, in the order the loads start, so a run replays from its seed.
    virtual double pose_stagger() { return 0; }
    // The poses' table (frames, variants).
    virtual std::shared_ptr<const BunPoses> poses() const = 0;
    // Makes the bun's node with its frames and seats it; false when the seat is gone.
    struct Arrival {
        std::shared_ptr<Bun_Resource> record;
        eng::Node* seat = nullptr;
        std::string anim_id;
        const eng::Value* savedict = nullptr;  // a restored bun's entry
        std::map<std::string, PoseFrames> sheets;
        double pose_stagger = 0;
    };
    virtual bool seat_bun(Arrival& arrival) = 0;
    // A reserved seat whose bun could not be seated is given back.
    virtual void release_seat(eng::Node* /*seat*/, const std::shared_ptr<Bun_Resource>& /*bun*/) {}
    // Whether the start-up restore is still under way (its end is no pass).
    virtual bool restoring() const = 0;
    virtual void restore_finished() = 0;
    // A run that was a pass (or an invite): schedule, end the pass, save.
    virtual void run_finished() = 0;
};

class BunLoader : public eng::Object {
public:
    explicit BunLoader(BunLoaderHost& host) : host_(host) {}
    ~BunLoader() override;

    struct Request {
        Request() = default;
        Request(std::shared_ptr<Bun_Resource> bun) : bun_resource(std::move(bun)) {}
        std::shared_ptr<Bun_Resource> bun_resource;
        eng::Handle<eng::Node> ip;  // given for a restored bun
        std::shared_ptr<eng::Value> savedict;
        // Filled as the load goes on.
        int thread_num = 0;
        std::string anim_id;
        std::string spritesheet_anim_id;
        double pose_stagger = 0;
        std::map<std::string, PoseFrames> spritesheet_anim_maps;
    };

    // Asks for a load at the end of the frame (main loop).
    void start_load_bun_thread(Request data);
    // Runs a start now (main loop); what the deferred request calls.
    void start_now(Request data);
    int active_threads() const { return int(active_.size()); }
    // Starts asked for and not yet run, plus loads under way.
    bool busy() const { return pending_starts_ > 0 || !active_.empty(); }
    // Joins every worker (shutdown).
    void join_all();

    // Emitted with the id of each bun just seated.
    eng::Signal<int> bun_loaded;
    // Each run's end, after its stage or pass was closed (tests, the log).
    eng::Signal<> run_closed;
    int runs_closed() const { return runs_closed_; }

private:
    struct Load {
        Request request;
        std::unique_ptr<eng::Thread> thread;
        std::shared_ptr<std::atomic<bool>> done = std::make_shared<std::atomic<bool>>(false);
    };
    eng::Task add_bun(std::shared_ptr<Load> load);
    void load_bun_finished(const std::shared_ptr<Load>& load);
    void maybe_close_run();
    eng::Task _on_spawn_threads_finished();

    BunLoaderHost& host_;
    std::mutex bun_load_mutex_;
    std::vector<std::shared_ptr<Load>> active_;
    int pending_starts_ = 0;
    bool closing_ = false;
    int runs_closed_ = 0;
};

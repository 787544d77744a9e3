#pragma once
// The game's sounds by name, described in data/sound/ (effects.json, loops.json and one
// score per piece in music/) and synthesised on a worker thread when first asked for, so
// the main thread never waits. Without an open mixer nothing is rendered unless asked for
// directly (tests and tools). One bank lives in the tree; players find it with current().

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/synth/rendered.h"
#include "engine/audio/synth/sound_design.h"
#include "engine/scene/node.h"

namespace eng {
class Sound;
}

class SoundBank : public eng::Node {
public:
    using Kind = eng::synth::SoundDesign::Kind;

    explicit SoundBank(std::string data_dir);
    // Lets a render under way finish (a piece takes up to a second), then joins the worker.
    ~SoundBank() override;
    static SoundBank* current();

    // Reads the descriptions (no rendering); problems name the file and the sound. Once,
    // before the first render: the worker reads them without a lock.
    bool load(std::vector<std::string>* problems = nullptr);
    bool has(const std::string& name) const { return docs_.count(name) != 0; }
    std::vector<std::string> names(Kind kind) const;
    Kind kind_of(const std::string& name) const;
    // Loop repeats one play of a music piece makes (its "plays" less one).
    int loops_for(const std::string& name) const;
    // A tune written to play once: its loop start carries no ring of its end.
    bool is_one_shot(const std::string& name) const;

    // The sound when rendered; otherwise starts its render (when renders are on) and returns null.
    std::shared_ptr<eng::Sound> get(const std::string& name);
    // Calls `fn` on the main thread once the sound is ready (at once when it is), unless
    // `guard` died; a failed render calls it with null.
    void when_ready(const std::string& name, std::function<void(std::shared_ptr<eng::Sound>)> fn,
                    eng::LifePtr guard);
    // Queues every effect, so the first press already sounds (start-up, on the worker).
    void warm_up();
    // Renders on this thread, for tools and tests; null when the description is bad.
    std::shared_ptr<eng::Sound> render_now(const std::string& name, eng::synth::Rendered* out = nullptr,
                                           std::vector<std::string>* problems = nullptr) const;

    // Renders start by themselves only with an open mixer; tests may turn them on.
    void set_renders_enabled(bool on) { renders_enabled_ = on; }
    bool renders_enabled() const;
    bool is_ready(const std::string& name) const;
    bool is_busy() const;
    // Waits for the worker's queue to drain (tools and tests only; never in a frame).
    void wait_idle();

    // Memory held by rendered sounds and the worker's total render time, for the log.
    std::size_t memory_bytes() const;
    double render_seconds() const;

    static constexpr int KEPT_MUSIC = 2;

    // Takes in what the worker finished and tells the waiters (each frame, main thread).
    void collect();

protected:
    void _ready() override;
    void _process(double dt) override;

private:
    struct Result {
        std::string name;
        std::shared_ptr<eng::Sound> sound;
        double seconds = 0;
    };
    void queue(const std::string& name);
    void worker_main();
    const nlohmann::json* find_doc(const std::string& name) const;
    void drop_unused_music(const std::string& keep);

    std::string data_dir_;
    std::map<std::string, nlohmann::json> docs_;  // read-only once loaded
    bool renders_enabled_ = false;
    bool renders_forced_ = false;

    // Main thread only.
    std::map<std::string, std::shared_ptr<eng::Sound>> ready_;
    std::set<std::string> failed_;
    std::map<std::string, std::vector<std::pair<eng::LifePtr, std::function<void(std::shared_ptr<eng::Sound>)>>>> waiters_;
    std::set<std::string> queued_;
    std::deque<std::string> music_order_;
    double render_seconds_ = 0;

    // Shared with the worker.
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::string> jobs_;
    std::vector<Result> results_;
    int in_flight_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

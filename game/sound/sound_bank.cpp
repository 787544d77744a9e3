/*
 * Turns named JSON descriptions into rendered sounds on one worker thread and hands them out on
 * the main thread. load() fills docs_ before the worker exists; get(), when_ready() and warm_up()
 * then pass names to queue(), which adds a job and starts the worker when needed. worker_main()
 * renders outside the lock and leaves a Result, which collect() files under ready_ or failed_
 * before it calls the waiters. mutex_ guards the jobs, the results, in_flight_ and stopping_; the
 * other containers have no lock, so their methods belong on the main thread.
 */
#include "game/sound/sound_bank.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_server.h"
#include "engine/audio/sound.h"
#include "engine/core/log.h"

namespace {
SoundBank* g_bank = nullptr;

// Parses with exceptions off and comments allowed: bad JSON comes back as a discarded value, which
// becomes a false return with the path in `error`.
bool read_json(const std::string& path, nlohmann::json* out, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot be read";
        return false;
    }
    *out = nlohmann::json::parse(in, nullptr, false, true);
    if (out->is_discarded()) {
        *error = path + ": not valid JSON";
        return false;
    }
    return true;
}
}  // namespace

SoundBank::SoundBank(std::string data_dir) : eng::Node("SoundBank"), data_dir_(std::move(data_dir)) {
    // "data" becomes "data/", while an empty path stays empty and so remains relative; adding a
    // slash to it would point at the root.
    if (!data_dir_.empty() && data_dir_.back() != '/') data_dir_ += '/';
    g_bank = this;
}

SoundBank::~SoundBank() {
    {
        // stopping_ changes under the lock so that the worker cannot test it, miss the notify and
        // then sleep through the join.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // A bank created later may have taken over g_bank, so only the current one clears it.
    if (g_bank == this) g_bank = nullptr;
}

SoundBank* SoundBank::current() { return g_bank; }

bool SoundBank::load(std::vector<std::string>* problems) {
    namespace fs = std::filesystem;
    auto problem = [&](const std::string& p) {
        eng::log_warning("Sound: " + p);
        if (problems) problems->push_back(p);
    };
    {
        // The worker reads the descriptions unlocked: they are only read once it runs.
        std::lock_guard<std::mutex> lock(mutex_);
        if (worker_.joinable()) {
            problem("the sounds are loaded once, before the first render");
            return !docs_.empty();
        }
    }
    docs_.clear();
    std::string dir = data_dir_ + "sound/";
    auto add = [&](const std::string& file, const std::string& name, const nlohmann::json& doc) {
        // The first definition wins: effects.json comes before loops.json, and both before the
        // music folder.
        if (docs_.count(name)) {
            problem(file + ": \"" + name + "\" is defined twice");
            return;
        }
        docs_[name] = doc;
    };
    for (const char* table : {"effects.json", "loops.json"}) {
        nlohmann::json doc;
        std::string error;
        if (!read_json(dir + table, &doc, &error)) {
            problem(error);
            continue;
        }
        if (!doc.is_object()) {
            problem(dir + table + ": not an object of sounds");
            continue;
        }
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            if (it.key().rfind("//", 0) == 0) continue;  // comments
            add(dir + table, it.key(), it.value());
        }
    }
    std::error_code ec;
    std::vector<std::string> pieces;
    for (auto& e : fs::directory_iterator(dir + "music", ec))
        if (e.path().extension() == ".json") pieces.push_back(e.path().string());
    // Directory order is unspecified; sorting keeps the order of the reported problems the same
    // from run to run.
    std::sort(pieces.begin(), pieces.end());
    for (const auto& path : pieces) {
        nlohmann::json doc;
        std::string error;
        if (!read_json(path, &doc, &error)) {
            problem(error);
            continue;
        }
        doc["kind"] = "music";
        add(path, fs::path(path).stem().string(), doc);
    }
    // Check every description now, so a typo shows at start and not when first played.
    auto resolve = [this](const std::string& n) { return find_doc(n); };
    for (auto& [name, doc] : docs_) {
        std::vector<std::string> found;
        if (!eng::synth::SoundDesign::check(doc, &found, resolve) || !found.empty())
            for (const auto& f : found) problem("\"" + name + "\": " + f);
    }
    if (docs_.empty()) problem(dir + ": no sounds");
    // True means that at least one description was read. One that failed its check stays in docs_
    // and can still be queued.
    return !docs_.empty();
}

std::vector<std::string> SoundBank::names(Kind kind) const {
    std::vector<std::string> out;
    for (auto& [name, doc] : docs_)
        if (eng::synth::SoundDesign::kind_of(doc) == kind) out.push_back(name);
    return out;
}

SoundBank::Kind SoundBank::kind_of(const std::string& name) const {
    const nlohmann::json* d = find_doc(name);
    return d ? eng::synth::SoundDesign::kind_of(*d) : Kind::UNKNOWN;
}

int SoundBank::loops_for(const std::string& name) const {
    const nlohmann::json* d = find_doc(name);
    // With plays() at 3 this gives 2 repeats; an unknown name gives 0.
    return d ? eng::synth::SoundDesign::plays(*d) - 1 : 0;
}

bool SoundBank::is_one_shot(const std::string& name) const {
    const nlohmann::json* d = find_doc(name);
    return d && eng::synth::SoundDesign::is_one_shot(*d);
}

const nlohmann::json* SoundBank::find_doc(const std::string& name) const {
    auto it = docs_.find(name);
    return it == docs_.end() ? nullptr : &it->second;
}

bool SoundBank::renders_enabled() const { return renders_enabled_ || eng::AudioServer::get().mixer_open(); }

bool SoundBank::is_ready(const std::string& name) const { return ready_.count(name) != 0; }

bool SoundBank::is_busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Finished results count as busy until collect() takes them in, since their waiters have not
    // been told yet.
    return !jobs_.empty() || in_flight_ > 0 || !results_.empty();
}

std::shared_ptr<eng::Sound> SoundBank::get(const std::string& name) {
    auto it = ready_.find(name);
    if (it != ready_.end()) return it->second;
    // Calling again while the render is pending is cheap, as queue() ignores names it already
    // knows.
    if (renders_enabled()) queue(name);
    return nullptr;
}

void SoundBank::when_ready(const std::string& name, std::function<void(std::shared_ptr<eng::Sound>)> fn,
                           eng::LifePtr guard) {
    auto it = ready_.find(name);
    if (it != ready_.end()) {
        fn(it->second);
        return;
    }
    if (failed_.count(name) || !has(name)) {
        fn(nullptr);
        return;
    }
    // The waiter is stored even when the name is already queued: queue() then does nothing, and
    // the pending render serves all waiters of that name.
    waiters_[name].push_back({std::move(guard), std::move(fn)});
    queue(name);
}

void SoundBank::warm_up() {
    for (const auto& name : names(Kind::EFFECT)) queue(name);
}

void SoundBank::queue(const std::string& name) {
    // A failed name stays in failed_, so a bad description is tried once and not at every play.
    if (queued_.count(name) || ready_.count(name) || failed_.count(name)) return;
    if (!has(name)) {
        eng::log_warning("Sound: no sound named \"" + name + "\"");
        failed_.insert(name);
        return;
    }
    // The name stays here until collect() runs, which also covers a job that is being rendered or
    // is finished but not yet taken in.
    queued_.insert(name);
    {
        // push_front also reverses effects among themselves: a, b and c queued before the worker
        // takes one are rendered as c, b, a.
        std::lock_guard<std::mutex> lock(mutex_);
        // Effects go first: they are short and a press should not wait behind a piece.
        if (kind_of(name) == Kind::EFFECT)
            jobs_.push_front(name);
        else
            jobs_.push_back(name);
        // From the first job on the worker is joinable, which is what makes load() refuse a second
        // run.
        if (!worker_.joinable()) worker_ = std::thread([this]() { worker_main(); });
    }
    wake_.notify_one();
}

void SoundBank::worker_main() {
    auto resolve = [this](const std::string& n) { return find_doc(n); };
    for (;;) {
        std::string name;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this]() { return stopping_ || !jobs_.empty(); });
            // Tested before the queue, so shutdown does not start another render.
            if (stopping_) return;
            name = jobs_.front();
            jobs_.pop_front();
            // Raised under the same lock as the pop; otherwise wait_idle() could see an empty
            // queue while this job is still to be rendered.
            ++in_flight_;
        }
        auto t0 = std::chrono::steady_clock::now();
        eng::synth::Rendered r;
        std::shared_ptr<eng::Sound> sound;
        if (const nlohmann::json* doc = find_doc(name); doc && eng::synth::SoundDesign::render(*doc, &r, nullptr, resolve))
            sound = r.to_sound();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // A failed render is handed over too, with a null sound, so that collect() can mark it
            // and answer its waiters.
            results_.push_back({name, std::move(sound), seconds});
            --in_flight_;
        }
        idle_.notify_all();
    }
}

void SoundBank::collect() {
    std::vector<Result> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping keeps the lock short and leaves it free for the callbacks below, which may call
        // when_ready() and so lock mutex_ again through queue().
        done.swap(results_);
    }
    for (Result& r : done) {
        queued_.erase(r.name);
        render_seconds_ += r.seconds;
        if (r.sound) {
            ready_[r.name] = r.sound;
            if (kind_of(r.name) == Kind::MUSIC) {
                eng::log_info("Sound: \"" + r.name + "\" rendered in " + std::to_string(int(r.seconds * 1000)) +
                              " ms, " + std::to_string(r.sound->memory_bytes() / 1024) + " KiB");
                drop_unused_music(r.name);
            }
        } else {
            failed_.insert(r.name);
            eng::log_error("Sound: \"" + r.name + "\" could not be rendered");
        }
        auto w = waiters_.find(r.name);
        if (w == waiters_.end()) continue;
        // The list is taken out of the map before any call, because a callback may add waiters and
        // change waiters_.
        auto list = std::move(w->second);
        waiters_.erase(w);
        for (auto& [guard, fn] : list)
            if (!guard || guard->is_alive()) fn(r.sound);
    }
}

// Pieces are megabytes: keep the newest few, and never one a player still holds.
void SoundBank::drop_unused_music(const std::string& keep) {
    // Moves `keep` to the newest place, so a piece rendered again is not listed twice.
    music_order_.erase(std::remove(music_order_.begin(), music_order_.end(), keep), music_order_.end());
    music_order_.push_back(keep);
    while (int(music_order_.size()) > KEPT_MUSIC) {
        // The search runs from the oldest and leaves out the last entry, `keep`. A use count of 1
        // means that only ready_ holds the piece. With a, b, c listed and a still held, b goes and
        // a, c remain.
        auto victim = std::find_if(music_order_.begin(), music_order_.end() - 1, [this](const std::string& n) {
            auto it = ready_.find(n);
            return it == ready_.end() || it->second.use_count() == 1;
        });
        // All older pieces are in use, so the limit is exceeded until a later piece is collected.
        if (victim == music_order_.end() - 1) break;
        ready_.erase(*victim);
        music_order_.erase(victim);
    }
}

void SoundBank::wait_idle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this]() { return jobs_.empty() && in_flight_ == 0; });
    // collect() locks mutex_ itself, and a std::mutex must not be locked twice by one thread.
    lock.unlock();
    collect();
}

std::shared_ptr<eng::Sound> SoundBank::render_now(const std::string& name, eng::synth::Rendered* out,
                                                 std::vector<std::string>* problems) const {
    const nlohmann::json* doc = find_doc(name);
    if (!doc) {
        if (problems) problems->push_back("no sound named \"" + name + "\"");
        return nullptr;
    }
    eng::synth::Rendered r;
    auto resolve = [this](const std::string& n) { return find_doc(n); };
    if (!eng::synth::SoundDesign::render(*doc, &r, problems, resolve)) return nullptr;
    // Has to come before the move below, which may leave r empty.
    auto sound = r.to_sound();
    if (out) *out = std::move(r);
    return sound;
}

std::size_t SoundBank::memory_bytes() const {
    std::size_t n = 0;
    for (auto& [name, s] : ready_)
        if (s) n += s->memory_bytes();
    return n;
}

double SoundBank::render_seconds() const { return render_seconds_; }

void SoundBank::_ready() {
    eng::Node::_ready();
    set_process(true);
    // load() must have run by now, or there are no names to queue.
    if (renders_enabled()) warm_up();
}

void SoundBank::_process(double) { collect(); }

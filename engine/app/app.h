#pragma once
// The program around the tree: SDL start-up (silent when there is no sound device), the
// window or headless surface, fonts, the services the game reads (clock, random, user
// folder), the frame loop, and scripted input for headless runs and tests.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/frame_stats.h"
#include "engine/app/rest_pacer.h"
#include "engine/app/script.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/platform/user_dir_lock.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/scene_tree.h"

namespace eng {

struct AppOptions {
    std::string user_dir;               // empty: SDL's per-user folder
    int width = 1280, height = 720;
    bool headless = false;
    std::optional<std::uint64_t> seed;  // random seed; default from the clock
    std::string clock_start;            // local date-time the clock starts at ("2026-05-01T10:00:00")
    std::string script_path;
    int max_frames = 0;                 // quit after this many frames (0: no limit)
    std::string title = "Pome Lune";
    // Scripted and headless runs step time by 1/60 s a frame, so they repeat exactly.
    bool fixed_step() const { return headless || !script_path.empty(); }
};

// Reads the command line. On --help (or a mistake) returns false with the usage or the
// problem in *message.
bool parse_app_args(int argc, char** argv, AppOptions* out, std::string* message);
std::string app_usage();

class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    static App* current();

    // Starts SDL, the window (or headless surface), audio (dummy when no device), fonts and
    // the tree. Returns false with a message when there is no display or no font, or when
    // another copy of the program runs on the same user folder (it holds its lock).
    bool init(std::string* error);
    // Runs frames until the tree quits; returns its exit code (or 1 when a script failed).
    int run();
    // One frame (tests drive the app this way).
    void step_frame();
    // At most `fps` frames a second of wall time (the loop sleeps between them); 0: no cap.
    // Scripted runs step game time by 1/60 s a frame, or by a rest frame's length while the
    // loop rests (no input for a while: see RestPacer; an uncapped loop never rests).
    void set_frame_rate(double fps) { frame_rate_ = fps > 0 ? fps : 0; }
    // Milliseconds since the program started: since $POME_T0_MS (epoch ms, set by a launcher
    // just before it starts us) when given, else since this App was made.
    double ms_since_start() const;

    const AppOptions& options() const { return options_; }
    SceneTree& tree() { return *tree_; }
    Renderer& renderer() { return renderer_; }
    Fonts& fonts() { return fonts_; }
    Painter& painter() { return *painter_; }
    Clock& clock() { return *clock_; }
    Rng& rng() { return rng_; }
    const std::string& user_dir() const { return user_dir_; }
    bool audio_available() const { return audio_ok_; }
    bool audio_is_dummy() const { return audio_dummy_; }

    ScriptConditions& conditions() { return conditions_; }
    ScriptActions& actions() { return actions_; }
    bool load_script(const std::string& text, std::string* error);
    bool script_failed() const { return script_failed_; }
    bool script_done() const { return script_index_ >= script_.size(); }

    // When off, a window close request only notifies the tree (the game asks first), and so
    // does SIGTERM or SIGINT (the game saves and goes); when on, both end the run at once.
    void set_auto_accept_quit(bool on) { auto_accept_quit_ = on; }
    // Sends a caught SIGTERM or SIGINT to the tree (the frame loop does, each frame).
    void deliver_terminate_request();

    // Feeds one SDL event to the tree (used by the loop and by tests).
    void handle_sdl_event(const SDL_Event& ev);
    // A pointer or key event in window pixels, routed now.
    void send_input(InputEvent e);

private:
    void run_script_step();
    void init_audio();
    InputEvent to_canvas(InputEvent e) const;

    AppOptions options_;
    UserDirLock user_dir_lock_;
    bool terminate_delivered_ = false;
    Renderer renderer_;
    Fonts fonts_;
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<SceneTree> tree_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manual_clock_ = nullptr;
    Rng rng_;
    std::string user_dir_;
    bool sdl_ok_ = false;
    bool audio_ok_ = false;
    bool audio_dummy_ = false;
    bool auto_accept_quit_ = true;
    int held_buttons_ = 0;
    Vec2 last_mouse_;

    std::vector<ScriptStep> script_;
    size_t script_index_ = 0;
    int wait_frames_ = 0;
    double wait_seconds_ = 0;
    double wait_until_deadline_ = -1;
    // A headless run's frames outpace the clock on the wall, while the conditions it waits for
    // may hang on worker threads: a wait ends in failure only once both spans have passed.
    std::chrono::steady_clock::time_point wait_until_wall_deadline_{};
    std::vector<InputEvent> queued_script_input_;
    std::string pending_screenshot_;
    bool script_failed_ = false;
    ScriptConditions conditions_;
    ScriptActions actions_;
    std::uint64_t frames_run_ = 0;
    double game_time_ = 0;

    FrameStats frame_stats_;
    double frame_rate_ = 0;
    RestPacer rest_;
    double fixed_dt_ = 1.0 / 60.0;
    // Seconds of the steady clock since this App was made.
    double steady_s() const;
    std::chrono::steady_clock::time_point next_frame_at_{};
    std::chrono::steady_clock::time_point made_at_ = std::chrono::steady_clock::now();
    double start_offset_ms_ = 0;  // from $POME_T0_MS to made_at_
};

}  // namespace eng

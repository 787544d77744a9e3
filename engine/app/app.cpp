/*
 * Runs the game from command line to exit code: init claims the user folder and opens the log,
 * then sets up the clock, SDL, audio, renderer, fonts and scene tree, and run loops until the tree
 * is asked to quit. Each step_frame delivers a pending signal, drains SDL's events, advances the
 * script and then gives the time step to the tree, which processes and draws. Real and scripted
 * input meet in send_input, which tracks the mouse and converts window pixels to canvas units. run
 * paces the frames and sets the step for fixed-step runs, so it may be called only after init has
 * succeeded.
 */
#include "engine/app/app.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/input/input_map.h"
#include "engine/physics/area2d.h"
#include "engine/physics/physics_space.h"
#include "engine/platform/os.h"
#include "engine/ui/control.h"
#include "engine/ui/controls.h"

namespace eng {
namespace {
// Set by the constructor and cleared by the destructor, so App::current gives nullptr outside an
// App's lifetime.
App* g_app = nullptr;

// The cap run puts on a software-rendered window when no other frame rate is set.
constexpr double SOFTWARE_WINDOW_FPS = 60;

// Set by the signal handler; the frame loop turns it into a request to the tree.
volatile std::sig_atomic_t g_terminate_signal = 0;

// Does nothing but store the number: a handler can interrupt code that holds a lock or is
// allocating, so logging or notifying the tree from here could deadlock.
extern "C" void on_terminate_signal(int sig) { g_terminate_signal = sig; }

// Both signals share one handler. SA_RESTART lets system calls that a signal interrupts carry on
// instead of failing with EINTR.
void catch_terminate_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_terminate_signal;
    sigemptyset(&sa.sa_mask);
    // A second signal while the game saves ends it at once, the system's way.
    sa.sa_flags = SA_RESETHAND | SA_RESTART;
    // The reset to the default action is per signal: after a SIGTERM, a first SIGINT still reaches
    // the handler, and terminate_delivered_ keeps it from being announced twice.
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

// For "1280x720" the first strtol stops at the 'x' with 1280 and the second starts just after it
// and gives 720. The outputs are written only on success, so a bad size leaves the defaults alone.
bool parse_size(const std::string& s, int* w, int* h) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long a = std::strtol(s.c_str(), &end, 10);
    long b = std::strtol(s.c_str() + x + 1, &end, 10);
    // Also rejects text that is not a number, since strtol gives 0 for it.
    if (a < 64 || b < 64 || a > 16384 || b > 16384) return false;
    *w = int(a);
    *h = int(b);
    return true;
}
}  // namespace

std::string app_usage() {
    return "Usage: pome_lune [options]\n"
           "  --user-dir PATH      folder for saves and logs (default: the system's per-user folder)\n"
           "  --size WxH           window size in pixels (default 1280x720)\n"
           "  --headless           no window: draw offscreen (for scripts and screenshots)\n"
           "  --seed N             random seed\n"
           "  --clock DATE-TIME    start the clock at a local time, e.g. 2026-05-01T10:00:00\n"
           "  --script FILE        run input steps from FILE (see README)\n"
           "  --frames N           quit after N frames\n"
           "  --help               this text\n";
}

// Each false return fills *message, for --help as well as for errors, so the caller can print it
// as it is. Options read before a failure have already been stored in *out.
bool parse_app_args(int argc, char** argv, AppOptions* out, std::string* message) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument whatever it looks like: "--user-dir --headless" names a folder
        // "--headless". Moving i on keeps the loop from reading the value as an option.
        auto value = [&](std::string* v) {
            if (i + 1 >= argc) {
                *message = a + " needs a value\n" + app_usage();
                return false;
            }
            *v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            *message = app_usage();
            return false;
        } else if (a == "--headless") {
            out->headless = true;
        } else if (a == "--user-dir") {
            if (!value(&out->user_dir)) return false;
        } else if (a == "--size") {
            if (!value(&v)) return false;
            if (!parse_size(v, &out->width, &out->height)) {
                *message = "--size: expected WxH, e.g. 1280x720\n";
                return false;
            }
        } else if (a == "--seed") {
            if (!value(&v)) return false;
            char* end = nullptr;
            // strtoull stops at the first character that is not a digit, so "42x" leaves *end at
            // 'x' and is refused.
            unsigned long long s = std::strtoull(v.c_str(), &end, 10);
            if (!end || *end) {
                *message = "--seed: expected a number\n";
                return false;
            }
            // The seed is optional rather than 0 by default, so --seed 0 is a real seed and
            // differs from giving none.
            out->seed = s;
        } else if (a == "--clock") {
            if (!value(&out->clock_start)) return false;
            // Parsed here just to report a mistake early; the text is kept and init parses it
            // again.
            LocalDateTime d;
            if (!parse_local_datetime(out->clock_start, &d)) {
                *message = "--clock: expected a local date-time like 2026-05-01T10:00:00\n";
                return false;
            }
        } else if (a == "--script") {
            if (!value(&out->script_path)) return false;
        } else if (a == "--frames") {
            if (!value(&v)) return false;
            // Zero or less means no limit, because step_frame tests for a value above 0.
            out->max_frames = std::atoi(v.c_str());
        } else {
            *message = "unknown option " + a + "\n" + app_usage();
            return false;
        }
    }
    return true;
}

// Starts nothing in SDL; that is init's work. POME_T0_MS, if set, is the launch time in epoch
// milliseconds and lets ms_since_start include the time before this object existed.
App::App(AppOptions options) : options_(std::move(options)) {
    g_app = this;
    if (const char* t0 = std::getenv("POME_T0_MS"); t0 && *t0) {
        const long long launched = std::atoll(t0);
        const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        // A stamp that is missing, not a number or later than now is ignored, so the offset cannot
        // become negative.
        if (launched > 0 && now >= launched) start_offset_ms_ = double(now - launched);
    }
}

// The wall clock supplies only the part before construction; the rest is steady, so setting the
// system time during a run does not shift it. Built 120 ms after launch and asked 500 ms later, it
// gives 620.
double App::ms_since_start() const {
    return start_offset_ms_ +
           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - made_at_).count();
}

// The order matters: the tree goes first, as its nodes can hold textures; the UI's font pointer is
// cleared before the fonts shut down; the painter, built on the renderer and fonts, goes before
// both; SDL itself is last.
App::~App() {
    tree_.reset();
    set_ui_fonts(nullptr);
    painter_.reset();
    fonts_.shutdown();
    renderer_.shutdown();
    // Closes the mixer device if either attempt in init_audio opened it.
    if (audio_ok_) Mix_CloseAudio();
    // Stays false when init failed before or in SDL_Init, and then none of these libraries was
    // started.
    if (sdl_ok_) {
        Mix_Quit();
        TTF_Quit();
        IMG_Quit();
        SDL_Quit();
    }
    // If another App was made later, g_app points to that one and has to be left alone.
    if (g_app == this) g_app = nullptr;
}

App* App::current() { return g_app; }

// Has no failure result: if the dummy driver does not open either, audio_ok_ stays false and init
// carries on without sound.
void App::init_audio() {
    // No sound device: play silent on SDL's dummy driver rather than fail.
    auto open = []() { return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0; };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && open()) {
        audio_ok_ = true;
        const char* drv = SDL_GetCurrentAudioDriver();
        // The first attempt can already land on the dummy driver, for instance when the
        // environment asks for it.
        audio_dummy_ = drv && std::string(drv) == "dummy";
        log_info(std::string("Audio: ") + (drv ? drv : "?"));
        return;
    }
    // SDL_GetError is read before the calls below, which could replace the message.
    log_info(std::string("Audio: no sound device (") + SDL_GetError() + "), running silent");
    // SDL picks the audio driver when the subsystem starts, so it has to be stopped before another
    // driver can be chosen.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    // Overwrites a value the user may have set: SDL lets the environment variable win over a hint
    // of normal priority, so the hint alone would not be enough.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && open()) {
        audio_ok_ = true;
        audio_dummy_ = true;
    }
}

// Returns false on the first step that fails. The tree is made late, so after a failure tree_ may
// still be null and neither run nor step_frame may be called.
bool App::init(std::string* error) {
    user_dir_ = options_.user_dir.empty() ? default_user_dir() : options_.user_dir;
    // Paths below are made by plain appending: "saves" becomes "saves/" and the log folder
    // "saves/logs/".
    if (!user_dir_.empty() && user_dir_.back() != '/') user_dir_ += '/';
    if (!make_dirs(user_dir_)) {
        *error = "Cannot create the user folder " + user_dir_;
        return false;
    }
    // Before the log: a second copy must not even touch the first one's files.
    std::string lock_error;
    // Kept in a member so that the lock outlasts init. The text "already running" is compared word
    // for word below, so changing it in the lock class changes what the player is told.
    if (!user_dir_lock_.acquire(user_dir_ + "pome_lune.lock", &lock_error)) {
        *error = lock_error == "already running"
                     ? "the game is already running on the folder " + user_dir_ + " (close it first)"
                     : lock_error;
        return false;
    }
    // One log per run in "logs/", the last few runs' kept beside it (problem reports send them).
    std::string logs = user_dir_ + "logs/";
    make_dirs(logs);
    // Rotate before opening, so that the last run's log is moved aside rather than written to by
    // this run.
    rotate_log_files(logs, "pome_lune", 4);
    log_open_file(logs + "pome_lune.log");
    // A signal that arrives during the rest of init is only remembered; the first step_frame
    // delivers it, when there is a tree to notify.
    catch_terminate_signals();

    if (!options_.clock_start.empty()) {
        LocalDateTime d;
        // The result is not looked at, because parse_app_args has already accepted this text.
        parse_local_datetime(options_.clock_start, &d);
        auto mc = std::make_unique<ManualClock>();
        mc->set_local(d.year, d.month, d.day, d.hour, d.minute, d.second);
        // A plain pointer to the clock that clock_ owns, taken before the move. It is non-null
        // only for runs with a set start time, and step_frame and clock_forward test it for that.
        manual_clock_ = mc.get();
        clock_ = std::move(mc);
    } else {
        clock_ = std::make_unique<SystemClock>();
    }
    // Without --seed the seed is the clock's time in milliseconds. With --clock that is the given
    // start time, so two runs in the same time zone get the same seed.
    rng_.set_seed(options_.seed ? *options_.seed : std::uint64_t(clock_->unix_time() * 1000.0));

    if (options_.headless) {
        // SDL reads these hints when it starts video, so they must be set before the renderer does
        // that.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    // SDL would turn SIGTERM and SIGINT into a window close (the quit confirmation); they are
    // the game's own: save and go.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Audio is left out, so that a machine without a sound device does not fail here; init_audio
    // starts it with its own fallback.
    if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        *error = std::string("SDL could not start: ") + SDL_GetError();
        return false;
    }
    // From here on the destructor has libraries to shut down, even if a later step of init fails.
    sdl_ok_ = true;
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    init_audio();

    RendererOptions ro;
    ro.title = options_.title;
    ro.width = options_.width;
    ro.height = options_.height;
    ro.headless = options_.headless;
    ro.resizable = true;
    // Offscreen there is no display to wait for, and scripted runs should go as fast as they can.
    ro.vsync = !options_.headless;
    if (!renderer_.init(ro, error)) return false;
    if (!fonts_.init(&renderer_, error)) return false;
    painter_ = std::make_unique<Painter>(renderer_, fonts_);
    // Set before the tree exists, so that controls find the fonts when they measure their text.
    set_ui_fonts(&fonts_);

    InputMap::get().load_defaults();
    tree_ = std::make_unique<SceneTree>();
    // POME_FULL_REDRAW=1 draws every frame whole (to compare pictures and costs);
    // POME_KEPT_TEXTURE=1 keeps frames in a texture even on the software renderer, as GPU
    // renderers do (to compare the two headless).
    if (const char* full = std::getenv("POME_FULL_REDRAW"); full && *full && *full != '0')
        tree_->set_partial_redraw(false);
    if (const char* tex = std::getenv("POME_KEPT_TEXTURE"); tex && *tex && *tex != '0')
        painter_->set_kept_frames_in_texture(true);
    tree_->set_base_size({float(options_.width), float(options_.height)});
    Vec2 out = renderer_.output_size();
    // Uses the size asked for when the renderer reports no output width.
    tree_->set_window_size(out.x > 0 ? out : Vec2{float(options_.width), float(options_.height)});

    conditions_["always"] = []() { return true; };
    // The script is read and parsed whole before the first frame, so a mistake in its syntax stops
    // the start instead of turning up in mid-run.
    if (!options_.script_path.empty()) {
        std::ifstream in(options_.script_path);
        if (!in) {
            *error = "Cannot read the script " + options_.script_path;
            return false;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        if (!load_script(ss.str(), error)) {
            *error = options_.script_path + ": " + *error;
            return false;
        }
    }
    // The script step runs before iterate, so a screenshot it asks for shows that same frame,
    // complete but not yet presented. The name is cleared even if saving failed, so the attempt is
    // not repeated each frame; a failure is logged and does not mark the script as failed.
    tree_->set_before_present([this]() {
        if (pending_screenshot_.empty()) return;
        std::string err;
        if (renderer_.save_screenshot(pending_screenshot_, &err))
            log_info("Script: screenshot " + pending_screenshot_);
        else
            log_error("Script: screenshot failed: " + err);
        pending_screenshot_.clear();
    });
    return true;
}

bool App::load_script(const std::string& text, std::string* error) {
    // Resets only the position: waits and queued input left from an earlier script stay as they
    // are.
    script_index_ = 0;
    return parse_script(text, &script_, error);
}

// Works on a copy. At a canvas scale of 2 the window point (640, 360) becomes (320, 180). A scale
// of 0 leaves the event in window pixels rather than dividing by it.
InputEvent App::to_canvas(InputEvent e) const {
    float s = tree_->canvas_scale();
    if (s > 0) {
        e.position = e.position / s;
        e.relative = e.relative / s;
    }
    return e;
}

// Real seconds since construction, the time base for rest_. It is separate from game_time_, which
// adds up clamped or fixed steps.
double App::steady_s() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - made_at_).count(); }

// The one way in for input, real or scripted. Positions come in as window pixels; last_mouse_
// keeps that unit, and the tree gets a canvas copy.
void App::send_input(InputEvent e) {
    // Restarts the idle timing that run consults when it chooses a frame rate.
    rest_.input(steady_s());
    if (e.type == InputType::MOUSE_BUTTON) {
        // Buttons count from 1, so left is bit 1 and the third button bit 4. Holding left (1),
        // pressing the third gives 5, and letting go of left leaves 4.
        int bit = 1 << (e.button - 1);
        held_buttons_ = e.pressed ? (held_buttons_ | bit) : (held_buttons_ & ~bit);
        e.buttons_held = held_buttons_;
    } else if (e.type == InputType::MOUSE_MOTION) {
        e.buttons_held = held_buttons_;
        // Scripted moves carry no relative part, so it is worked out here: from (100, 50) to (110,
        // 50) gives (10, 0). This has to happen before last_mouse_ is updated below.
        if (e.relative == Vec2{}) e.relative = e.position - last_mouse_;
    }
    // A wheel event does not move the pointer, so it leaves the last position as it was.
    if (e.is_pointer() && e.type != InputType::WHEEL) last_mouse_ = e.position;
    // `handled` is read from this copy afterwards, because it is the copy, not e, that is
    // dispatched.
    InputEvent c = to_canvas(e);
    tree_->dispatch_input(c);
    // Escape (and the Android back key) is also the back request when nothing took it.
    if (e.type == InputType::KEY && e.pressed && !e.echo && !c.handled &&
        (e.keycode == SDLK_ESCAPE || e.keycode == SDLK_AC_BACK)) {
        tree_->notify_all(NOTIFICATION_WM_GO_BACK_REQUEST);
    }
}

void App::handle_sdl_event(const SDL_Event& ev) {
    InputEvent e;
    switch (ev.type) {
        case SDL_QUIT:
            tree_->notify_all(NOTIFICATION_WM_QUIT_REQUEST);
            // With auto-accept off, the nodes that got the notification decide whether to quit,
            // for example after asking the player.
            if (auto_accept_quit_) tree_->quit(0);
            break;
        case SDL_WINDOWEVENT:
            // Each of these can call for a fresh picture at once, so they end the low frame rate
            // of a resting game, as a key would. Losing focus does not.
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || ev.window.event == SDL_WINDOWEVENT_EXPOSED ||
                ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                rest_.input(steady_s());
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) tree_->notify_all(NOTIFICATION_WM_FOCUS_IN);
            else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // The key-up events will go to another window, so held actions would stay down
                // without this. It comes before the notification, so listeners already see them
                // released.
                InputMap::get().release_all();
                tree_->notify_all(NOTIFICATION_WM_FOCUS_OUT);
            } else if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
                tree_->redraw_all_next();  // what the window showed may be gone
            } else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Asks the renderer instead of using the event's numbers, which are in window
                // units and differ from pixels on high-density displays.
                tree_->set_window_size(renderer_.output_size());
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // The frame kept in a texture is gone with it.
            painter_->drop_kept_textures();
            tree_->redraw_all_next();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            e.type = InputType::KEY;
            e.pressed = ev.type == SDL_KEYDOWN;
            // Marks the repeats of a held key; send_input uses it so that holding Escape asks to
            // go back once.
            e.echo = ev.key.repeat != 0;
            e.keycode = ev.key.keysym.sym;
            send_input(e);
            break;
        case SDL_TEXTINPUT:
            e.type = InputType::TEXT;
            e.text = ev.text.text;
            send_input(e);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // SDL also makes mouse events out of touches; passing them on would act on each touch
            // twice.
            if (ev.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as fingers
            e.type = InputType::MOUSE_BUTTON;
            e.pressed = ev.type == SDL_MOUSEBUTTONDOWN;
            e.button = ev.button.button;
            e.position = {float(ev.button.x), float(ev.button.y)};
            send_input(e);
            break;
        case SDL_MOUSEMOTION:
            if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
            e.type = InputType::MOUSE_MOTION;
            e.position = {float(ev.motion.x), float(ev.motion.y)};
            e.relative = {float(ev.motion.xrel), float(ev.motion.yrel)};
            send_input(e);
            break;
        case SDL_MOUSEWHEEL:
            e.type = InputType::WHEEL;
            e.wheel = {float(ev.wheel.x), float(ev.wheel.y)};
            // The event is given the last known pointer position, so the tree can find what lies
            // under it.
            e.position = last_mouse_;
            send_input(e);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            // SDL gives finger positions as fractions of the window: (0.5, 0.25) in 1280x720 is
            // the pixel (640, 180).
            Vec2 ws = renderer_.output_size();
            e.type = ev.type == SDL_FINGERMOTION ? InputType::TOUCH_DRAG : InputType::TOUCH;
            e.pressed = ev.type != SDL_FINGERUP;
            // Finger ids can be large 64-bit numbers. The mask drops the sign and the high bits,
            // so the remainder lies between 0 and 9: id 23 becomes 3.
            e.finger = int(ev.tfinger.fingerId & 0x7fffffff) % 10;
            e.position = {ev.tfinger.x * ws.x, ev.tfinger.y * ws.y};
            e.relative = {ev.tfinger.dx * ws.x, ev.tfinger.dy * ws.y};
            send_input(e);
            break;
        }
        default:
            break;
    }
}

// Called once a frame by step_frame. Queued input goes first, then waits, then new steps. A step
// that returns uses up the frame; one that continues or falls to the end of the loop lets the next
// step run in the same frame. A step that fails is logged, sets script_failed_ and the script goes
// on.
void App::run_script_step() {
    // One event a frame, so the game processes a frame between press and release as it would with
    // a real hand. A tap thus takes three frames: move, press, release.
    if (!queued_script_input_.empty()) {
        InputEvent e = queued_script_input_.front();
        queued_script_input_.erase(queued_script_input_.begin());
        send_input(e);
        return;
    }
    if (wait_frames_ > 0) {
        --wait_frames_;
        return;
    }
    // step_frame counts this down and also ends wait_until, whose deadline is -1 when nothing is
    // being waited for.
    if (wait_seconds_ > 0) return;
    if (wait_until_deadline_ >= 0) return;
    while (script_index_ < script_.size()) {
        // The index moves on before the step runs, so `continue` after an error goes to the next
        // step.
        const ScriptStep& s = script_[script_index_++];
        // Does not check the argument count, so the steps below look at args.size() before reading
        // an optional argument.
        auto num = [&](size_t i) { return std::strtod(s.args[i].c_str(), nullptr); };
        auto pointer = [&](InputType t, bool pressed, Vec2 p) {
            InputEvent e;
            e.type = t;
            e.pressed = pressed;
            e.button = MOUSE_LEFT;
            e.position = p;
            return e;
        };
        // A world object's origin in window pixels, through the camera.
        auto world_to_window = [&](const Node2D& item) {
            // The camera transform applies first, then the stretch to the window. send_input takes
            // the stretch out again, so these events follow the same path as real ones.
            return (tree_->stretch_transform() * tree_->canvas_transform()).xform(item.global_position());
        };
        // The point is fixed when the tap is queued; an object that moves during the three frames
        // is tapped where it was.
        auto queue_world_tap = [&](const Node2D& item) {
            Vec2 p = world_to_window(item);
            queued_script_input_.push_back(pointer(InputType::MOUSE_MOTION, false, p));
            queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, true, p));
            queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, false, p));
        };
        // World points become window pixels through the camera as it is now.
        const bool world = s.verb.size() > 6 && s.verb.compare(s.verb.size() - 6, 6, "_world") == 0;
        // "tap_world" loses its last 6 characters and becomes "tap". Only the steps compared
        // through `verb` (tap, press, release, move) take the suffix; the others compare s.verb.
        const std::string verb = world ? s.verb.substr(0, s.verb.size() - 6) : s.verb;
        auto point = [&](size_t i) {
            Vec2 p{float(num(i)), float(num(i + 1))};
            return world ? tree_->stretch_transform().xform(tree_->canvas_transform().xform(p)) : p;
        };
        if (verb == "tap") {
            Vec2 p = point(0);
            queued_script_input_.push_back(pointer(InputType::MOUSE_MOTION, false, p));
            queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, true, p));
            queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, false, p));
            // The queue now has entries, so this call sends the first one in the current frame and
            // returns; it does not recurse further. The other steps that queue input end the same
            // way.
            return run_script_step();
        } else if (verb == "press" || verb == "release") {
            Vec2 p = point(0);
            queued_script_input_.push_back(pointer(InputType::MOUSE_MOTION, false, p));
            queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, verb == "press", p));
            return run_script_step();
        } else if (verb == "move") {
            // A single event needs no queue: it is sent at once and uses this frame.
            send_input(pointer(InputType::MOUSE_MOTION, false, point(0)));
            return;
        } else if (s.verb == "drag") {
            Vec2 a{float(num(0)), float(num(1))}, b{float(num(2)), float(num(3))};
            // At least one step, because the count divides below.
            int steps = s.args.size() > 4 ? std::max(1, int(num(4))) : 10;
            queued_script_input_.push_back(pointer(InputType::MOUSE_MOTION, false, a));
            queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, true, a));
            // Starts at 1 so that the last move lands on b before the release: from 0 to 100 in 4
            // steps gives 25, 50, 75, 100. The default 10 steps make a drag of 13 frames.
            for (int i = 1; i <= steps; ++i)
                queued_script_input_.push_back(pointer(InputType::MOUSE_MOTION, false, lerp(a, b, float(i) / float(steps))));
            queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, false, b));
            return run_script_step();
        } else if (s.verb == "tap_node" || s.verb == "drag_node" || s.verb == "press_node") {
            Node* target = tree_->root()->get_node(s.args[0]);
            // Both casts give nullptr for a node that was not found, so the checks below cover a
            // wrong path too.
            auto* c = dynamic_cast<Control*>(target);
            auto* world_item = dynamic_cast<Node2D*>(target);
            // Only tap_node accepts a world object; pressing and dragging need a control, whose
            // size places the points.
            if (s.verb == "tap_node" && !c && world_item && world_item->is_visible_in_tree()) {
                queue_world_tap(*world_item);
                return run_script_step();
            }
            if (!c || !c->is_visible_in_tree()) {
                log_error("Script: line " + std::to_string(s.line) + ": no visible control " + s.args[0]);
                script_failed_ = true;
                continue;
            }
            // Goes from the control's own coordinates to window pixels. For a control of 200x40,
            // at(0.5, 0.5) starts from its local centre (100, 20).
            Transform2D to_px = tree_->stretch_transform() * c->get_screen_transform();
            auto at = [&](float fx, float fy) { return to_px.xform(c->size() * Vec2{fx, fy}); };
            // Leaves the button down, so the script needs a later `release`. Two extra arguments
            // choose the point as fractions of the control's size.
            if (s.verb == "press_node") {
                Vec2 p = s.args.size() == 3 ? at(float(num(1)), float(num(2))) : at(0.5f, 0.5f);
                queued_script_input_.push_back(pointer(InputType::MOUSE_MOTION, false, p));
                queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, true, p));
            } else if (s.verb == "tap_node") {
                Vec2 p = at(0.5f, 0.5f);
                queued_script_input_.push_back(pointer(InputType::MOUSE_MOTION, false, p));
                queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, true, p));
                queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, false, p));
            } else {
                // The fractions are not clamped, so a drag can begin or end outside the control.
                Vec2 a = at(float(num(1)), float(num(2))), b = at(float(num(3)), float(num(4)));
                int steps = s.args.size() > 5 ? std::max(1, int(num(5))) : 10;
                queued_script_input_.push_back(pointer(InputType::MOUSE_MOTION, false, a));
                queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, true, a));
                for (int i = 1; i <= steps; ++i)
                    queued_script_input_.push_back(
                        pointer(InputType::MOUSE_MOTION, false, lerp(a, b, float(i) / float(steps))));
                queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, false, b));
            }
            return run_script_step();
        } else if (s.verb == "tap_child") {
            // A world object under PATH that a tap would really reach: its touch area's centre
            // is in the window, no control covers it and no area stands in front of it there.
            // Without one, the first object whose origin is in the window.
            Node* parent = tree_->root()->get_node(s.args[0]);
            const Vec2 window = tree_->window_size();
            const Transform2D to_window = tree_->stretch_transform() * tree_->canvas_transform();
            // The right and bottom edges are excluded: in a window 1280 wide, x = 1279.5 counts
            // and 1280 does not.
            auto in_window = [&](Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x < window.x && p.y < window.y; };
            std::optional<Vec2> reachable;
            Node2D* fallback = nullptr;
            // A missing parent gives an empty list, so it ends in the "nothing on screen" error
            // below.
            for (Node* n : parent ? parent->children() : std::vector<Node*>{}) {
                auto* item = dynamic_cast<Node2D*>(n);
                if (!item || !item->is_visible_in_tree() || item->is_queued_for_deletion()) continue;
                // Kept while the search goes on, since a later child may still be reachable by its
                // touch area.
                if (!fallback && in_window(world_to_window(*item))) fallback = item;
                auto* area = dynamic_cast<Area2D*>(item);
                if (!area || area->shapes().empty() || !area->is_input_pickable()) continue;
                // Only the area's first shape is used, by the centre of its bounds.
                const Vec2 world = area->get_global_transform().xform(area->shapes().front().bounds().center());
                const Vec2 p = to_window.xform(world);
                // control_at is asked in canvas units, so the window stretch is undone for it.
                if (!in_window(p) || tree_->control_at(tree_->stretch_transform().xform_inv(p))) continue;
                // The test needs this area to be first among the hits; an area that is hit behind
                // another one would not get the tap.
                std::vector<PointHit> hits = tree_->physics_space().intersect_point(world);
                if (hits.empty() || hits.front().area != area) continue;
                reachable = p;
                break;
            }
            if (!reachable && !fallback) {
                log_error("Script: line " + std::to_string(s.line) + ": nothing of " + s.args[0] + " on screen");
                script_failed_ = true;
                continue;
            }
            Vec2 p = reachable ? *reachable : world_to_window(*fallback);
            queued_script_input_.push_back(pointer(InputType::MOUSE_MOTION, false, p));
            queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, true, p));
            queued_script_input_.push_back(pointer(InputType::MOUSE_BUTTON, false, p));
            return run_script_step();
        } else if (s.verb == "wheel") {
            InputEvent e = pointer(InputType::WHEEL, false, {float(num(0)), float(num(1))});
            e.button = 0;
            int steps = int(num(2));
            // Each queued event is one notch, so -3 steps become three events of -1 over three
            // frames. With 0 steps only the pointer move is queued.
            e.wheel = {0, steps > 0 ? 1.0f : -1.0f};
            queued_script_input_.push_back(pointer(InputType::MOUSE_MOTION, false, e.position));
            for (int i = 0; i < std::abs(steps); ++i) queued_script_input_.push_back(e);
            return run_script_step();
        } else if (s.verb == "key" || s.verb == "key_down" || s.verb == "key_up") {
            SDL_Keycode k = SDL_GetKeyFromName(s.args[0].c_str());
            if (k == SDLK_UNKNOWN) {
                log_error("Script: line " + std::to_string(s.line) + ": unknown key " + s.args[0]);
                script_failed_ = true;
                continue;
            }
            InputEvent e;
            e.type = InputType::KEY;
            e.keycode = k;
            // `key` sends the press in this frame and the release in the next; key_down and key_up
            // send their one half.
            e.pressed = s.verb != "key_up";
            if (s.verb != "key") {
                send_input(e);  // held (or let go) until a later step
                return;
            }
            // push_back copies the event, so e can be changed and queued again as the release.
            queued_script_input_.push_back(e);
            e.pressed = false;
            queued_script_input_.push_back(e);
            return run_script_step();
        } else if (s.verb == "wait") {
            // This frame counts as the first: `wait 3` stores 2, two more frames count it down,
            // and the next step runs in the fourth.
            wait_frames_ = std::max(0, int(num(0)) - 1);
            return;
        } else if (s.verb == "wait_seconds") {
            wait_seconds_ = num(0);
            return;
        } else if (s.verb == "wait_until") {
            auto it = conditions_.find(s.args[0]);
            if (it == conditions_.end()) {
                log_error("Script: line " + std::to_string(s.line) + ": unknown condition " + s.args[0]);
                script_failed_ = true;
                continue;
            }
            // A condition that already holds costs no frame.
            if (it->second()) continue;
            double timeout = s.args.size() > 1 ? num(1) : 30;
            // Two deadlines, and step_frame needs both to have passed. An unpaced headless run can
            // get through 30 s of game time in far less real time, and a slow one can take much
            // longer, so neither clock alone gives the game a fair chance.
            wait_until_deadline_ = game_time_ + timeout;
            wait_until_wall_deadline_ =
                std::chrono::steady_clock::now() +
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeout));
            --script_index_;  // test it again next frame
            return;
        } else if (s.verb == "screenshot") {
            pending_screenshot_ = s.args[0];
            return;
        } else if (s.verb == "close") {
            SDL_Event ev{};
            ev.type = SDL_QUIT;
            // Takes the path of a real window close, with the notification and the auto-accept
            // rule.
            handle_sdl_event(ev);
            return;
        } else if (s.verb == "focus_out" || s.verb == "focus_in") {
            // Does what losing the window's focus does, in the same order.
            if (s.verb == "focus_out") InputMap::get().release_all();
            tree_->notify_all(s.verb == "focus_in" ? NOTIFICATION_WM_FOCUS_IN : NOTIFICATION_WM_FOCUS_OUT);
            return;
        } else if (s.verb == "resize") {
            int w = int(num(0)), h = int(num(1));
            SDL_SetWindowSize(renderer_.window(), w, h);
            Vec2 out = renderer_.output_size();
            // A headless run takes the size asked for directly; a window reports what it really
            // got.
            tree_->set_window_size(out.x > 0 && !renderer_.is_headless() ? out : Vec2{float(w), float(h)});
            return;
        } else if (s.verb == "clock_forward") {
            // Time passing while the game is away (focus_out, clock_forward, focus_in).
            if (!manual_clock_) {
                log_error("Script: line " + std::to_string(s.line) + ": clock_forward needs --clock");
                script_failed_ = true;
                continue;
            }
            // Does not return, so the next step runs in this same frame, before the tree has
            // processed the new time.
            manual_clock_->advance(num(0));
            log_info("Script: the clock moved " + s.args[0] + " s forward");
        } else if (s.verb == "act") {
            auto it = actions_.find(s.args[0]);
            std::string err = "unknown action " + s.args[0];
            // The action gets the words after its name: `act give coins 5` passes "coins" and "5"
            // to "give". `err` is filled in beforehand for a name that is not registered; the find
            // test comes first, so the missing entry is not called.
            if (it == actions_.end() || !it->second(std::vector<std::string>(s.args.begin() + 1, s.args.end()), &err)) {
                log_error("Script: line " + std::to_string(s.line) + ": " + err);
                script_failed_ = true;
            }
            continue;
        } else if (s.verb == "log") {
            std::string text;
            for (auto& a : s.args) text += (text.empty() ? "" : " ") + a;
            log_info("Script: " + text);
        } else if (s.verb == "measure_begin") {
            frame_stats_.begin(s.args[0]);
        } else if (s.verb == "measure_end") {
            FrameSummary sum;
            // Frames are reported at the end of step_frame, after the script step, so the frame
            // that runs measure_end is not yet in the summary.
            if (!frame_stats_.end(s.args[0], &sum)) {
                log_error("Script: line " + std::to_string(s.line) + ": no measure " + s.args[0] + " begun");
                script_failed_ = true;
                continue;
            }
            std::printf("measure %s: %s\n", s.args[0].c_str(), sum.line().c_str());
            // Output into a pipe is buffered in blocks; flushing lets a reading program see the
            // line while the game still runs.
            std::fflush(stdout);
            log_info("Script: measure " + s.args[0] + ": " + sum.line());
        } else if (s.verb == "frame_rate") {
            set_frame_rate(num(0));
        } else if (s.verb == "mark") {
            char line[160];
            // snprintf cuts a long line to 159 characters, so the numbers at its end are what a
            // very long name would cost.
            std::snprintf(line, sizeof line, "mark %s: ms=%.1f peak_rss_mb=%.1f cpu_s=%.2f", s.args[0].c_str(),
                          ms_since_start(), process_peak_rss_mb(), process_cpu_seconds());
            std::printf("%s\n", line);
            std::fflush(stdout);
            log_info(std::string("Script: ") + line);
        } else if (s.verb == "quit") {
            // Returns so that no later step runs in this frame; the tree still finishes it before
            // run sees the request.
            tree_->quit(s.args.empty() ? 0 : int(num(0)));
            return;
        }
    }
}

// g_terminate_signal stays set, so step_frame calls this each frame from then on and the flag lets
// the notice out once. With auto-accept off, the nodes notified have to quit the tree themselves,
// after saving for instance.
void App::deliver_terminate_request() {
    if (terminate_delivered_) return;
    terminate_delivered_ = true;
    log_info(std::string("The system asks the game to end (") + (g_terminate_signal == SIGINT ? "SIGINT" : "SIGTERM") +
             ")");
    tree_->notify_all(NOTIFICATION_WM_TERMINATE_REQUEST);
    if (auto_accept_quit_) tree_->quit(0);
}

// Input and script come before iterate, so the frame drawn already reflects them.
void App::step_frame() {
    if (g_terminate_signal) deliver_terminate_request();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) handle_sdl_event(ev);
    // The step for fixed-step runs, which run sets to 1/60 s or, while resting, to the longer
    // frame time.
    double dt = fixed_dt_;
    // Set on the first call, just before `now`, so the first measured step is close to zero and
    // not the time init took.
    static auto last = std::chrono::steady_clock::now();
    auto now = std::chrono::steady_clock::now();
    if (!options_.fixed_step()) {
        dt = std::chrono::duration<double>(now - last).count();
        if (dt > 0.1) dt = 0.1;  // a stall (window dragged) must not fast-forward the game
        // Keeps game time moving forward even if two readings of the clock are equal.
        if (dt <= 0) dt = 1e-4;
    }
    last = now;
    if (!script_.empty()) {
        // Counted in game time: at the fixed step of 1/60 s, wait_seconds 1 lasts about 60 frames,
        // however quickly they run.
        if (wait_seconds_ > 0) wait_seconds_ -= dt;
        if (wait_until_deadline_ >= 0) {
            // run_script_step put the index back, so it still points at the wait_until step; both
            // ways out of the wait move it on.
            const ScriptStep& s = script_[script_index_];
            if (conditions_[s.args[0]]()) {
                wait_until_deadline_ = -1;
                ++script_index_;
            } else if (game_time_ > wait_until_deadline_ && now > wait_until_wall_deadline_) {
                log_error("Script: line " + std::to_string(s.line) + ": timed out waiting for " + s.args[0]);
                script_failed_ = true;
                wait_until_deadline_ = -1;
                ++script_index_;
            }
        }
        // Comes after the waits are checked, so the step after a finished wait runs in this very
        // frame.
        run_script_step();
    }
    // The set clock runs along with game time and is moved before the tree, so nodes see the new
    // time in this frame.
    if (manual_clock_) manual_clock_->advance(dt);
    game_time_ += dt;
    tree_->iterate(dt, painter_.get());
    ++frames_run_;
    if (frame_stats_.active()) {
        const DrawList::Outcome& drawn = tree_->last_redraw();
        const Vec2 px = renderer_.output_size();
        const double all = double(px.x) * double(px.y);
        // Records the share of the window that was redrawn: 92160 pixels of 1280x720 give 0.1. A
        // full redraw counts as 1, and an output of size zero as 0.
        frame_stats_.frame_done(std::chrono::steady_clock::now(),
                                drawn.full ? 1.0 : all > 0 ? std::min(1.0, double(drawn.pixels) / all) : 0.0);
    }
    // Without overwriting the code of a quit already asked for.
    if (options_.max_frames > 0 && frames_run_ >= std::uint64_t(options_.max_frames) && !tree_->quit_requested())
        tree_->quit(0);
}

// Draws frames until the tree is asked to quit. The wait comes after each frame, so the first one
// is not delayed.
int App::run() {
    while (!tree_->quit_requested()) {
        step_frame();
        // A window on the software renderer has no vsync to wait on: uncapped, an idle island
        // would take a whole core drawing nothing new.
        const double paced = frame_rate_ > 0                                     ? frame_rate_
                             : !options_.fixed_step() && renderer_.is_software() ? SOFTWARE_WINDOW_FPS
                                                                                 : 0.0;
        // A vsynced window paces itself; it too rests.
        const double full =
            paced > 0 ? paced : !options_.fixed_step() && renderer_.vsync() ? renderer_.refresh_rate() : 0.0;
        const double rate = rest_.rate(full, steady_s());
        // With no pace at all `full` is 0, so this is false and the rate is not divided by.
        // Resting at 10 frames a second out of 60 makes the fixed step 0.1 s, and ten frames still
        // make one second of game time.
        const bool resting = rate < full;
        // A scripted run's game time keeps pace with the wall while it rests.
        fixed_dt_ = resting ? 1.0 / rate : 1.0 / 60.0;
        if (paced > 0 || resting) {
            // Sleep to the next frame's slot; after a late frame, start counting afresh.
            auto now = std::chrono::steady_clock::now();
            auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(1.0 / rate));
            // Slots are counted from the last slot and not from the moment of waking, so small
            // oversleeps do not add up. At 60 frames a second, waking 1 ms late makes the next
            // wait about 1 ms shorter.
            next_frame_at_ = next_frame_at_ + period;
            if (next_frame_at_ < now) {
                // Drops the missed slots; otherwise a long stall would be followed by a burst of
                // frames with no wait between them.
                next_frame_at_ = now;
            } else if (!resting) {
                std::this_thread::sleep_until(next_frame_at_);
            } else {
                // Resting: a key or the pointer ends the wait within a few milliseconds.
                constexpr auto CHUNK = std::chrono::milliseconds(4);
                while ((now = std::chrono::steady_clock::now()) < next_frame_at_) {
                    // Pumping fills SDL's queue and SDL_HasEvents only looks at it, so the event
                    // is still there for step_frame to take.
                    SDL_PumpEvents();
                    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) {
                        // Moves the slot to now, so the frame after this early one is timed from
                        // here and not from the abandoned slot.
                        next_frame_at_ = now;
                        break;
                    }
                    // Stops at the slot when less than a chunk is left, so resting does not
                    // overshoot it by design.
                    std::this_thread::sleep_until(std::min(next_frame_at_, now + CHUNK));
                }
            }
        }
        // Reaching the last step is not enough: a final tap still has its release queued, and a
        // final wait still has to run out.
        if (!script_.empty() && script_done() && queued_script_input_.empty() && wait_frames_ == 0 &&
            wait_seconds_ <= 0 && wait_until_deadline_ < 0 && pending_screenshot_.empty()) {
            // A script that ends without quitting leaves the game running only in a window; a
            // script's own `quit CODE` keeps its code.
            if (options_.headless && !tree_->quit_requested()) tree_->quit(0);
        }
    }
    int code = tree_->exit_code();
    // A failed step turns a clean exit code into 1, so calling scripts notice; a non-zero code
    // from the game or from `quit` is kept.
    if (script_failed_ && code == 0) code = 1;
    return code;
}

}  // namespace eng

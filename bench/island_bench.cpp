// Times the island scene drawn through the engine: the tree's own frame step (process,
// layers, y-sort, painter, present) on the headless software renderer or the desktop one.
// Prints one line: "ours <config>: frames=.. mean=.. p50=.. p95=.. p99=.. max=..
// startup_ms=.. peak_rss_mb=.. cpu_s=.. cpu_pct=.. renderer=..".
// ISL_T0_MS (epoch ms taken by the launcher just before starting us) gives startup_ms.

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/island_scene.h"
#include "bench/island_textures.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/controls.h"

#ifndef ISLAND_TEXTURE_DIR
// A relative path, looked up from the directory the program is run in; a build that passes its own
// ISLAND_TEXTURE_DIR replaces it.
#define ISLAND_TEXTURE_DIR "bench/textures"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// parse overwrites just the fields named on the command line, so these initialisers are the
// defaults that USAGE quotes and must change together with it.
struct Options {
    bool headless = true;
    std::string config;  // empty: named after the renderer
    int warmup = 60;
    int frames = 600;
    double seconds = 10;
    std::string screenshot;
    std::string texture_dir = ISLAND_TEXTURE_DIR;
    std::string write_textures;
    bool split = false;
    bool quiet = true;
    double step = 0;           // game time a frame; 0: the wall time since the last frame
    bool full_redraw = false;  // draw every frame whole, even where it did not change
};

const char* USAGE =
    "Usage: island_bench [options]\n"
    "  --renderer headless|desktop  headless: offscreen software (default); desktop: a window with\n"
    "                               the engine's renderer choice (OpenGL ES 2, default, software)\n"
    "  --config NAME                name printed after \"ours\" (default: sw-off, or gles2/gl/sw\n"
    "                               after the desktop renderer SDL gave)\n"
    "  --warmup N                   frames dropped before measuring (default 60)\n"
    "  --frames N                   frames measured (default 600)\n"
    "  --seconds S                  stop measuring after S s of wall time (default 10)\n"
    "  --screenshot FILE            PNG of the last frame (drawn again after measuring)\n"
    "  --textures DIR               folder of tree/rock/house/flower/bun.png\n"
    "  --write-textures DIR         write the five pictures to DIR and exit\n"
    "  --split                      also print where frames and start-up go, and the copy cache\n"
    "  --step S                     S seconds of game time a frame (buns move as at 1/S frames a\n"
    "                               second); default: the wall time since the last frame\n"
    "  --full-redraw                draw every frame whole (no redraw of only what changed)\n"
    "  --log                        keep the engine's log lines on stdout\n";

// Returns false for --help as well as for a bad option or a missing value, so main prints the
// usage and returns 2 in each case. The flags without a value are compared first, because the
// branch after them calls next() and would swallow the following argument. Numbers are read with
// atoi and atof, which give 0 for text: "--frames x" therefore measures 1 frame, the lower bound.
bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value, so the loop does not read it again as an option; nullptr when
        // the option was the last argument.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--split") o->split = true;
        else if (a == "--full-redraw") o->full_redraw = true;
        else if (a == "--log") o->quiet = false;
        else if (a == "--help" || a == "-h") return false;
        else if (!(v = next())) return false;
        else if (a == "--renderer") {
            if (std::strcmp(v, "headless") == 0) o->headless = true;
            else if (std::strcmp(v, "desktop") == 0) o->headless = false;
            else return false;
        } else if (a == "--config") o->config = v;
        else if (a == "--warmup") o->warmup = std::max(0, std::atoi(v));
        else if (a == "--frames") o->frames = std::max(1, std::atoi(v));
        else if (a == "--seconds") o->seconds = std::atof(v);
        else if (a == "--step") o->step = std::max(0.0, std::atof(v));
        else if (a == "--screenshot") o->screenshot = v;
        else if (a == "--textures") o->texture_dir = v;
        else if (a == "--write-textures") o->write_textures = v;
        else return false;
    }
    return true;
}

// Wall-clock time, because the launcher's stamp comes from another process and is an epoch value;
// a steady_clock reading could not be subtracted from it.
long long epoch_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Nearest rank: sorted[ceil(p/100 * n) - 1].
double percentile(const std::vector<double>& sorted, double p) {
    // With 10 samples, p=50 gives ceil(5)-1 = index 4 and p=95 gives ceil(9.5)-1 = index 9, the
    // largest. The clamp turns the -1 that p=0 would give into 0. The vector must not be empty,
    // since the clamp's upper bound would then be -1.
    long i = long(std::ceil(p / 100.0 * double(sorted.size()))) - 1;
    return sorted[size_t(std::clamp(i, 0L, long(sorted.size()) - 1))];
}

// Headless is decided before the driver name is looked at, so an offscreen run is not labelled
// "sw" like a software window. A driver without a short name here keeps the one SDL uses.
std::string config_for(const eng::Renderer& r, bool headless) {
    if (headless) return "sw-off";
    const std::string& d = r.driver_name();
    if (d == "opengles2") return "gles2";
    if (d == "opengl") return "gl";
    if (d == "software") return "sw";
    return d;
}

// Measured frames go through here, so a profiler can take them alone:
// valgrind --tool=callgrind --toggle-collect='*measured_frame*' island_bench ...
[[gnu::noinline]] void measured_frame(eng::SceneTree& tree, double dt, eng::Painter& painter) {
    tree.iterate(dt, &painter);
}

// The result is main's exit code. It stops at the first picture that fails, leaving those already
// written in place. The file names match the ones main loads, so the same folder can then be given
// to --textures.
int write_textures(const std::string& dir) {
    if (!eng::make_dirs(dir)) {
        std::fprintf(stderr, "island_bench: cannot create %s\n", dir.c_str());
        return 1;
    }
    for (int t = 0; t < bench::TEX_COUNT; ++t) {
        std::string path = dir + "/" + bench::island_texture_name(t) + ".png", err;
        if (!bench::make_island_texture(t).save_png(path, &err)) {
            std::fprintf(stderr, "island_bench: %s: %s\n", path.c_str(), err.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, &opt)) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    // Done before the renderer and fonts start, so writing the pictures needs neither a window nor
    // SDL.
    if (!opt.write_textures.empty()) return write_textures(opt.write_textures);
    const char* t0_env = std::getenv("ISL_T0_MS");
    // The zero point of the split's start-up times, and of the wall time behind cpu_pct when
    // ISL_T0_MS is not set.
    const Clock::time_point started = Clock::now();
    const long long main_epoch = epoch_ms();
    eng::log_set_stdout(!opt.quiet);

    eng::Renderer renderer;
    eng::RendererOptions ro;
    ro.title = "Island bench";
    ro.width = bench::SCENE_WIDTH;
    ro.height = bench::SCENE_HEIGHT;
    ro.headless = opt.headless;
    ro.resizable = false;
    // With vsync on, presenting would wait for the display and the frame times would show its
    // refresh interval instead of the work done.
    ro.vsync = false;
    std::string error;
    // Start-up marks for --split: renderer, fonts, textures and scene, first frame.
    Clock::time_point marks[4];
    if (!renderer.init(ro, &error)) {
        std::fprintf(stderr, "island_bench: %s\n", error.c_str());
        return 1;
    }
    marks[0] = Clock::now();
    eng::Fonts fonts;
    if (!fonts.init(&renderer, &error)) {
        std::fprintf(stderr, "island_bench: %s\n", error.c_str());
        return 1;
    }
    // Has to come before build_island_scene, whose labels size themselves with these fonts. It is
    // set back to nullptr before the fonts go, on the failure path below as well as at the end.
    eng::set_ui_fonts(&fonts);
    marks[1] = Clock::now();
    // Declared outside the block that follows because it outlives it. The block ends before the
    // shutdown calls, so the tree, the textures and the painter are destroyed, in that order,
    // while the renderer and fonts are still up.
    int exit_code = 0;
    {
        eng::Painter painter(renderer, fonts);
        std::array<eng::TexturePtr, bench::TEX_COUNT> textures;
        for (int t = 0; t < bench::TEX_COUNT; ++t) {
            std::string path = opt.texture_dir + "/" + bench::island_texture_name(t) + ".png";
            eng::Image img = eng::Image::load_png(path, &error);
            // The empty check comes first, so a picture that failed to load is not handed to
            // create_texture; a null texture counts as a failure too.
            if (img.empty() || !(textures[size_t(t)] = renderer.create_texture(std::move(img)))) {
                std::fprintf(stderr, "island_bench: %s: %s\n", path.c_str(), error.c_str());
                eng::set_ui_fonts(nullptr);
                return 1;
            }
        }

        eng::SceneTree tree;
        tree.set_partial_redraw(!opt.full_redraw);
        tree.set_base_size({float(bench::SCENE_WIDTH), float(bench::SCENE_HEIGHT)});
        eng::Vec2 out = renderer.output_size();
        // Falls back to the scene's own size when the renderer reports no output width.
        tree.set_window_size(out.x > 0 ? out : tree.base_size());
        bench::build_island_scene(tree, textures);
        marks[2] = Clock::now();

        // Split marks: after the process step, before presenting, after presenting.
        Clock::time_point frame_start, processed, drawn, presented;
        // The three hooks fire inside iterate and cut a frame into process, draw and present. They
        // must be connected before the first frame, because the loop takes `presented` as the
        // frame's end time.
        tree.process_frame.connect([&]() { processed = Clock::now(); });
        tree.set_before_present([&]() { drawn = Clock::now(); });
        tree.frame_drawn.connect([&]() { presented = Clock::now(); });

        std::vector<double> times;
        // At most opt.frames values are pushed, so the vector does not reallocate in the middle of
        // a measured interval.
        times.reserve(size_t(opt.frames));
        double split[3] = {0, 0, 0};
        long long first_epoch = 0;
        Clock::time_point first, prev, last_step = Clock::now();
        int drawn_frames = 0;
        bool running = true;
        while (running) {
            // Draining the queue keeps a desktop window responsive. A quit request ends the loop
            // after this pass, whose frame is still drawn and counted.
            SDL_Event ev;
            while (SDL_PollEvent(&ev))
                if (ev.type == SDL_QUIT) running = false;
            frame_start = Clock::now();
            // The first frame gets no time, so the time spent starting up does not move the buns.
            const double dt = !drawn_frames ? 0.0
                              : opt.step > 0 ? opt.step
                                             : std::chrono::duration<double>(frame_start - last_step).count();
            last_step = frame_start;
            // drawn_frames does not yet count the frame about to be drawn. With a warm-up of 60,
            // frames 1 to 61 take the plain call and frame 62 is the first measured one; the test
            // below, made after the increment, picks the same frame.
            if (drawn_frames > opt.warmup) measured_frame(tree, dt, painter);
            else tree.iterate(dt, &painter);
            const Clock::time_point now = presented;
            ++drawn_frames;
            if (drawn_frames == 1) {
                first = now;
                first_epoch = epoch_ms();
                marks[3] = now;
            } else if (drawn_frames > opt.warmup + 1) {
                // A frame time runs from one present to the next, so it takes in event polling and
                // loop overhead as well as iterate. Frame 61 in the example above gives only the
                // starting point.
                times.push_back(ms_between(prev, now));
                // These parts begin at frame_start, after the polling, so their averages add up to
                // slightly less than the mean frame time.
                split[0] += ms_between(frame_start, processed);
                split[1] += ms_between(processed, drawn);
                split[2] += ms_between(drawn, presented);
            }
            prev = now;
            // The time limit counts from the first frame shown, so the warm-up uses part of it; a
            // long warm-up with a short limit can end with no measured frames and exit code 1.
            if (int(times.size()) >= opt.frames || std::chrono::duration<double>(now - first).count() >= opt.seconds)
                running = false;
        }

        if (!opt.screenshot.empty()) {
            // Replaces the `drawn` hook, which is no longer needed. The picture is read before
            // presenting because SDL does not keep the back buffer's contents afterwards. The CPU
            // time and peak memory below are read later and include this extra frame.
            tree.set_before_present([&]() {
                std::string err;
                if (!renderer.save_screenshot(opt.screenshot, &err))
                    std::fprintf(stderr, "island_bench: screenshot failed: %s\n", err.c_str());
            });
            tree.iterate(std::chrono::duration<double>(Clock::now() - last_step).count(), &painter);
            tree.set_before_present(nullptr);
        }

        // percentile and s.back() need at least one value.
        if (times.empty()) {
            std::fprintf(stderr, "island_bench: no measured frames\n");
            exit_code = 1;
        } else {
            std::vector<double> s = times;
            std::sort(s.begin(), s.end());
            double sum = 0;
            for (double v : s) sum += v;
            const double n = double(s.size());
            rusage ru{};
            // Covers the whole process, with start-up and warm-up, which is why the wall time it
            // is divided by also starts at the launch when that is known. 3 s of CPU over 12 s
            // gives cpu_pct=25; several busy threads can take it above 100.
            getrusage(RUSAGE_SELF, &ru);
            const double cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                               double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
            const double wall = t0_env ? double(epoch_ms() - std::atoll(t0_env)) / 1000.0
                                       : std::chrono::duration<double>(Clock::now() - started).count();
            // -1 stands for "not known" when the launcher gave no stamp.
            const long long startup = t0_env ? first_epoch - std::atoll(t0_env) : -1;
            std::string config = opt.config.empty() ? config_for(renderer, opt.headless) : opt.config;
            // Linux reports ru_maxrss in kilobytes, hence the division by 1024.
            std::printf("ours %s: frames=%zu mean=%.3f p50=%.3f p95=%.3f p99=%.3f max=%.3f startup_ms=%lld "
                        "peak_rss_mb=%.1f cpu_s=%.2f cpu_pct=%.0f renderer=%s\n",
                        config.c_str(), s.size(), sum / n, percentile(s, 50), percentile(s, 95), percentile(s, 99),
                        s.back(), startup, double(ru.ru_maxrss) / 1024.0, cpu,
                        wall > 0 ? 100.0 * cpu / wall : 0.0, renderer.driver_name().c_str());
            if (opt.split) {
                // Where a frame goes (draw is what the tree and painter issue; with SDL's
                // batching on, the renderer's work moves into present), where start-up went,
                // and what the painter's copy cache holds.
                const eng::PainterStats ps = painter.stats();
                // The sums grow in the same branch as `times`, so n is the right divisor for them.
                std::printf("ours %s split: process=%.3f draw=%.3f present=%.3f (ms a frame, measured frames)\n",
                            config.c_str(), split[0] / n, split[1] / n, split[2] / n);
                // exec is the time from the launcher's stamp to main, on the wall clock; the other
                // parts are differences between steady-clock marks.
                std::printf("ours %s start-up: exec=%lld renderer=%.1f fonts=%.1f scene=%.1f first_frame=%.1f (ms)\n",
                            config.c_str(), t0_env ? main_epoch - std::atoll(t0_env) : -1LL,
                            ms_between(started, marks[0]), ms_between(marks[0], marks[1]),
                            ms_between(marks[1], marks[2]), ms_between(marks[2], marks[3]));
                std::printf("ours %s copies: made=%llu held=%zu bytes=%zu hits=%llu\n", config.c_str(),
                            (unsigned long long)ps.tint_copies_made, ps.tint_cache_size, ps.tint_cache_bytes,
                            (unsigned long long)ps.tint_cache_hits);
            }
            std::fflush(stdout);
        }
    }
    eng::set_ui_fonts(nullptr);
    fonts.shutdown();
    renderer.shutdown();
    SDL_Quit();
    return exit_code;
}

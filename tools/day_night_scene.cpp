// Renders the day-night scene (tools/day_night_scene.h) headless at a few local times, one
// PNG each, to look at the tint, lamps, leaves and clouds.
//   day_night_scene [--out-dir DIR] [--frames N] [HH:MM ...]   (default 12:00 18:30 23:00 06:30)
// It also prints the mean time of the last half of the frames.
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "game/state/time.h"
#include "tools/day_night_scene.h"

// Draws one small scene at several local times and writes a PNG for each. The arguments give the
// times, and the renderer and fonts are started once and shared by every picture. Each time then
// gets its own manual clock, scene tree and scene, so nothing in the scene carries over. The Time
// node goes into the tree before the scene is built on it, and a hook on the tree saves the final
// frame. A picture that fails doesn't stop the rest, but makes the exit code 1.
int main(int argc, char** argv) {
    std::string out_dir = ".";
    std::vector<std::pair<int, int>> times;
    int frames = 180;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        int h = 0, m = 0;
        if (a == "--out-dir" && i + 1 < argc) {
            out_dir = argv[++i];
        } else if (a == "--frames" && i + 1 < argc) {
            // Text that isn't a number gives 0 from atoi and so becomes 2, which also keeps the
            // later halving and division above zero.
            frames = std::max(2, std::atoi(argv[++i]));
        } else if (std::sscanf(a.c_str(), "%d:%d", &h, &m) == 2 && h >= 0 && h < 24 && m >= 0 && m < 60) {
            times.push_back({h, m});
        } else {
            std::printf("usage: day_night_scene [--out-dir DIR] [--frames N] [HH:MM ...]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    if (times.empty()) times = {{12, 0}, {18, 30}, {23, 0}, {6, 30}};
    // The last argument 0 keeps a value already set in the environment, so a caller can choose
    // another driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);

    eng::Renderer renderer;
    eng::RendererOptions opt;
    opt.headless = true;
    opt.width = day_night_scene::WIDTH;
    opt.height = day_night_scene::HEIGHT;
    std::string err;
    if (!renderer.init(opt, &err)) {
        std::fprintf(stderr, "day_night_scene: %s\n", err.c_str());
        return 1;
    }
    eng::Fonts fonts;
    if (!fonts.init(&renderer, &err)) {
        std::fprintf(stderr, "day_night_scene: %s\n", err.c_str());
        return 1;
    }
    int failures = 0;
    {
        // The painter holds on to the renderer and fonts, so this block ends its life before they
        // shut down.
        eng::Painter painter(renderer, fonts);
        for (auto [h, m] : times) {
            eng::ManualClock clock;
            clock.set_local(2026, 5, 1, h, m);
            eng::SceneTree tree;
            tree.set_window_size({float(opt.width), float(opt.height)});
            tree.root()->add<Time>(clock);
            day_night_scene::Scene scene = day_night_scene::build(tree);
            // Seeded anew for each time, so a picture's clouds don't depend on which times came
            // before it.
            eng::Rng rng(42);
            // Only the hour counts here: 18:30 is judged as 18.
            scene.clouds->refresh(h >= Time::day_start && h < Time::sunset_start, rng);
            char name[64];
            std::snprintf(name, sizeof name, "/day_night_%02d%02d.png", h, m);
            std::string path = out_dir + name;
            bool saved = false;
            // Long enough for leaves to be on their way down; the last frame is read before
            // it is shown.
            int frame = 0;
            tree.set_before_present([&] {
                if (++frame == frames) saved = renderer.save_screenshot(path, &err);
            });
            using Clock = std::chrono::steady_clock;
            Clock::time_point half;
            for (int f = 0; f < frames; ++f) {
                // With 180 frames timing starts before frame 90 and covers 90; with 5 it starts at
                // 2 and covers 3.
                if (f == frames / 2) half = Clock::now();
                tree.iterate(1.0 / 60, &painter);
            }
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - half).count() /
                              double(frames - frames / 2);
            if (saved) {
                std::printf("%s (lights drawn: %d, %.2f ms a frame)\n", path.c_str(), tree.lights_drawn(), ms);
            } else {
                std::fprintf(stderr, "day_night_scene: %s: %s\n", path.c_str(), err.c_str());
                ++failures;
            }
        }
    }
    fonts.shutdown();
    renderer.shutdown();
    return failures ? 1 : 0;
}

// Pome Lune: starts the program, builds the game and runs it.
#include <cstdio>

#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "game/game_world.h"
#include "engine/platform/local_analytics.h"
#include "engine/platform/local_games_service.h"

int main(int argc, char** argv) {
    eng::AppOptions options;
    std::string message;
    if (!eng::parse_app_args(argc, argv, &options, &message)) {
        std::fputs(message.c_str(), stdout);
        return message == eng::app_usage() ? 0 : 2;
    }
    eng::App app(options);
    std::string error;
    if (!app.init(&error)) {
        std::fprintf(stderr, "Pome Lune cannot start: %s\n", error.c_str());
        return 1;
    }
    std::string data_dir = find_data_dir();
    if (!load_translations(data_dir, &error)) {
        std::fprintf(stderr, "Pome Lune cannot start: %s\n", error.c_str());
        return 1;
    }
    if (!error.empty()) eng::log_warning(error);

    eng::LocalAnalytics analytics(app.user_dir() + "analytics_events.jsonl");
    GameServices services;
    services.clock = &app.clock();
    services.rng = &app.rng();
    // Seeded from the run's seed without a draw, so the game's own sequence stays as it was.
    eng::Rng world_rng(app.rng().seed() ^ 0x15a17d5eedULL);
    services.world_rng = &world_rng;
    services.user_dir = app.user_dir();
    services.data_dir = data_dir;
    services.analytics = &analytics;
    // No games service on a desktop: snapshots of the state are kept in the user folder.
    eng::LocalGamesService games(app.user_dir() + "CloudSaves/", app.clock());
    services.games_service = &games;
    GameWorld world;
    world.build(app.tree(), services, eng::device_locale());
    world.register_conditions(app.conditions());
    world.register_actions(app.actions());
    // Closing the window asks the player first (the quit confirmation).
    app.set_auto_accept_quit(false);
    return app.run();
}

#pragma once
// The games service as the game sees it: sign-in, the saved-games list, and saving and
// loading a snapshot by name, each answered later by one of the events below (on the main
// thread). A phone build puts the platform's service behind this; the desktop has a local
// stand-in (LocalGamesService).

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"

namespace eng {

struct SnapshotInfo {
    std::string name;
    std::string description;
    double modified = 0;  // seconds since the epoch
};

class GamesService : public Object {
public:
    ~GamesService() override = default;

    virtual bool is_signed_in() const = 0;
    virtual void sign_in() = 0;
    virtual void sign_out() = 0;
    // The service's list of saved games; a pick answers with game_load_success or
    // game_load_fail, leaving it with saved_games_closed.
    virtual void show_saved_games(const std::string& title, bool allow_add, bool allow_delete, int max_shown) = 0;
    virtual void save_snapshot(const std::string& name, const std::string& data, const std::string& description) = 0;

    Signal<std::string> sign_in_success;  // the account id
    Signal<int> sign_in_failed;           // an error code
    Signal<> sign_out_success;
    Signal<> sign_out_failed;
    Signal<> game_saved_success;
    Signal<> game_saved_fail;
    Signal<std::string> game_load_success;  // the snapshot's data
    Signal<> game_load_fail;
    Signal<> saved_games_closed;            // the list was left without a pick
};

}  // namespace eng

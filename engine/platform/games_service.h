#pragma once
// The games service as the game sees it: sign-in, the saved-games list, and saving and
// loading a snapshot by name, each answered later by one of the events below (on the main
// thread). A phone build puts the platform's service behind this; the desktop has a local
// stand-in (LocalGamesService). A service keeps at most MAX_SNAPSHOTS snapshots of the game: a
// save past that count drops the oldest, so the saves of years never pile up.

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
    static constexpr int MAX_SNAPSHOTS = 5;

    ~GamesService() override = default;

    virtual bool is_signed_in() const = 0;
    virtual void sign_in() = 0;
    virtual void sign_out() = 0;
    // The service's list of saved games; a pick answers with game_load_success or
    // game_load_fail, leaving it with saved_games_closed.
    virtual void show_saved_games(const std::string& title, bool allow_add, bool allow_delete, int max_shown) = 0;
    // Takes the list away again (the game went on without it); no event follows.
    virtual void hide_saved_games() {}
    // The list is a screen of the system that takes the window's focus while it shows (so a
    // return of the focus means the player came back from it).
    virtual bool saved_games_take_focus() const { return true; }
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

#pragma once
// The desktop's list of saved games, shown for the local games service over the loading
// screen at a start without a local save: one card per snapshot (when, and from which
// computer) with Restore and a bin (tapped twice to delete), and Start fresh to leave the
// list. It answers the service and takes itself away.

#include <string>
#include <vector>

#include "engine/platform/local_games_service.h"
#include "engine/scene/canvas_item.h"
#include "engine/ui/containers.h"
#include "engine/ui/controls.h"

class PillButton;

class SavedGamesList : public eng::CanvasLayer {
public:
    // Above the loading screen.
    static constexpr int LAYER = 110;

    SavedGamesList(eng::LocalGamesService& service, const eng::LocalGamesService::ListView& view);
    ~SavedGamesList() override;

    // Lets the service show its list in this tree.
    static void attach(eng::SceneTree& tree, eng::LocalGamesService& service);
    // The list on screen, or none.
    static SavedGamesList* current();

    struct Row {
        std::string name;
        eng::Control* card = nullptr;
        PillButton* restore = nullptr;
        eng::Button* bin_button = nullptr;  // none when deleting is not allowed
        bool bin_armed = false;
    };
    const std::vector<Row>& rows() const { return rows_; }
    PillButton* start_fresh() const { return start_fresh_; }

    void _on_restore_pressed(const std::string& name);
    void _on_bin_pressed(const std::string& name);
    void _on_start_fresh_pressed();
    // The service took the list away.
    void dismiss();

    // "Friday, May 01 2026, 10:00" and the computer, from a description of this game's snapshots.
    static std::pair<std::string, std::string> describe(const std::string& description);

private:
    void add_row(const eng::SnapshotInfo& info, bool allow_delete);
    void close();

    eng::LocalGamesService& service_;
    eng::VBoxContainer* rows_box_ = nullptr;
    PillButton* start_fresh_ = nullptr;
    std::vector<Row> rows_;
    bool answered_ = false;
};

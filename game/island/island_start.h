#pragma once
// The island's start sequence and its returns to focus. Once the records and the island's
// saved objects are loaded it applies the ocean and the upper extension (IslandShores), puts
// every restored object on the grid where it was saved,
// points the camera at the shop, refreshes the island, tells a player whose tip jar is full,
// waits for the saved buns to sit again, tries the first spawn pass and marks the island
// INITIALIZED; then it sends back to the inventory whatever stands outside the island.
// On every return of focus it refreshes the island after an absence of more than 90 s and
// tries a spawn pass (on a desktop only after the window had lost the focus).

#include <string>
#include <vector>

#include "engine/core/task.h"
#include "engine/scene/node.h"

class Island;
class Prop;

class IslandStart : public eng::Node {
public:
    explicit IslandStart(Island& island);

    // The whole sequence (the island starts it when its first load stage has run).
    eng::Task run();

    // On a desktop: the window lost the focus since a pass was last tried on focus.
    bool can_respawn = false;

    void display_full_tipjar_notif();
    // Logs, and sends back or keeps with a notice, every object standing outside the island.
    void check_bounds();
    void _on_focus_out();
    void _on_focus_in();

    // Where the sequence has come to, in order (the log says the same).
    const std::vector<std::string>& stages_reached() const { return stages_; }
    int full_tipjar_notices() const { return full_tipjar_notices_; }

protected:
    void _notification(int what) override;

private:
    void reached(const std::string& stage);
    void return_out_of_bounds(Prop* object);

    Island& island_;
    std::vector<std::string> stages_;
    int full_tipjar_notices_ = 0;
};

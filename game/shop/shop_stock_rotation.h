#pragma once
// The shop's stock over time: nine offers per category drawn from the catalogues, favouring
// what the player does not own yet, drawn anew at every six-hour boundary of the local clock
// (00, 06, 12 and 18 h) and once a period by hand. Times are "local clock seconds": the local
// date and time read as though it were UTC, so the boundaries fall on multiples of 21600.
// The shop menu owns one; the draws use the game's one random source and its clock.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "game/catalog/item_resource.h"
#include "game/state/shop_stock.h"

class Globals;

class ShopStockRotation {
public:
    using ItemPtr = std::shared_ptr<Item_Resource>;

    static constexpr double STOCK_ROTATION_INTERVAL = 21600.0;
    static constexpr int NUM_STOCK = 9;
    // An owned item (or ordinary structure) is passed over this often when a walk reaches it.
    static constexpr double OWNED_SKIP_PERCENT = 40.0;
    // Walks of one pick before giving up on an entry whose records were all passed over by
    // chance (0.4 to the power of this is nothing, but it always ends).
    static constexpr int MAX_PICK_WALKS = 64;

    enum class Check { ROTATED, CLOCK_SET_BACK, NOT_DUE };

    explicit ShopStockRotation(Globals& globals) : globals_(globals) {}

    static double local_clock_seconds(const eng::Clock& clock);
    static double period_start(double t);
    static double next_boundary(double t);
    // "YYYY-MM-DD HH:MM:SS" of a local clock time, for log lines.
    static std::string date_text(double t);
    // The hour on a 12-hour dial: 0 and 12 read 12.
    static int twelve_hour_dial(int hour);
    // The time of the next boundary after local clock time t: "12:00am", "6:00am",
    // "12:00pm" or "6:00pm" (t on a boundary names t itself).
    static std::string countdown_text(double t);

    // Rotates when the stock never rotated or a boundary passed since its last rotation; a
    // clock set back past the last rotation moves that back to the current period's start
    // (entries, sold marks and `refresh` stay) and saves at the end of the frame.
    Check check_rotation(ShopStock& stock);
    // Draws a fresh stock for the period of `time` and saves it at once.
    void rotate(ShopStock& stock, double time, bool add_refresh = false);
    // One record of the type for the stock, or none. `eligible_left`, when given, says
    // whether some record could still have been taken (all of them lost their roll).
    ItemPtr pick_random_item(const ShopStock& stock, Item_Resource::Type type, bool* eligible_left = nullptr);
    // The tutorial's lists as the stock (no hats); the rotation time stays, nothing is saved.
    void initialize_tutorial_stock(ShopStock& stock) const;

private:
    const std::vector<ItemPtr>* catalogue(Item_Resource::Type type) const;
    void fill(ShopStock& stock, ShopStock::Stock& list, Item_Resource::Type type, bool retry);
    void shuffle(std::vector<ItemPtr>& list);

    Globals& globals_;
};

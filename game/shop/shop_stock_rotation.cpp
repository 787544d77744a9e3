/*
 * Decides when the shop's stock is due for renewal and draws the new one. check_rotation compares
 * the local clock with the start of the period last stocked and calls rotate when a boundary was
 * passed; rotate clears the lists and has fill take records one by one from pick_random_item. The
 * stock being built is itself the record of what was already drawn, so it must be cleared before
 * the first pick. The tutorial's stock goes round all this and is copied from fixed lists.
 */
#include "game/shop/shop_stock_rotation.h"

#include <cmath>
#include <cstdio>

#include "engine/core/log.h"
#include "game/state/globals.h"
#include "game/state/tutorial.h"

// A day is four intervals of 21600 s, so each local midnight is a boundary too: 1970-01-02
// 06:00:00 gives 86400 + 21600 = 108000, five intervals exactly.
double ShopStockRotation::local_clock_seconds(const eng::Clock& clock) {
    eng::LocalDateTime l = clock.local();
    return double(eng::days_from_civil(l.year, l.month, l.day) * 86400 + l.hour * 3600 + l.minute * 60 + l.second);
}

// Rounds down to a multiple of the interval: 50000 (13:53:20) gives 2 x 21600 = 43200, which is
// 12:00.
double ShopStockRotation::period_start(double t) {
    return std::floor(t / STOCK_ROTATION_INTERVAL) * STOCK_ROTATION_INTERVAL;
}

// Rounds up: 50000 gives 64800 (18:00), while 43200 stays 43200.
double ShopStockRotation::next_boundary(double t) {
    return std::ceil(t / STOCK_ROTATION_INTERVAL) * STOCK_ROTATION_INTERVAL;
}

std::string ShopStockRotation::date_text(double t) {
    // An infinite time has no integer value to convert, so it must be caught before the cast
    // below.
    if (!std::isfinite(t)) return "never";
    eng::LocalDateTime d = eng::civil_from_unix(std::int64_t(std::floor(t)));
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                  d.second);
    return buf;
}

int ShopStockRotation::twelve_hour_dial(int hour) {
    // A true modulo: C++'s % keeps the sign of a negative left side.
    int m = ((-hour) % 12 + 12) % 12;
    // Hour 18 has m = 6 and reads 6, 13 has m = 11 and reads 1, and 0 and 12 have m = 0 and read
    // 12.
    return 12 - m;
}

std::string ShopStockRotation::countdown_text(double t) {
    eng::LocalDateTime next = eng::civil_from_unix(std::int64_t(next_boundary(t)));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d:%02d%s", twelve_hour_dial(next.hour), next.minute,
                  next.hour < 12 ? "am" : "pm");
    return buf;
}

ShopStockRotation::Check ShopStockRotation::check_rotation(ShopStock& stock) {
    double now = local_clock_seconds(globals_.clock());
    // Infinity marks a stock that never rotated. It is tested first because a positive infinity
    // would pass the next test as a clock set back.
    if (std::isinf(stock.last_stock_rotation)) {
        rotate(stock, now);
        return Check::ROTATED;
    }
    // With a last rotation at 43200 and the clock now at 40000, the mark moves to 21600, so the
    // next rotation is due at 43200 again instead of staying out of reach until the clock catches
    // up.
    if (now < stock.last_stock_rotation) {
        stock.last_stock_rotation = period_start(now);
        eng::log_info("travelled back in time, resetting last stock rotation to " +
                      date_text(stock.last_stock_rotation));
        globals_.request_save("shop_stock");
        return Check::CLOCK_SET_BACK;
    }
    if (now < stock.last_stock_rotation + STOCK_ROTATION_INTERVAL) {
        eng::log_info("not time to rotate stock (time=" + date_text(now) + ", last rotation=" +
                      date_text(stock.last_stock_rotation) + ", next rotation=" +
                      date_text(stock.last_stock_rotation + STOCK_ROTATION_INTERVAL) + ")");
        return Check::NOT_DUE;
    }
    rotate(stock, now);
    return Check::ROTATED;
}

void ShopStockRotation::rotate(ShopStock& stock, double time, bool add_refresh) {
    eng::log_info("ROTATING STOCK");
    // The period's start is stored, not the moment itself: a rotation at 50000 stores 43200, so
    // the next is due at 64800 and not six hours after this one.
    stock.last_stock_rotation = period_start(time);
    stock.clear_stocks();
    stock.refresh = add_refresh ? 1 : 0;
    fill(stock, stock.item_stock, Item_Resource::ITEM, true);
    fill(stock, stock.plant_stock, Item_Resource::PLANT, false);
    fill(stock, stock.structure_stock, Item_Resource::STRUCTURE, true);
    fill(stock, stock.headwear_stock, Item_Resource::HEADWEAR, false);
    globals_.queue_save("shop_stock");
}

void ShopStockRotation::fill(ShopStock& stock, ShopStock::Stock& list, Item_Resource::Type type, bool retry) {
    for (int i = 0; i < NUM_STOCK; ++i) {
        ItemPtr record;
        bool eligible_left = false;
        // Items and structures try again while a record could still come; a category with
        // nothing left to offer stays short, as plants and hats always may.
        for (int walk = 0; walk < (retry ? MAX_PICK_WALKS : 1); ++walk) {
            record = pick_random_item(stock, type, &eligible_left);
            // A record ends the walks at once. Without one, another walk helps only if a record
            // lost its roll; locked or already stocked records would be refused again.
            if (record || !eligible_left) break;
        }
        if (!record) {
            eng::log_info(std::string("Shop: no more ") + Item_Resource::type_name(type) + " to offer after " +
                          std::to_string(list.size()));
            return;
        }
        list.push_back({record, false});
    }
}

const std::vector<ShopStockRotation::ItemPtr>* ShopStockRotation::catalogue(Item_Resource::Type type) const {
    switch (type) {
        case Item_Resource::ITEM: return &globals_.ItemResourceList;
        case Item_Resource::PLANT: return &globals_.PlantResourceList;
        case Item_Resource::STRUCTURE: return &globals_.StructureResourceList;
        case Item_Resource::HEADWEAR: return &globals_.HeadwearResourceList;
        default: return nullptr;
    }
}

void ShopStockRotation::shuffle(std::vector<ItemPtr>& list) {
    eng::Rng& rng = globals_.rng();
    for (std::size_t i = list.size(); i > 1; --i) {
        auto j = std::size_t(rng.randi_range(0, std::int64_t(i) - 1));
        std::swap(list[i - 1], list[j]);
    }
}

ShopStockRotation::ItemPtr ShopStockRotation::pick_random_item(const ShopStock& stock, Item_Resource::Type type,
                                                               bool* eligible_left) {
    if (eligible_left) *eligible_left = false;
    const std::vector<ItemPtr>* list = catalogue(type);
    // A type without a catalogue ends here as an empty one does, and fill then leaves its list
    // short.
    if (!list || list->empty()) return nullptr;
    // Without a shop building the first structure on offer is the shop itself.
    if (type == Item_Resource::STRUCTURE && !globals_.player_has_item(Tutorial::TUTORIAL_SHOP_ID) &&
        !stock.has_item(list->front()))
        return list->front();
    // The shuffle works on a copy, since the catalogue's own order matters: its front structure is
    // the one offered first above.
    std::vector<ItemPtr> walk = *list;
    shuffle(walk);
    for (const ItemPtr& record : walk) {
        if (!record || stock.has_item(record)) continue;
        if (!record->is_unlocked()) {
            eng::log_info(record->name + " is not unlocked yet, continuing...");
            continue;
        }
        // Plants and hats never count as owned here, so they take no roll and never set
        // eligible_left.
        bool owned = (type == Item_Resource::ITEM || type == Item_Resource::STRUCTURE) &&
                     globals_.player_has_item(record->id);
        // An owned structure allowed only once is refused before the roll, so it does not count as
        // eligible and cannot keep fill walking.
        if (owned && type == Item_Resource::STRUCTURE && record->allowed_only_once) continue;
        if (owned && globals_.rng().randf_range(0, 100) < OWNED_SKIP_PERCENT) {
            if (eligible_left) *eligible_left = true;
            continue;
        }
        return record;
    }
    return nullptr;
}

// Null entries are left out and list order is kept; neither locks nor ownership are looked at.
void ShopStockRotation::initialize_tutorial_stock(ShopStock& stock) const {
    stock.clear_stocks();
    for (const auto& r : globals_.TutorialItemsResourceList)
        if (r) stock.item_stock.push_back({r, false});
    for (const auto& r : globals_.TutorialPlantsResourceList)
        if (r) stock.plant_stock.push_back({r, false});
    for (const auto& r : globals_.TutorialStructuresResourceList)
        if (r) stock.structure_stock.push_back({r, false});
}

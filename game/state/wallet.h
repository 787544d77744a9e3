#pragma once
// The player's purse: carrots, gold carrots, the lifetime count of carrots earned, and the
// tip jar where departing buns leave their tips (at most 10). Assigning either currency
// announces the new amount and asks Globals to save the wallet at the end of the frame.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/io/record.h"
#include "game/catalog/carrot_type.h"

class Wallet : public eng::Object, public eng::Record {
public:
    using CarrotType = ::CarrotType;

    static constexpr int TIP_JAR_SIZE = 10;
    static constexpr int START_CARROTS = 800;
    static constexpr int BUN_TYCOON_CARROTS = 10000;

    // One tip in the jar. Entries are compared by identity: two equal tips are two entries.
    struct Tip {
        int bun_id = 0;
        int item_id = 0;  // where the bun sat (the ocean's id for the ocean)
        CarrotType carrot_type = CarrotType::CARROT;
        int num_carrots = 0;
    };
    using TipPtr = std::shared_ptr<Tip>;

    int carrots() const { return carrots_; }
    void set_carrots(int value);
    int gold_carrots() const { return gold_carrots_; }
    void set_gold_carrots(int value);
    // Every carrot ever added with add_carrots; never decreases.
    int running_carrot_count() const { return running_carrot_count_; }

    // Carrots also count toward the lifetime total, which unlocks "bun_tycoon" at 10000.
    void add_carrots(int value, CarrotType type);
    // No lower bound: callers check the price first.
    void sub_carrots(int value, CarrotType type);
    int amount(CarrotType type) const { return type == CarrotType::GOLD_CARROT ? gold_carrots_ : carrots_; }
    bool can_afford(int value, CarrotType type) const { return value >= 0 && amount(type) >= value; }
    // Takes the price only when the purse holds it, so a purchase never leaves it below zero;
    // false (and nothing taken) otherwise.
    bool spend(int value, CarrotType type);

    // Refused with full_tipjar when the jar holds 10. Does not save.
    void add_tip(int bun_id, int item_id, CarrotType carrot_type, int num_carrots);
    // Removes that very entry; false when it is not in the jar (already collected). Does not
    // credit or save: a collector credits only when this said true, so a tip pays once.
    bool remove_tip(const TipPtr& tip);
    bool has_tip(const TipPtr& tip) const;
    // The jar itself; walk a copy to remove while walking.
    const std::vector<TipPtr>& get_tips() const { return tip_jar_; }
    bool is_tip_jar_full() const { return int(tip_jar_.size()) >= TIP_JAR_SIZE; }
    bool is_tip_jar_nonempty() const { return !tip_jar_.empty(); }
    bool is_tip_jar_empty() const { return tip_jar_.empty(); }

    eng::Signal<int> collect_carrot;
    eng::Signal<int> collect_gold_carrot;
    eng::Signal<TipPtr> add_tip_signal;
    eng::Signal<> full_tipjar;
    eng::Signal<> empty_tipjar;

    std::string record_type() const override { return "Wallet"; }
    void declare_fields(eng::RecordFields& fields) const override;

private:
    std::vector<TipPtr> tip_jar_;
    int carrots_ = START_CARROTS;
    int gold_carrots_ = 0;
    int running_carrot_count_ = 0;
};

/*
 * Holds the two currencies and the tip jar. Adding, subtracting and spending all go through the
 * two setters, which store the amount, emit it and request a save, while tip changes only emit
 * signals. The record fields bypass the setters and write the members directly.
 */
#include "game/state/wallet.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/state/achievements_resource.h"
#include "game/state/game_constants.h"
#include "game/state/globals.h"

using eng::FieldType;
using eng::Value;

namespace {
void request_wallet_save() {
    if (Globals* g = Globals::get()) g->request_save("wallet");
}
}  // namespace

void Wallet::set_carrots(int value) {
    // Stored before the emit, so a listener that reads carrots() sees the new amount. Setting an
    // unchanged amount still emits and requests a save.
    carrots_ = value;
    collect_carrot.emit(value);
    request_wallet_save();
}

void Wallet::set_gold_carrots(int value) {
    gold_carrots_ = value;
    collect_gold_carrot.emit(value);
    request_wallet_save();
}

void Wallet::add_carrots(int value, CarrotType type) {
    // Gold leaves here and never reaches the lifetime count.
    if (type == CarrotType::GOLD_CARROT) {
        set_gold_carrots(gold_carrots_ + value);
        return;
    }
    set_carrots(carrots_ + value);
    running_carrot_count_ += value;
    // Reaching the limit exactly is enough: 9990 + 10 passes. The count stays above it afterwards,
    // so if the achievements are not loaded yet, a later call tries the unlock again;
    // has_achievement() stops a repeat.
    if (running_carrot_count_ < BUN_TYCOON_CARROTS) return;
    Globals* g = Globals::get();
    if (!g || !g->is_load_stage_finished(Globals::ACHIEVEMENTS) || !g->achievements) return;
    const std::string& id = constants::achievement_ids().at("bun_tycoon");
    if (!g->achievements->has_achievement(id)) g->achievements->unlock_achievement(id);
}

void Wallet::sub_carrots(int value, CarrotType type) {
    if (type == CarrotType::GOLD_CARROT)
        set_gold_carrots(gold_carrots_ - value);
    else
        set_carrots(carrots_ - value);
}

bool Wallet::spend(int value, CarrotType type) {
    // can_afford() also refuses a negative price, which would otherwise add carrots when
    // subtracted. With 800 in the purse, 800 is taken and leaves 0, while 801 is refused.
    if (!can_afford(value, type)) {
        eng::log_warning("Wallet: " + std::to_string(value) + (type == CarrotType::GOLD_CARROT ? " gold" : "") +
                         " carrots asked with " + std::to_string(amount(type)) + " in the purse; nothing taken");
        return false;
    }
    sub_carrots(value, type);
    return true;
}

void Wallet::add_tip(int bun_id, int item_id, CarrotType carrot_type, int num_carrots) {
    // A tip that meets a full jar is dropped, not queued.
    if (is_tip_jar_full()) {
        full_tipjar.emit();
        return;
    }
    auto tip = std::make_shared<Tip>(Tip{bun_id, item_id, carrot_type, num_carrots});
    tip_jar_.push_back(tip);
    // Listeners receive the same pointer the jar holds, which is what remove_tip() needs to find
    // the entry again.
    add_tip_signal.emit(tip);
}

bool Wallet::has_tip(const TipPtr& tip) const {
    return tip && std::find(tip_jar_.begin(), tip_jar_.end(), tip) != tip_jar_.end();
}

bool Wallet::remove_tip(const TipPtr& tip) {
    auto it = std::find(tip_jar_.begin(), tip_jar_.end(), tip);
    // The search compares pointers, so removing a tip a second time returns false and cannot emit
    // empty_tipjar again.
    if (!tip || it == tip_jar_.end()) return false;
    tip_jar_.erase(it);
    if (tip_jar_.empty()) empty_tipjar.emit();
    return true;
}

void Wallet::declare_fields(eng::RecordFields& f) const {
    // The setter below reads the four keys and casts carrot_type without checks of its own, so it
    // relies on the shape and range declared here.
    auto tip_type = FieldType::entry({{"bun_id", FieldType::integer()},
                                      {"item_id", FieldType::integer()},
                                      {"carrot_type", FieldType::integer(0, 1)},
                                      {"num_carrots", FieldType::integer()}});
    f.add<Wallet>(
        "tip_jar", FieldType::list(tip_type), Value::array(),
        [](const Wallet& w) {
            Value jar = Value::array();
            for (const auto& t : w.tip_jar_)
                jar.push_back({{"bun_id", t->bun_id},
                               {"item_id", t->item_id},
                               {"carrot_type", int(t->carrot_type)},
                               {"num_carrots", t->num_carrots}});
            return jar;
        },
        [](Wallet& w, const Value& v) {
            // Loading replaces the jar with new Tip objects, so pointers taken earlier no longer
            // match. More than ten tips are kept as loaded; the >= in is_tip_jar_full() then
            // refuses new ones until the jar falls below ten.
            w.tip_jar_.clear();
            for (const auto& e : v)
                w.tip_jar_.push_back(std::make_shared<Tip>(Tip{e["bun_id"].get<int>(), e["item_id"].get<int>(),
                                                               CarrotType(e["carrot_type"].get<int>()),
                                                               e["num_carrots"].get<int>()}));
        });
    // A loaded file sets the amounts as they are: reading is not a change to save.
    f.member("carrots", FieldType::integer(), START_CARROTS, &Wallet::carrots_);
    f.member("gold_carrots", FieldType::integer(), 0, &Wallet::gold_carrots_);
    f.member("running_carrot_count", FieldType::integer(), 0, &Wallet::running_carrot_count_);
}

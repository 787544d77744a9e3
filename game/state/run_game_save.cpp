/*
 * Keeps the best run in memory and maps its two fields to the record; a score that only ties the
 * best changes nothing.
 */
#include "game/state/run_game_save.h"

#include <nlohmann/json.hpp>

bool RunGameSave::record_run(int score, int run_bun_id) {
    if (score <= high_score) return false;
    high_score = score;
    bun_id = run_bun_id;
    return true;
}

void RunGameSave::declare_fields(eng::RecordFields& f) const {
    f.member("high_score", eng::FieldType::integer(), 0, &RunGameSave::high_score);
    f.member("bun_id", eng::FieldType::integer(), 0, &RunGameSave::bun_id);
}

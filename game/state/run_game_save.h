#pragma once
// The run game's best score and the bun that ran it. The run game saves it at once after a
// new best.

#include "engine/io/record.h"

class RunGameSave : public eng::Record {
public:
    int high_score = 0;
    int bun_id = 0;

    // Keeps the run when it beats the best; true when it did.
    bool record_run(int score, int run_bun_id);

    std::string record_type() const override { return "RunGameSave"; }
    void declare_fields(eng::RecordFields& fields) const override;
};

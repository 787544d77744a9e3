// Globals' cloud save: the periodic tick and, with a games service, the snapshots.
#include "engine/core/log.h"
#include "engine/platform/games_service.h"
#include "game/state/globals.h"

void Globals::_on_CloudSaveTimer_timeout() {
    eng::log_info("Cloud Save Timer timeout");
    if (tutorial_mode() || !settings_) return;
    eng::GamesService* gs = games_service();
    if (!gs || !settings_->cloud_save()) return;
    if (!settings_->signed_in) {
        eng::log_info("Player chose not to sign in, bailing out");
        return;
    }
    if (!gs->is_signed_in()) gs->sign_in();
}

/*
 * Drives a music player, an ambience player and a volume tween as its own child nodes. A refresh
 * sets the ambience, draws a piece and, if it differs from the current one, lowers the bus, swaps
 * the piece and raises the bus again. When the music ends, a countdown in _process starts the same
 * piece again.
 */
#include "game/sound/island_music.h"

#include <algorithm>

#include "engine/audio/audio_server.h"
#include "engine/core/log.h"
#include "engine/platform/rng.h"
#include "engine/scene/tween.h"
#include "game/sound/ambience_player.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_bank.h"
#include "game/state/globals.h"

IslandMusic::IslandMusic(eng::Rng& rng) : eng::Node("IslandMusic"), rng_(rng) {
    bgm_ = add<BGM>("BGM");
    ambience_ = add<AmbiencePlayer>("Ambience");
    tween_ = add<eng::Tween>("BGMTween");
    bgm_->finished.connect([this]() { _on_BGM_finished(); }, this);
}

std::string IslandMusic::choose_piece(bool in_nighttime, bool in_morning, eng::Rng& rng) {
    if (in_nighttime) return rng.randi_range(0, 99) < 70 ? "bgm_night" : "bgm";
    if (in_morning) return "bgm_morning";
    return rng.randi_range(0, 99) < 60 ? "bgm_afternoon" : "bgm_afternoon_v2";
}

void IslandMusic::prepare_for_hour(bool in_nighttime, bool in_morning) {
    SoundBank* bank = SoundBank::current();
    if (!bank) return;
    std::vector<const char*> names;
    if (in_nighttime) names = {"bgm_night", "bgm", NIGHT_AMBIENCE};
    else if (in_morning) names = {"bgm_morning", DAY_AMBIENCE};
    else names = {"bgm_afternoon", "bgm_afternoon_v2", DAY_AMBIENCE};
    for (const char* n : names) bank->get(n);
}

const std::string& IslandMusic::piece() const { return bgm_->stream(); }

double IslandMusic::bus_linear() { return eng::db_to_linear(Globals::get_audio_bgm_volume()); }

void IslandMusic::set_bus_linear(double linear) { Globals::change_audio_bgm_volume(linear); }

double IslandMusic::setting_linear() {
    Globals* g = Globals::get();
    return g && g->settings() ? g->settings()->bgm_volume() : 1.0;
}

eng::Task IslandMusic::refresh(bool in_nighttime, bool in_morning, bool touch_screen) {
    ambience_->play_loop(in_nighttime ? NIGHT_AMBIENCE : DAY_AMBIENCE);
    std::string next = choose_piece(in_nighttime, in_morning, rng_);
    if (bgm_->stream().empty()) {
        // The first piece: nothing plays yet, so nothing needs hiding under a dip.
        bgm_->set_stream(next);
        eng::log_info("Music: " + next);
    } else if (next != bgm_->stream()) {
        tween_->remove_all();
        double from = bus_linear();
        // -30 dB is about 0.03 in linear terms. The minimum keeps a bus already quieter than that
        // from being raised by the dip.
        double to = std::min(from, eng::db_to_linear(DIP_DB));
        tween_->interpolate<double>(this, [](double v) { set_bus_linear(v); }, from, to, FADE_SECONDS);
        tween_->start();
        co_await *tween_;
        bgm_->set_stream(next);
        eng::log_info("Music: " + next);
        tween_->remove_all();
        // Rises to the player's setting, not to the volume before the dip, which may itself have
        // been caught partway through a fade.
        tween_->interpolate<double>(this, [](double v) { set_bus_linear(v); }, bus_linear(), setting_linear(),
                                    FADE_SECONDS);
        tween_->start();
    }
    // A swap has just stopped the player, so a new piece starts here. The same piece plays on
    // untouched unless touch_screen asks for a start from the beginning.
    if (touch_screen || !bgm_->is_playing_or_pending()) bgm_->start();
}

void IslandMusic::_on_BGM_finished() {
    // One restart at a time: an end while one waits (the piece was started and ended again
    // meanwhile) adds no second wait.
    if (restart_pending()) return;
    // Zero means that no restart is waiting, so the pause is kept above it.
    restart_left_ = std::max(rng_.randf_range(RESTART_MIN, RESTART_MAX), 1e-3);
    set_process(true);
}

void IslandMusic::_process(double dt) {
    if (restart_left_ <= 0) return;
    restart_left_ -= dt;
    if (restart_left_ > 0) return;
    restart_left_ = 0;
    set_process(false);
    // A refresh may have started the music during the pause; it is then left alone.
    if (!bgm_->is_playing_or_pending()) bgm_->start();
}

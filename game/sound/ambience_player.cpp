/*
 * Keeps one wanted loop by name and moves the player over to it. When something is playing,
 * play_loop fades it out first, and the end of that fade calls start_current. That takes the sound
 * from the bank, or waits for it, and begin fades it in.
 */
#include "game/sound/ambience_player.h"

#include "engine/audio/sound.h"
#include "game/sound/sound_bank.h"

AmbiencePlayer::AmbiencePlayer(std::string name, std::string bus) : eng::SoundPlayer(std::move(name), std::move(bus)) {
    fade_finished.connect([this]() {
        // Fade-ins and stop_loop end here too; only a switch goes on to start a loop.
        if (!switching_) return;
        switching_ = false;
        start_current();
    }, this);
}

void AmbiencePlayer::play_loop(const std::string& loop, double fade_seconds) {
    if (loop == loop_ && is_playing_or_pending()) return;
    loop_ = loop;
    fade_ = fade_seconds;
    pending_ = false;
    if (is_playing()) {
        switching_ = true;
        // With 2 seconds asked for, the old loop takes 1 to fade out and the new one 2 to rise.
        fade_volume_db(SILENT_DB, fade_seconds * 0.5, true);
        return;
    }
    start_current();
}

void AmbiencePlayer::start_current() {
    SoundBank* bank = SoundBank::current();
    if (!bank || loop_.empty()) return;
    if (auto s = bank->get(loop_)) {
        begin(std::move(s));
        return;
    }
    if (!bank->renders_enabled()) return;
    pending_ = true;
    std::string loop = loop_;
    bank->when_ready(loop, [this, loop](std::shared_ptr<eng::Sound> s) {
        if (loop != loop_ || !pending_) return;
        pending_ = false;
        if (s) begin(std::move(s));
    }, life());
}

// The loop rises from silence, so its start is soft.
void AmbiencePlayer::begin(std::shared_ptr<eng::Sound> sound) {
    set_sound(std::move(sound));
    set_volume_db(SILENT_DB);
    play(-1);
    fade_volume_db(level_db_, fade_);
}

void AmbiencePlayer::stop_loop(double fade_seconds) {
    pending_ = false;
    switching_ = false;
    loop_.clear();
    if (is_playing()) fade_volume_db(SILENT_DB, fade_seconds, true);
}

/*
 * Drives one AudioServer play at a time through the Playback it keeps, and moves its volume during
 * fades. A play that ends by itself comes back through a callback that clears the handle and emits
 * finished. Fades advance in _process, which fade_volume_db switches on.
 */
#include "engine/audio/sound_player.h"

#include <algorithm>

#include "engine/audio/sound.h"

namespace eng {

SoundPlayer::SoundPlayer(std::string name, std::string bus) : Node(std::move(name)), bus_(std::move(bus)) {}

SoundPlayer::~SoundPlayer() { stop(); }

void SoundPlayer::apply_volume(double db) {
    volume_db_ = db;
    AudioServer::get().set_channel_volume_db(playback_, db);
}

void SoundPlayer::set_volume_db(double db) {
    // Otherwise the next step of a running fade would overwrite the new volume.
    stop_fade();
    apply_volume(db);
}

void SoundPlayer::set_pitch_scale(double pitch) {
    pitch_scale_ = std::max(pitch, 0.01);
    AudioServer::get().set_channel_pitch(playback_, pitch_scale_);
}

bool SoundPlayer::play(int loops) {
    stop();
    if (!sound_) return false;
    playback_ = AudioServer::get().play(sound_, bus_, volume_db_, loops, life(), [this](std::uint64_t ticket) {
        // A callback queued for an earlier play can arrive after a restart; it must not clear the
        // new handle.
        if (ticket != playback_.ticket) return;
        playback_ = {};
        finished.emit();
    }, pitch_scale_);
    return playback_.ticket != 0;
}

void SoundPlayer::stop() {
    AudioServer::get().stop(playback_);
    playback_ = {};
}

bool SoundPlayer::is_playing() const { return AudioServer::get().is_playing(playback_); }

double SoundPlayer::playback_position() const { return AudioServer::get().playback_position(playback_); }

void SoundPlayer::fade_volume_db(double db, double seconds, bool stop_at_end) {
    // Gliding from minus infinity would give no finite steps.
    fade_from_ = std::max(volume_db_, SILENT_DB);
    fade_to_ = db;
    fade_stops_ = stop_at_end;
    // The tiny minimum keeps the division by fade_length_ in _process defined.
    fade_length_ = fade_left_ = std::max(seconds, 1e-6);
    set_process(true);
}

void SoundPlayer::stop_fade() {
    fade_left_ = 0;
    fade_stops_ = false;
}

void SoundPlayer::_process(double dt) {
    if (fade_left_ <= 0) return;
    fade_left_ = std::max(0.0, fade_left_ - dt);
    double t = 1.0 - fade_left_ / fade_length_;
    double target = std::max(fade_to_, SILENT_DB);
    // Fading from 0 to -20 dB over 2 s, 0.5 s in, t is 0.25 and the volume -5 dB. The last step
    // sets the exact target, even one below -80 dB.
    apply_volume(fade_left_ > 0 ? fade_from_ + (target - fade_from_) * t : fade_to_);
    if (fade_left_ > 0) return;
    bool stops = fade_stops_;
    fade_stops_ = false;
    // Switched off before the signal, so a fade started by a handler keeps processing on.
    set_process(false);
    if (stops) stop();
    fade_finished.emit();
}

void SoundPlayer::_exit_tree() {
    stop_fade();
    stop();
}

}  // namespace eng

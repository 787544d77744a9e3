#include "engine/audio/sound_player.h"

#include "engine/audio/sound.h"

namespace eng {

SoundPlayer::SoundPlayer(std::string name, std::string bus) : Node(std::move(name)), bus_(std::move(bus)) {}

SoundPlayer::~SoundPlayer() { stop(); }

void SoundPlayer::set_volume_db(double db) {
    volume_db_ = db;
    AudioServer::get().set_channel_volume_db(playback_, db);
}

bool SoundPlayer::play(int loops) {
    stop();
    if (!sound_) return false;
    playback_ = AudioServer::get().play(*sound_, bus_, volume_db_, loops, life(), [this](std::uint64_t ticket) {
        if (ticket != playback_.ticket) return;
        playback_ = {};
        finished.emit();
    });
    return playback_.ticket != 0;
}

void SoundPlayer::stop() {
    AudioServer::get().stop(playback_);
    playback_ = {};
}

bool SoundPlayer::is_playing() const { return AudioServer::get().is_playing(playback_); }

void SoundPlayer::_exit_tree() { stop(); }

}  // namespace eng

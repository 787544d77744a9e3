/*
 * Plays one named piece, holding back a start until the bank has its sound. set_stream stops the
 * old piece and only looks up the new one; start plays it or leaves a pending request, which ready
 * fulfils. The stored name tells ready whether a late sound is still wanted.
 */
#include "game/sound/bgm.h"

#include "engine/audio/sound.h"
#include "game/sound/sound_bank.h"

BGM::BGM(std::string name, std::string bus) : eng::SoundPlayer(std::move(name), std::move(bus)) {}

void BGM::set_stream(const std::string& piece) {
    if (piece == stream_ && sound()) return;
    stop_stream();
    stream_ = piece;
    SoundBank* bank = SoundBank::current();
    set_sound(bank ? bank->get(piece) : nullptr);
}

void BGM::start(int loops) {
    started.emit();
    SoundBank* bank = SoundBank::current();
    if (loops == -2) loops = bank ? bank->loops_for(stream_) : 0;
    if (!sound() && bank) set_sound(bank->get(stream_));
    if (sound()) {
        pending_ = false;
        play(loops);
        return;
    }
    if (!bank || stream_.empty() || !bank->renders_enabled()) return;
    pending_ = true;
    pending_loops_ = loops;
    std::string piece = stream_;
    bank->when_ready(piece, [this, piece](std::shared_ptr<eng::Sound> s) { ready(piece, std::move(s)); }, life());
}

void BGM::ready(const std::string& piece, std::shared_ptr<eng::Sound> sound) {
    if (piece != stream_) return;
    // Kept even when the start was cancelled meanwhile, so a later start can play it at once.
    set_sound(std::move(sound));
    if (!pending_) return;
    pending_ = false;
    play(pending_loops_);
}

void BGM::stop_stream() {
    pending_ = false;
    stop();
}

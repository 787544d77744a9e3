#pragma once
// A music player on the "BGM" bus. Its stream is a piece of the sound bank by name; a start
// before the piece is rendered plays it as soon as it is, so the main thread never waits.
// One play runs the piece's loop as often as its score says, then its ending, then
// `finished` (the island waits and starts it again).

#include <string>

#include "engine/audio/sound_player.h"
#include "engine/core/signal.h"

class SoundBank;

class BGM : public eng::SoundPlayer {
public:
    explicit BGM(std::string name = "BGM", std::string bus = "BGM");

    void set_stream(const std::string& piece);
    const std::string& stream() const { return stream_; }
    // Starts the stream from its beginning (now, or once rendered). `loops` -1 forever;
    // -2 (the default) takes the piece's own count.
    void start(int loops = -2);
    // Playing, or waiting for its piece to be rendered to start.
    bool is_playing_or_pending() const { return pending_ || is_playing(); }
    bool is_pending() const { return pending_; }
    void stop_stream();

    // Each start asked for, played at once or waiting for its piece.
    eng::Signal<> started;

private:
    void ready(const std::string& piece, std::shared_ptr<eng::Sound> sound);

    std::string stream_;
    bool pending_ = false;
    int pending_loops_ = 0;
};

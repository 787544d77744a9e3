#pragma once
// A node that plays one sound on a named bus at its own volume. Stops when it leaves the
// tree or is freed; `finished` is emitted on the main thread when a play ends by itself.

#include <memory>
#include <string>

#include "engine/audio/audio_server.h"
#include "engine/core/signal.h"
#include "engine/scene/node.h"

namespace eng {

class Sound;

class SoundPlayer : public Node {
public:
    explicit SoundPlayer(std::string name = {}, std::string bus = AudioServer::MASTER);
    ~SoundPlayer() override;

    void set_sound(std::shared_ptr<Sound> sound) { sound_ = std::move(sound); }
    const std::shared_ptr<Sound>& sound() const { return sound_; }
    void set_bus(std::string bus) { bus_ = std::move(bus); }
    const std::string& bus() const { return bus_; }
    void set_volume_db(double db);
    double volume_db() const { return volume_db_; }

    // loops: 0 plays once, -1 forever. Restarts when already playing. False without a
    // mixer, a sound or a free channel.
    bool play(int loops = 0);
    void stop();
    bool is_playing() const;

    Signal<> finished;

protected:
    void _exit_tree() override;

private:
    std::shared_ptr<Sound> sound_;
    std::string bus_;
    double volume_db_ = 0;
    AudioServer::Playback playback_;
};

}  // namespace eng

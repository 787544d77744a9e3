#include "game/ui/sound_effect.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/sound.h"

namespace {

constexpr int RATE = 22050;

// A sine blip gliding from one pitch to another with a quick fade.
std::vector<float> blip(double seconds, double f0, double f1, double gain) {
    int n = int(seconds * RATE);
    std::vector<float> out(size_t(std::max(n, 0)));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / n;
        double f = f0 + (f1 - f0) * t;
        phase += 2 * 3.14159265358979 * f / RATE;
        double env = std::min(1.0, i / (0.004 * RATE)) * std::pow(1 - t, 2.0);
        out[size_t(i)] = float(std::sin(phase) * env * gain);
    }
    return out;
}

std::shared_ptr<eng::Sound> sound_of(const std::string& kind) {
    static std::map<std::string, std::shared_ptr<eng::Sound>> made;
    auto it = made.find(kind);
    if (it != made.end() && it->second) return it->second;
    std::shared_ptr<eng::Sound> s = kind == "menu_exit" ? eng::Sound::from_samples(blip(0.09, 700, 420, 0.35), RATE)
                                                        : eng::Sound::from_samples(blip(0.06, 900, 1250, 0.3), RATE);
    made[kind] = s;  // null without a mixer: tried again next time
    return s;
}

}  // namespace

SoundEffect::SoundEffect(std::string name, std::string kind)
    : eng::SoundPlayer(std::move(name), "SFX"), kind_(std::move(kind)) {}

void SoundEffect::play_effect() {
    ++plays_;
    if (!sound()) set_sound(sound_of(kind_));
    if (sound()) play();
    played.emit();
}

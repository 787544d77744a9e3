#include "game/ui/sound_effect.h"

SoundEffect::SoundEffect(std::string name, std::string kind) : SFX(std::move(name), std::move(kind)) {}

void SoundEffect::play_effect() {
    ++plays_;
    play_sfx();
    played.emit();
}

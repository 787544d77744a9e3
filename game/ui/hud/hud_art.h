#pragma once
// The HUD's drawn pictures, in the loading screen's look: cream badges with a warm rim and a
// soft shadow, emoji icons, the gold carrot (the carrot emoji recoloured in gold) and the
// icons of the six mini-games. Everything here draws in the painter's local units.

#include <string>

#include "engine/core/math.h"
#include "game/buns/game.h"

namespace eng {
class Painter;
}

namespace hud_art {

// Emoji of the HUD.
inline constexpr const char* CARROT = "\xF0\x9F\xA5\x95";        // 🥕
inline constexpr const char* HEART = "\xF0\x9F\x92\x97";         // 💗
inline constexpr const char* SUN = "\xE2\x98\x80\xEF\xB8\x8F";   // ☀️
inline constexpr const char* SUNSET = "\xF0\x9F\x8C\x85";        // 🌅
inline constexpr const char* MOON = "\xF0\x9F\x8C\x99";          // 🌙
inline constexpr const char* SPARKLES = "\xE2\x9C\xA8";          // ✨

eng::Color cream();
eng::Color rim();
eng::Color ink();
eng::Color carrot_orange();

// A round badge filling `box`: shadow, warm rim, cream face (`face` tints it). A pressed
// badge sits lower with its shadow under it and a slightly darker face.
void badge(eng::Painter& p, const eng::Rect2& box, bool pressed, eng::Color face = eng::Color::white());
// A rounded card (the bottom bar's panels): shadow, rim, cream face.
void card(eng::Painter& p, const eng::Rect2& box, float radius, eng::Color face = eng::Color::white(),
          float alpha = 1.0f);
// One emoji fitted in `box`.
void emoji(eng::Painter& p, const std::string& e, const eng::Rect2& box, eng::Color tint = eng::Color::white());
// The gold carrot: the carrot emoji in gold, with a glint.
void gold_carrot(eng::Painter& p, const eng::Rect2& box, eng::Color tint = eng::Color::white());
// The icon of a mini-game (strip entries and game bubbles); nothing for NONE.
const char* game_icon(Game::GameType type);
// A speech bubble with its tail pointing down, filling `box` (the tail inside the box).
void speech_bubble(eng::Painter& p, const eng::Rect2& box, eng::Color face = eng::Color::white());

}  // namespace hud_art

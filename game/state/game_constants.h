#pragma once
// Constants and tables several systems share: collision layers, album size, the run game's
// star score, achievement keys, the locale remap and the grids of the buns' pose sheets.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace constants {

constexpr int BUN_PHOTO_ALBUM_SIZE = 24;
constexpr int TRACK_STAR_SCORE = 3000;

// Collision layers (mask values, and bit numbers where the game uses them).
constexpr unsigned COLLISION_BUN_LAYER = 1;
constexpr int COLLISION_BUN_LAYER_BIT = 0;
constexpr unsigned COLLISION_STRUCTURE_LAYER = 2;
constexpr unsigned COLLISION_COLLECTABLE_LAYER = 4;
constexpr unsigned COLLISION_ITEM_LAYER = 8;
constexpr int COLLISION_ITEM_LAYER_BIT = 3;
constexpr unsigned COLLISION_NPC_LAYER = 16;
constexpr int COLLISION_NPC_LAYER_BIT = 4;
constexpr unsigned COLLISION_PLAYER_INTERACTIVE_LAYER = 32;
constexpr unsigned COLLISION_PROP_LAYER = 64;
constexpr unsigned COLLISION_PET_GAME_LAYER = 128;
constexpr int COLLISION_PET_GAME_LAYER_BIT = 7;
constexpr unsigned COLLISION_GROOM_GAME_LAYER = 256;
constexpr int COLLISION_GROOM_GAME_LAYER_BIT = 8;
constexpr unsigned COLLISION_HIDE_GAME_LAYER = 512;
constexpr int COLLISION_HIDE_GAME_LAYER_BIT = 9;
constexpr unsigned COLLISION_SHOPKEEPER_LAYER = 2048;
constexpr int COLLISION_SHOPKEEPER_LAYER_BIT = 11;
constexpr unsigned COLLISION_TRANSPARENT_STRUCTURE_LAYER = 4096;
constexpr int COLLISION_TRANSPARENT_STRUCTURE_LAYER_BIT = 12;
constexpr unsigned COLLISION_OCEAN_LAYER = 8192;

// Achievement keys, in the order the achievements menu lists them.
const std::vector<std::string>& achievement_keys();
// Achievement key -> the games service's identifier (a setting of the build; on the desktop
// the key itself).
const std::map<std::string, std::string>& achievement_ids();

// Game locale -> the device locales shown with it.
const std::map<std::string, std::vector<std::string>>& locale_remap();
// The game locale for a device locale, or empty when the remap has none.
std::string remap_locale(const std::string& device_locale);

// Pose key -> frame grid (columns, rows) of its sheet.
const std::map<std::string, std::pair<int, int>>& bun_spritesheet_sizes();
// Pose key -> the other poses loaded with it.
const std::map<std::string, std::vector<std::string>>& bun_anim_variants();
// Generic idle poses, in order.
const std::vector<std::string>& bun_generic_anims();

}  // namespace constants

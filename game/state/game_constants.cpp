/*
 * Builds each lookup table inside its accessor, on the first call, and returns a const reference
 * to that one copy. C++ makes the first call safe when threads race for it, and the reference
 * stays valid until static destruction at exit. The achievement ids are derived from the key list
 * and remap_locale searches the locale table, while the pose tables are plain data linked only by
 * their shared pose keys.
 */
#include "game/state/game_constants.h"

namespace constants {

const std::vector<std::string>& achievement_keys() {
    static const std::vector<std::string> keys = {
        "bun_beach",  "friendly_hooman", "bun_bestie", "bun_enthusiast", "cozy_home",   "bun_safari",
        "bun_whisperer", "bun_tycoon",   "island_rejuvenation", "ocean_explorer", "track_star",
    };
    return keys;
}

// The map sorts by key, so walking it gives alphabetical order; use achievement_keys() where the
// list order matters.
const std::map<std::string, std::string>& achievement_ids() {
    // Identifiers come from the games service; the desktop build has none, so keys stand in.
    static const std::map<std::string, std::string> ids = [] {
        std::map<std::string, std::string> m;
        for (auto& k : achievement_keys()) m[k] = k;
        return m;
    }();
    return ids;
}

const std::map<std::string, std::vector<std::string>>& locale_remap() {
    static const std::map<std::string, std::vector<std::string>> remap = {
        {"zh_CN", {"zh_CN", "zh_SG", "zh", "zh_SG_#Hans", "zh_CN_#Hans"}},
        {"zh_TW", {"zh_TW", "zh_HK", "zh_HK_#Hant", "zh_TW_#Hant"}},
    };
    return remap;
}

// Compares whole strings, case included, and the first match wins: "zh_HK" gives "zh_TW", while
// "zh-HK" or "en_US" gives an empty string the caller has to handle.
std::string remap_locale(const std::string& device_locale) {
    for (auto& [game_locale, devices] : locale_remap())
        for (auto& d : devices)
            if (d == device_locale) return game_locale;
    return {};
}

const std::map<std::string, std::pair<int, int>>& bun_spritesheet_sizes() {
    static const std::map<std::string, std::pair<int, int>> table = [] {
        std::map<std::string, std::pair<int, int>> t;
        // Columns come first: grid(4, 3, ...) means 4 across and 3 down, 12 cells. A key listed
        // twice silently keeps the later grid.
        auto grid = [&t](int c, int r, std::initializer_list<const char*> keys) {
            for (auto* k : keys) t[k] = {c, r};
        };
        grid(1, 1, {"1_0", "2_0", "2_1", "6_0", "6_1", "6_2", "8_0", "8_1", "9_0", "9_1", "10_0", "10_1", "10_2",
                    "11_0", "18_0", "18_1", "18_2", "19_0", "41_0", "41_1", "41_2", "42_0", "42_1", "42_2", "62_0",
                    "62_1", "62_2", "65_0", "71_0", "71_1", "73_0_flipped", "73_0", "79_0", "80_0", "83_0", "83_1",
                    "177_0", "177_1", "180_0", "180_1", "181_0", "butt", "flop", "loaf", "loaf_awake", "slug",
                    "sploot_back", "sploot", "sit"});
        grid(2, 2, {"5_0", "7_0", "7_1", "11_0_dance", "34_1", "38_0", "50_1_0", "52_0", "75_0", "76_0", "78_0",
                    "84_0", "118_0", "118_1", "129_0", "130_0", "131_0", "135_0", "136_0", "152_0", "152_1", "179_0",
                    "stand"});
        grid(3, 2, {"14_0", "14_0_covered", "14_0_blanket", "15_0", "46_0", "47_0", "49_0", "50_1_1", "104_0_0",
                    "104_0_1", "137_0", "138_0", "154_0_1", "155_0_0", "155_0_1", "159_0", "write"});
        grid(3, 3, {"16_1", "37_0", "39_0", "81_1", "83_2", "153_0", "154_0_0", "read"});
        grid(4, 3, {"46_1", "49_1", "51_0", "74_0"});
        grid(4, 4, {"48_0", "50_0", "77_0", "84_1", "84_2", "140_0"});
        grid(5, 4, {"16_0"});
        grid(5, 5, {"35_0", "37_1", "39_1", "60_0", "81_0", "153_1", "153_2", "157_0"});
        grid(6, 5, {"5_1", "120_0"});
        grid(6, 6, {"keepsake"});
        grid(7, 6, {"34_0"});
        return t;
    }();
    return table;
}

// Links go one way unless both sides are listed: "14_0" brings its two variants, but
// "14_0_blanket" has no entry. Variants can differ in grid ("153_0" is 3 by 3, "153_1" 5 by 5), so
// look up each one's size separately.
const std::map<std::string, std::vector<std::string>>& bun_anim_variants() {
    static const std::map<std::string, std::vector<std::string>> v = {
        {"11_0", {"11_0_dance"}},
        {"11_0_dance", {"11_0"}},
        {"14_0", {"14_0_blanket", "14_0_covered"}},
        {"73_0", {"73_0_flipped"}},
        {"153_0", {"153_1", "153_2"}},
        {"153_1", {"153_0", "153_2"}},
        {"153_2", {"153_0", "153_1"}},
    };
    return v;
}

// Each name here also needs a grid in bun_spritesheet_sizes(); "stand" is 2 by 2, the others 1 by
// 1.
const std::vector<std::string>& bun_generic_anims() {
    static const std::vector<std::string> v = {"loaf", "slug", "stand", "flop", "loaf_awake", "sploot"};
    return v;
}

}  // namespace constants

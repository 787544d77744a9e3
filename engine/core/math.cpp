/*
 * Converts colours to and from hex text, one byte per channel.
 */
#include "engine/core/math.h"

#include <cstdio>

namespace eng {

Color Color::html(const std::string& hex) {
    std::string h = hex;
    if (!h.empty() && h[0] == '#') h = h.substr(1);
    if (h.size() != 6 && h.size() != 8) return white();
    // Six digits leave the fourth entry alone, so alpha stays opaque.
    unsigned v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < h.size() / 2; ++i) {
        unsigned byte = 0;
        if (std::sscanf(h.c_str() + i * 2, "%2x", &byte) != 1) return white();
        v[i] = byte;
    }
    return rgb8(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

std::string Color::to_html() const {
    char buf[16];
    // to8 clamps, so each channel fits two digits; a component above 1 comes out as ff.
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", to8(r), to8(g), to8(b), to8(a));
    return buf;
}

}  // namespace eng

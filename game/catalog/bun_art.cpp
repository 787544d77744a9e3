/*
 * Turns a JSON object into a bun's drawing data, starting from the default colours and pattern and
 * overwriting what the keys name. A bad value or an unknown key adds a line to the problem list
 * and reading goes on, so one pass reports them all and the caller still gets a BunArt.
 */
#include "game/catalog/bun_art.h"

#include <nlohmann/json.hpp>

BunArt BunArt::from_json(const nlohmann::json& j, std::vector<std::string>* problems) {
    BunArt art;
    // The list may be null, in which case the message is dropped.
    auto problem = [problems](const std::string& what) {
        if (problems) problems->push_back("art: " + what);
    };
    if (!j.is_object()) {
        problem("must be an object");
        return art;
    }
    struct ColorKey {
        const char* key;
        eng::Color* out;
    };
    // The pointers aim into the local art, so a matching key writes its colour straight into the
    // result.
    const ColorKey colors[] = {{"fur", &art.fur}, {"belly", &art.belly}, {"marking", &art.marking},
                               {"eyes", &art.eyes}, {"inner_ear", &art.inner_ear}};
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool handled = false;
        for (const auto& c : colors) {
            if (k != c.key) continue;
            handled = true;
            if (!it->is_string() || !parse_html_color(it->get<std::string>(), c.out))
                problem("\"" + k + "\" must be a colour \"#rrggbb\" or \"#rrggbbaa\"");
        }
        if (handled) continue;
        if (k == "pattern") {
            static const std::pair<const char*, Pattern> names[] = {{"solid", Pattern::SOLID},
                                                                    {"dutch", Pattern::DUTCH},
                                                                    {"spots", Pattern::SPOTS},
                                                                    {"points", Pattern::POINTS},
                                                                    {"patch", Pattern::PATCH}};
            bool found = false;
            if (it->is_string()) {
                for (auto& [name, p] : names) {
                    if (it->get<std::string>() == name) {
                        art.pattern = p;
                        found = true;
                    }
                }
            }
            // A value that is not a string also ends up here, and dump() prints it as JSON: 7 is
            // reported as unknown pattern 7.
            if (!found) problem("unknown pattern " + it->dump());
        } else if (k == "fluffy") {
            if (it->is_boolean())
                art.fluffy = it->get<bool>();
            else
                problem("\"fluffy\" must be true or false");
        } else if (k == "accessory") {
            // The accessory's own problems are gathered apart so that each can be passed on with
            // its prefix.
            std::vector<std::string> sub;
            art.accessory = ItemArt::from_json(*it, &sub);
            for (auto& s : sub) problem("accessory " + s);
        } else {
            problem("unknown key \"" + k + "\"");
        }
    }
    return art;
}

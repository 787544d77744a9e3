/*
 * Turns script text into checked steps. Each line is split on whitespace, its first word is looked
 * up in a table of verbs, and the number of remaining words is compared with that verb's range.
 * Argument values stay text, so a malformed number still passes here.
 */
#include "engine/app/script.h"

#include <sstream>

namespace eng {

bool parse_script(const std::string& text, std::vector<ScriptStep>* out, std::string* error) {
    struct Arity {
        int min, max;
    };
    // Both bounds are inclusive and leave out the verb itself: drag takes its four coordinates
    // with or without a step count.
    static const std::map<std::string, Arity> verbs = {
        {"tap", {2, 2}},        {"press", {2, 2}},     {"release", {2, 2}},     {"move", {2, 2}},
        {"drag", {4, 5}},       {"key", {1, 1}},       {"wait", {1, 1}},        {"wait_seconds", {1, 1}},
        {"wait_until", {1, 2}}, {"screenshot", {1, 1}}, {"close", {0, 0}},      {"focus_out", {0, 0}},
        {"focus_in", {0, 0}},   {"resize", {2, 2}},    {"log", {0, 100}},       {"quit", {0, 1}},
        {"tap_node", {1, 1}},   {"drag_node", {5, 6}},  {"key_down", {1, 1}},    {"key_up", {1, 1}},
        {"wheel", {3, 3}},      {"clock_forward", {1, 1}}, {"press_node", {1, 3}}, {"act", {1, 20}},
        {"tap_child", {1, 1}},
        {"measure_begin", {1, 1}}, {"measure_end", {1, 1}}, {"frame_rate", {1, 1}}, {"mark", {1, 1}},
        {"tap_world", {2, 2}},  {"press_world", {2, 2}}, {"release_world", {2, 2}}, {"move_world", {2, 2}},
    };
    std::istringstream in(text);
    std::string line;
    int n = 0;
    // Steps read before a bad line stay in the list, so a false result does not mean an empty one.
    out->clear();
    while (std::getline(in, line)) {
        // Skipped lines count too, so the number in an error matches the text.
        ++n;
        // The carriage return is treated as blank so that empty lines with CRLF endings are
        // skipped as well.
        auto start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream words(line.substr(start));
        ScriptStep step;
        step.line = n;
        words >> step.verb;
        std::string w;
        while (words >> w) step.args.push_back(w);
        auto it = verbs.find(step.verb);
        if (it == verbs.end()) {
            if (error) *error = "line " + std::to_string(n) + ": unknown step \"" + step.verb + "\"";
            return false;
        }
        int count = int(step.args.size());
        if (count < it->second.min || count > it->second.max) {
            if (error) *error = "line " + std::to_string(n) + ": wrong number of arguments for " + step.verb;
            return false;
        }
        out->push_back(step);
    }
    return true;
}

}  // namespace eng

#pragma once
// A table of the game's data folder, read and parsed once per run: `T::from_json_text(text,
// &problems)` builds it from the file, and every problem (an unreadable file too) is logged,
// so a damaged data file leaves the defaults of an empty table rather than stopping the game.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "game/state/globals.h"

template <class T>
class DataTable {
public:
    // `relative` is a path under the data folder ("buns/npcs.json"); `who` names the table in logs.
    static const T& get(const char* who, const char* relative) {
        static std::once_flag once;
        static T table;
        std::call_once(once, [who, relative]() {
            std::optional<std::string> text = read(who, relative);
            if (!text) return;
            std::vector<std::string> problems;
            table = T::from_json_text(*text, &problems);
            for (auto& p : problems) eng::log_error(p);
        });
        return table;
    }

    // The file's text, or nothing (logged) when it cannot be read.
    static std::optional<std::string> read(const char* who, const char* relative) {
        Globals* g = Globals::get();
        std::string path = (g ? g->services().data_dir : std::string("data/")) + relative;
        std::string err;
        std::optional<std::string> text = eng::read_file(path, &err);
        if (!text) eng::log_error(std::string(who) + ": cannot read " + path + ": " + err);
        return text;
    }
};

#pragma once
// Translation tables: CSV files with a "keys" column and one column per locale. `tr` looks a
// key up in the current locale, then English, then gives the key itself. Thread safe.

#include <string>
#include <vector>

#include "engine/core/signal.h"

namespace eng {

class Translations {
public:
    static Translations& get();

    // Adds the table in `path`. Returns false and fills *error (file and line) when it cannot
    // be read; rows with problems are reported in *error but the rest still loads.
    bool load_csv(const std::string& path, std::string* error = nullptr);
    bool load_csv_text(const std::string& text, const std::string& source, std::string* error = nullptr);
    void clear();

    // Sets the locale when a table has it ("zh_TW"); otherwise tries its language ("fr" for
    // "fr_CA"); otherwise keeps the current one. Returns the locale in use.
    std::string set_locale(const std::string& locale);
    std::string locale() const;
    std::vector<std::string> loaded_locales() const;
    bool has_locale(const std::string& locale) const;
    bool has_key(const std::string& key) const;
    // The text in `locale` only, empty when missing.
    std::string lookup(const std::string& key, const std::string& locale) const;
    std::vector<std::string> keys() const;

    std::string tr(const std::string& key) const;

    // The locale in use changed (emitted on the thread that changed it, after the change).
    Signal<std::string> locale_changed;

private:
    Translations();
    struct Impl;
    Impl* impl_;
};

inline std::string tr(const std::string& key) { return Translations::get().tr(key); }
// Replaces every "__" in `text` with `name` (a bun's name, a price).
std::string fill_name(const std::string& text, const std::string& name);
inline std::string tr_name(const std::string& key, const std::string& name) { return fill_name(tr(key), name); }

}  // namespace eng

/*
 * Loads CSV tables into one key-to-locale-to-text map and answers lookups from it. Tables add up:
 * a later load brings new locales and keys and overwrites texts that it fills in. Loading,
 * clearing and changing the locale take the mutex exclusively, while lookups share it, so many
 * threads can translate at once. Strings and lists are returned as copies, so nothing handed out
 * depends on the lock afterwards.
 */
#include "engine/i18n/translation.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <sstream>
#include <unordered_map>

namespace eng {

struct Translations::Impl {
    mutable std::shared_mutex mutex;
    std::vector<std::string> locales;
    // key -> locale -> text
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> table;
    // Remembers the order in which keys were loaded, which the unordered table cannot give back.
    std::vector<std::string> key_order;
    std::string locale = "en";
};

Translations& Translations::get() {
    static Translations t;
    return t;
}

Translations::Translations() : impl_(new Impl) {}

namespace {
// One CSV record; quoted fields may hold commas, quotes ("") and newlines.
bool read_record(const std::string& text, size_t& pos, std::vector<std::string>& fields, int& line) {
    fields.clear();
    if (pos >= text.size()) return false;
    std::string field;
    bool quoted = false;
    while (pos < text.size()) {
        char c = text[pos++];
        if (quoted) {
            if (c == '"') {
                // Inside quotes a doubled quote is one literal quote and a single one ends the
                // quoted part: "say ""hi"", bun" becomes the single field say "hi", bun.
                if (pos < text.size() && text[pos] == '"') {
                    field += '"';
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                // Newlines inside quotes belong to the field but still count, so later line
                // numbers match the file.
                if (c == '\n') ++line;
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.push_back(field);
            field.clear();
        } else if (c == '\n') {
            ++line;
            break;
        } else if (c != '\r') {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here. A blank line therefore gives one
    // empty field, not zero fields.
    fields.push_back(field);
    return true;
}
}  // namespace

bool Translations::load_csv(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = path + ": cannot be opened";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return load_csv_text(ss.str(), path, error);
}

bool Translations::load_csv_text(const std::string& text, const std::string& source, std::string* error) {
    size_t pos = 0;
    int line = 1;
    std::vector<std::string> header, row;
    if (!read_record(text, pos, header, line) || header.empty() || header[0] != "keys") {
        if (error) *error = source + ": line 1: the first column must be \"keys\"";
        return false;
    }
    // The header is checked before locking, so a rejected table changes nothing.
    std::unique_lock lock(impl_->mutex);
    for (size_t i = 1; i < header.size(); ++i) {
        if (std::find(impl_->locales.begin(), impl_->locales.end(), header[i]) == impl_->locales.end())
            impl_->locales.push_back(header[i]);
    }
    std::string problems;
    while (true) {
        int row_line = line;
        if (!read_record(text, pos, row, line)) break;
        if (row.size() == 1 && row[0].empty()) continue;
        if (row.size() != header.size()) {
            problems += source + ": line " + std::to_string(row_line) + ": " + std::to_string(row.size()) +
                        " columns, expected " + std::to_string(header.size()) + "\n";
        }
        const std::string& key = row[0];
        if (key.empty()) continue;
        auto& entry = impl_->table[key];
        if (entry.empty()) impl_->key_order.push_back(key);
        // A row of the wrong length still loads the cells that have a header. Empty cells are
        // skipped, so they neither erase a text loaded earlier nor stop tr from falling back to
        // English.
        for (size_t i = 1; i < row.size() && i < header.size(); ++i)
            if (!row[i].empty()) entry[header[i]] = row[i];
    }
    // Written on success too: an empty string means that no row was reported.
    if (error) *error = problems;
    return true;
}

void Translations::clear() {
    std::unique_lock lock(impl_->mutex);
    impl_->locales.clear();
    impl_->table.clear();
    impl_->key_order.clear();
    impl_->locale = "en";
}

std::string Translations::set_locale(const std::string& locale) {
    std::string now;
    bool changed = false;
    {
        std::unique_lock lock(impl_->mutex);
        auto has = [&](const std::string& l) {
            return std::find(impl_->locales.begin(), impl_->locales.end(), l) != impl_->locales.end();
        };
        std::string before = impl_->locale;
        if (has(locale)) {
            impl_->locale = locale;
        } else {
            // Cuts at the first underscore or hyphen: "fr_CA" and "fr-CA" both give "fr". Without
            // a separator the whole name is tried again, which fails as before and keeps the
            // current locale.
            std::string lang = locale.substr(0, locale.find_first_of("_-"));
            if (has(lang)) impl_->locale = lang;
        }
        now = impl_->locale;
        changed = now != before;
    }
    // Emitted after the lock is released, since a listener is likely to call tr, and locking the
    // same shared_mutex again on this thread could deadlock.
    if (changed) locale_changed.emit(now);
    return now;
}

std::string Translations::locale() const {
    std::shared_lock lock(impl_->mutex);
    return impl_->locale;
}

std::vector<std::string> Translations::loaded_locales() const {
    std::shared_lock lock(impl_->mutex);
    return impl_->locales;
}

bool Translations::has_locale(const std::string& locale) const {
    std::shared_lock lock(impl_->mutex);
    return std::find(impl_->locales.begin(), impl_->locales.end(), locale) != impl_->locales.end();
}

bool Translations::has_key(const std::string& key) const {
    std::shared_lock lock(impl_->mutex);
    return impl_->table.count(key) > 0;
}

std::string Translations::lookup(const std::string& key, const std::string& locale) const {
    std::shared_lock lock(impl_->mutex);
    auto it = impl_->table.find(key);
    if (it == impl_->table.end()) return {};
    auto jt = it->second.find(locale);
    return jt == it->second.end() ? std::string() : jt->second;
}

std::vector<std::string> Translations::keys() const {
    std::shared_lock lock(impl_->mutex);
    return impl_->key_order;
}

std::string Translations::tr(const std::string& key) const {
    std::shared_lock lock(impl_->mutex);
    auto it = impl_->table.find(key);
    if (it == impl_->table.end()) return key;
    auto jt = it->second.find(impl_->locale);
    if (jt != it->second.end()) return jt->second;
    // Reached when the key exists but has no text in the current locale.
    jt = it->second.find("en");
    if (jt != it->second.end()) return jt->second;
    return key;
}

std::string fill_name(const std::string& text, const std::string& name) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // Near the end compare sees fewer than two characters and cannot match, so a lone last
        // underscore is copied. Matching runs left to right: "a___b" with "X" gives "aX_b". The
        // inserted name is not scanned again.
        if (text.compare(i, 2, "__") == 0) {
            out += name;
            i += 2;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace eng

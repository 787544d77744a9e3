#pragma once
// The player state that moves between devices, as one JSON document: built from Globals'
// records, checked, and turned into the save files an import writes. Every value a received
// document holds is checked for its type and range before anything is written (ids resolve in
// the catalogue, at most 48 members per inventory list, integers where the game keeps
// integers); one wrong value refuses the whole document. The post-tutorial hints travel as
// hint keys, so a document never names what the game loads. Messages name where a document
// is wrong and how, never what it holds.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/record.h"
#include "game/catalog/bun_save.h"

class Globals;
class Bun_Resource;

class CloudSaveDocument {
public:
    // Far above any real island; a text past it is not read at all.
    static constexpr std::size_t MAX_TEXT_BYTES = std::size_t(8) << 20;
    static constexpr int MAX_DEPTH = 16;
    static constexpr int MAX_PLACED_OBJECTS = 4096;
    static constexpr int MAX_VISITING_BUNS = 256;

    explicit CloudSaveDocument(const Globals& globals) : g_(globals) {}

    // --- export: each part is empty while its record is missing or not loaded yet ------------
    eng::Value create_save_dict() const;
    eng::Value buns_to_dict() const;
    // Empty until the island has restored its saved state; built from a copy, the live island
    // record is not changed.
    eng::Value island_to_dict() const;
    eng::Value wallet_to_dict() const;
    eng::Value settings_to_dict() const;
    eng::Value inventory_to_dict() const;
    eng::Value shop_stock_to_dict() const;
    // {"popups": [hint keys]}; empty when no hints remain.
    eng::Value post_tutorial_to_dict() const;

    // JSON text; an infinity is written "inf".
    static std::string to_text(const eng::Value& document);
    // A JSON object from text, or none (too long, nested too deep, not JSON, not an object).
    static std::optional<eng::Value> parse(std::string_view text, std::string* why = nullptr);

    // What an import writes, every value checked: files by their path in the save folder.
    struct Staged {
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> folders;
        // The buns the document names, with their new state.
        std::vector<std::pair<std::shared_ptr<Bun_Resource>, BunSave>> buns;
    };
    // The presence checks (every part there and not empty, but the shop stock; a time stamp),
    // then every value of every part. None, with the first problem in *why, when any fails.
    std::optional<Staged> stage(const eng::Value& document, std::string* why = nullptr) const;
    bool validate(const eng::Value& document, std::string* why = nullptr) const {
        return stage(document, why).has_value();
    }

    // Entries of the save folder an import replaces or drops: the rest of the old folder
    // (achievements, albums, news, buns the document does not name...) stays as it was.
    static bool replaced_by_import(const std::string& relative_path);

private:
    const Globals& g_;
};

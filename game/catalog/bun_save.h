#pragma once
// The saved state of one bun: the six fields of its record that change in play. The
// catalogue carries a template; each write fills a fresh copy.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/io/record.h"

// Also a stored record: a bun's file in "Buns/" holds one.
class BunSave : public eng::Record {
public:
    int friendship_points = 0;
    bool resident = false;
    int visits = 0;
    // Stored as a number: 0 or 1.
    int seen = 0;
    std::vector<int> seen_favorites;
    std::vector<int> headwear;

    // An object with the six fields under their own names.
    void save(nlohmann::json& out) const;
    // False with the reason when `in` lacks a field or holds the wrong kind of value.
    bool load(const nlohmann::json& in, std::string* error);

    std::string record_type() const override { return "BunSave"; }
    void declare_fields(eng::RecordFields& fields) const override;
};

#pragma once
// The saved stack count of one inventory slot. The catalogue carries a template; each write
// fills a fresh copy.

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/io/record.h"

// Also a stored record: a slot file holds one.
class ItemSave : public eng::Record {
public:
    int quantity = 1;

    // {"quantity": n}
    void save(nlohmann::json& out) const;
    // False with the reason when `in` is not an item save.
    bool load(const nlohmann::json& in, std::string* error);

    std::string record_type() const override { return "ItemSave"; }
    void declare_fields(eng::RecordFields& fields) const override;
};

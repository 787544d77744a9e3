/*
 * Converts a bun's saved state to and from JSON and declares the same fields to the record system.
 * Loading checks every field before it assigns the first, so a rejected input leaves the object as
 * it was.
 */
#include "game/catalog/bun_save.h"

#include <nlohmann/json.hpp>

void BunSave::save(nlohmann::json& out) const {
    out = nlohmann::json{{"friendship_points", friendship_points}, {"resident", resident},
                         {"visits", visits},
                         {"seen", seen},
                         {"seen_favorites", seen_favorites},
                         {"headwear", headwear}};
}

bool BunSave::load(const nlohmann::json& in, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!in.is_object()) return fail("a bun save must be an object");
    // The contains() test must come first, because the const operator[] may not be used with a
    // missing key. A value written as 3.0 is refused, since it is not stored as an integer.
    for (const char* k : {"friendship_points", "visits", "seen"})
        if (!in.contains(k) || !in[k].is_number_integer()) return fail(std::string("\"") + k + "\" must be an integer");
    if (!in.contains("resident") || !in["resident"].is_boolean()) return fail("\"resident\" must be true or false");
    for (const char* k : {"seen_favorites", "headwear"}) {
        if (!in.contains(k) || !in[k].is_array()) return fail(std::string("\"") + k + "\" must be a list");
        // Elements are checked one by one because converting a list that holds a text would throw.
        for (const auto& v : in[k])
            if (!v.is_number_integer()) return fail(std::string("\"") + k + "\" must hold item ids");
    }
    friendship_points = in["friendship_points"].get<int>();
    resident = in["resident"].get<bool>();
    visits = in["visits"].get<int>();
    seen = in["seen"].get<int>();
    seen_favorites = in["seen_favorites"].get<std::vector<int>>();
    headwear = in["headwear"].get<std::vector<int>>();
    return true;
}

void BunSave::declare_fields(eng::RecordFields& f) const {
    using eng::FieldType;
    using eng::Value;
    // Names and defaults repeat the JSON keys and the member initialisers, so a new field has to
    // be added in all these places.
    f.member("friendship_points", FieldType::integer(), 0, &BunSave::friendship_points);
    f.member("resident", FieldType::boolean(), false, &BunSave::resident);
    f.member("visits", FieldType::integer(), 0, &BunSave::visits);
    f.member("seen", FieldType::integer(0, 1), 0, &BunSave::seen);
    f.member("seen_favorites", FieldType::list(FieldType::integer()), Value::array(), &BunSave::seen_favorites);
    f.member("headwear", FieldType::list(FieldType::integer()), Value::array(), &BunSave::headwear);
}

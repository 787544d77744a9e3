/*
 * Turns the running game into one JSON document and turns such a document back into the texts of
 * the save files it stands for. Export goes through create_save_dict, which gathers one part per
 * subsystem from g_, and a part whose source is not loaded comes out as an empty object. Import
 * goes through parse, which bounds and reads the text, and then stage, where a Reader checks each
 * part against the catalogue and builds records on top of the shipped defaults. The Reader and its
 * Checker share one failure text, and the first problem ends the import. Staging writes nothing to
 * disk: file texts, folders and bun states go back to the caller as one value, built only after
 * all parts have passed.
 */
#include "game/state/cloud_save_document.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/io/files.h"
#include "game/catalog/bun_data.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/item_resource.h"
#include "game/catalog/item_save.h"
#include "game/island/island.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/state/post_tutorial.h"
#include "game/state/shop_stock.h"
#include "game/state/staged_record.h"
#include "game/state/wallet.h"

using eng::Value;

namespace {

// The upper bound for ids and counts. Checker::integer works in 64 bits and then narrows to int,
// so a maximum passed to it must not go above this value.
constexpr std::int64_t INT_MAX32 = std::numeric_limits<std::int32_t>::max();
// Unix seconds up to the year 5000: past it a time is no time the game keeps.
constexpr double MAX_TIME = 95617584000.0;
// Island coordinates; a real island spans a few thousand.
constexpr double MAX_COORDINATE = 1.0e7;
// Counted in bytes and inclusive: 32 passes and 33 is refused. Checker::text lets only ASCII
// through, so for an accepted text bytes and characters are the same number.
constexpr std::size_t MAX_TEXT_FIELD = 32;
// A seat index may run from -1 to MAX_SEAT - 1, so 63 is the highest that bun_entry accepts.
constexpr int MAX_SEAT = 64;
// Unlike MAX_SEAT this bound is itself a legal value: song_idx may run from -1 to 10000.
constexpr int MAX_SONG = 10000;

// --- writing ---------------------------------------------------------------------------------

// JSON has no infinity: it is written as the text "inf".
Value real_out(double d) {
    // Written as a plain number, an infinity would come out of the JSON library as null and its
    // meaning would be lost. On the way back Checker::real takes the text "inf", and only where
    // its caller allows it.
    if (std::isinf(d)) return d > 0 ? Value("inf") : Value("-inf");
    if (std::isnan(d)) return Value("nan");
    return Value(d);
}

// Gives the fallback for anything that is not a number. Callers look keys up with a null default,
// so a missing key and a value of the wrong type end the same way.
double number_of(const Value& v, double fallback) { return v.is_number() ? v.get<double>() : fallback; }

// Changes {x, y} into [x, y]. A missing coordinate becomes 0, while a value that is no object
// becomes an empty list, which Reader::position refuses because it wants exactly two members. For
// example {x: 3, y: infinity} gives [3.0, "inf"].
Value vec2_out(const Value& v) {
    if (!v.is_object()) return Value::array();
    return Value::array({real_out(number_of(v.value("x", Value()), 0)), real_out(number_of(v.value("y", Value()), 0))});
}

// Gives four channels whatever comes in, in the order that placed_entry reads them back by index.
// A missing channel counts as 1, so a value that is no object becomes [1, 1, 1, 1].
Value color_out(const Value& v) {
    Value out = Value::array();
    for (const char* k : {"r", "g", "b", "a"}) out.push_back(real_out(number_of(v.is_object() ? v.value(k, Value()) : Value(), 1)));
    return out;
}

// An island entry as the document carries it: the keys the island writes, positions as [x, y],
// the colour as [r, g, b, a], reals with their infinities written out. Keys that no version of
// the island writes are left behind.
Value entry_out(const Value& entry) {
    Value out = Value::object();
    if (!entry.is_object()) return out;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        if (!IslandSave::is_known_key(key)) continue;
        // The two positions and the colour change shape, so they are picked out by key before the
        // general test for reals. Values that are neither these nor reals, such as ids, flags and
        // the ocean's slot table, are copied as they stand. A new key holding a vector or a colour
        // needs its own branch here and a matching reader in placed_entry.
        if (key == "global_position" || key == "saved_position")
            out[key] = vec2_out(it.value());
        else if (key == "rgb_color")
            out[key] = color_out(it.value());
        else if (it.value().is_number_float())
            out[key] = real_out(it.value().get<double>());
        else
            out[key] = it.value();
    }
    return out;
}

// --- reading ---------------------------------------------------------------------------------

// The first problem found, by place and kind: never a value of the document.
class Checker {
public:
    // The text may be null, in which case failures are still returned but not described. It is
    // held by pointer, so it must outlive the Checker, and it must start out empty, because fail
    // writes only into an empty text.
    explicit Checker(std::string* why) : why_(why) {}
    // Returns false in every case, so a check can end with "return fail(...)" or "condition ||
    // fail(...)". Later calls do not replace the first message. That lets a caller add a broader
    // one after a helper has failed: for a position that is no list, "not a list" stays and "not a
    // position [x, y]" is dropped.
    bool fail(const std::string& where, const std::string& what) {
        if (why_ && why_->empty()) *why_ = where + ": " + what;
        return false;
    }

    // Finds a required member. A null result means the failure is already recorded, so the caller
    // only has to return. The pointer leads into the document itself and holds only while that
    // document is unchanged.
    const Value* member(const Value& object, const char* key, const std::string& where) {
        auto it = object.find(key);
        if (it == object.end()) {
            fail(where + "." + key, "missing");
            return nullptr;
        }
        return &*it;
    }

    // Whole numbers only; a real with no fraction counts (documents carry every number as one).
    bool integer(const Value& v, std::int64_t min, std::int64_t max, const std::string& where, int* out) {
        std::int64_t n = 0;
        if (v.is_number_integer()) {
            n = v.get<std::int64_t>();
        } else if (v.is_number_unsigned()) {
            if (v.get<std::uint64_t>() > std::uint64_t(max)) return fail(where, "out of range");
            n = std::int64_t(v.get<std::uint64_t>());
        } else if (v.is_number_float()) {
            double d = v.get<double>();
            // The order matters: infinities and NaN go first, then fractions, then the range, and
            // only then the cast, because converting a double that does not fit into a 64-bit
            // integer is undefined. So 3.0 gives 3, 3.5 is "not a whole number" and 1e300 is "out
            // of range".
            if (!std::isfinite(d) || std::floor(d) != d) return fail(where, "not a whole number");
            if (d < double(min) || d > double(max)) return fail(where, "out of range");
            n = std::int64_t(d);
        } else {
            return fail(where, "not a number");
        }
        // This is the range check for values that arrived as integers, and it makes the narrowing
        // to int below lossless as long as min and max fit in an int. The output is written last,
        // so after a failure the caller's variable keeps its old value.
        if (n < min || n > max) return fail(where, "out of range");
        *out = int(n);
        return true;
    }

    bool boolean(const Value& v, const std::string& where, bool* out) {
        if (!v.is_boolean()) return fail(where, "not true or false");
        *out = v.get<bool>();
        return true;
    }

    // A finite number from min to max, or with `infinite_ok` the text "inf".
    bool real(const Value& v, double min, double max, bool infinite_ok, const std::string& where, double* out) {
        // Tested before the number check because the value is a text. Infinity skips the range on
        // purpose: a creation_time of "inf" passes although MAX_TIME is finite.
        if (infinite_ok && v.is_string() && v.get_ref<const std::string&>() == "inf") {
            *out = std::numeric_limits<double>::infinity();
            return true;
        }
        if (!v.is_number()) return fail(where, "not a number");
        double d = v.get<double>();
        // The finite test is needed beside the two comparisons, since NaN compares false with both
        // bounds and would otherwise get through. Both bounds are themselves allowed.
        if (!std::isfinite(d) || d < min || d > max) return fail(where, "out of range");
        *out = d;
        return true;
    }

    // Short printable text.
    bool text(const Value& v, const std::string& where, std::string* out) {
        if (!v.is_string()) return fail(where, "not a text");
        const auto& s = v.get_ref<const std::string&>();
        if (s.size() > MAX_TEXT_FIELD) return fail(where, "too long");
        // Bytes from 0x80 up fail whether char is signed or not: as negative numbers they are
        // below 0x20, as positive ones they are not below 0x7f. An empty text passes.
        if (!std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; }))
            return fail(where, "not plain text");
        *out = s;
        return true;
    }

    // Passes an empty object too. Where emptiness matters, stage tests it before the part is read.
    bool object(const Value& v, const std::string& where) { return v.is_object() || fail(where, "not an object"); }

    // Callers use this before they loop, so the work and the size of what they build are bounded
    // by max, which is itself an allowed length.
    bool list(const Value& v, std::size_t max, const std::string& where) {
        if (!v.is_array()) return fail(where, "not a list");
        if (v.size() > max) return fail(where, "more than " + std::to_string(max) + " members");
        return true;
    }

private:
    std::string* why_;
};

// Builds the place named in a failure: at("island.plants", 2) gives "island.plants[2]". An index
// is used instead of the member's key so that messages repeat nothing from the document.
std::string at(const std::string& where, std::size_t i) { return where + "[" + std::to_string(i) + "]"; }

// The shipped default of a record in file form (its "fields"), or nothing.
Value shipped_fields(const Globals& g, const std::string& file) {
    // Neither an unreadable nor a malformed default stops the import. Both are logged and give an
    // empty object, so the record is then built from the prototype alone.
    std::string err;
    auto text = eng::read_file(g.default_record_path(file), &err, std::size_t(1) << 20);
    if (!text) {
        eng::log_error("Cloud save: " + err + "; the built-in defaults stand in");
        return Value::object();
    }
    // Parsing runs with exceptions off. Broken text gives a discarded value, which is no object,
    // so the single test below covers bad syntax as well as a wrong shape.
    Value parsed = Value::parse(*text, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("fields") || !parsed["fields"].is_object()) {
        eng::log_error("Cloud save: the default " + file + " does not read; the built-in defaults stand in");
        return Value::object();
    }
    return parsed["fields"];
}

// A record to stage: the prototype's fields with the shipped default's values.
template <class R>
StagedRecord staged_default(const Globals& g, const std::string& file) {
    // Values are laid down in layers: the prototype, then the shipped default, then whatever the
    // Reader sets from the document. A field that the Reader does not set therefore keeps its
    // default and cannot be steered by the document.
    R prototype;
    StagedRecord r(prototype);
    r.set_all(shipped_fields(g, file));
    return r;
}

// Each inventory list with the catalogue type it takes.
struct ListKind {
    // The name serves both as the key in the document and as the field of the staged record, so
    // the two cannot differ. The folder lies below "Inventory/" and is used for the slot files;
    // the shop lists leave it empty because stage writes no file per stock entry.
    const char* name;
    Item_Resource::Type type;
    const char* folder;
};
// The export takes its keys from Inventory_Resource::slot_lists() instead of this table. The names
// must agree, or an exported document fails here with a missing list.
constexpr ListKind INVENTORY_LISTS[] = {{"items", Item_Resource::ITEM, "Items/"},
                                        {"plants", Item_Resource::PLANT, "Plants/"},
                                        {"structures", Item_Resource::STRUCTURE, "Structures/"},
                                        {"headwear", Item_Resource::HEADWEAR, "Headwear/"}};
// The same three names are spelled out again in shop_stock_to_dict, and a new stock list has to be
// added in both places.
constexpr ListKind SHOP_LISTS[] = {{"item_stock", Item_Resource::ITEM, ""},
                                   {"plant_stock", Item_Resource::PLANT, ""},
                                   {"structure_stock", Item_Resource::STRUCTURE, ""}};

// Reads one document against the catalogue; each part gives the record it stages.
class Reader {
public:
    // Keeps a reference to the globals, which must outlive the Reader. The readers below that
    // return an optional share one rule: an empty result means that c_ already holds the reason.
    Reader(const Globals& g, std::string* why) : g_(g), c_(why) {}

    // An item id of the catalogue; the ocean's record comes from the catalogue itself, whether
    // or not an island exists yet.
    std::shared_ptr<Item_Resource> item(int id) const {
        if (g_.OceanResource && g_.OceanResource->id == id) return g_.OceanResource;
        return g_.get_item_resource(id);
    }
    // The number is written to *id before the catalogue is asked, so *id can hold an unknown id
    // after a failure. Use it only when the result is true.
    bool item_id(const Value& v, const std::string& where, int* id) {
        if (!c_.integer(v, 0, INT_MAX32, where, id)) return false;
        return item(*id) || c_.fail(where, "no item of the catalogue has this id");
    }
    bool typed_item(const Value& v, Item_Resource::Type type, const std::string& where, int* id) {
        // This has to come first: once it passes, the lookup below is known to give a record and
        // can be dereferenced.
        if (!item_id(v, where, id)) return false;
        return item(*id)->type == type || c_.fail(where, "an item of another kind");
    }
    bool bun_id(const Value& v, const std::string& where, int* id) {
        if (!c_.integer(v, 0, INT_MAX32, where, id)) return false;
        return g_.get_bun_resource(*id) || c_.fail(where, "no bun of the catalogue has this id");
    }
    // Reads a list of ids, held to headwear when hats is set and open to any catalogue item
    // otherwise. The output is reset to an empty array first, which lets buns use one variable for
    // two lists in a row. Order and repeated ids are kept, and an empty list is valid.
    bool id_list(const Value& v, bool hats, const std::string& where, Value* out) {
        if (!c_.list(v, std::size_t(Inventory_Resource::INVENTORY_SIZE), where)) return false;
        *out = Value::array();
        for (std::size_t i = 0; i < v.size(); ++i) {
            int id = 0;
            bool ok = hats ? typed_item(v[i], Item_Resource::HEADWEAR, at(where, i), &id) : item_id(v[i], at(where, i), &id);
            if (!ok) return false;
            out->push_back(id);
        }
        return true;
    }

    std::optional<StagedRecord> settings(const Value& part) {
        const std::string w = "settings";
        if (!c_.object(part, w)) return std::nullopt;
        auto s = staged_default<Settings>(g_, "Settings.res");
        for (const char* key : {"bgm_volume", "sfx_volume", "ambience_volume"}) {
            const Value* v = c_.member(part, key, w);
            double d = 0;
            // The pattern used throughout the Reader: member gives null for a missing key, and the
            // null test on the left of || keeps the dereference on its right from running.
            if (!v || !c_.real(*v, 0.0, 1.0, false, w + "." + key, &d)) return std::nullopt;
            s.set(key, d);
        }
        const Value* v = c_.member(part, "camera_speed", w);
        double speed = 0;
        if (!v || !c_.real(*v, 0.0, 10.0, false, w + ".camera_speed", &speed)) return std::nullopt;
        s.set("camera_speed", speed);
        bool right = false;
        v = c_.member(part, "right_menu_bar", w);
        if (!v || !c_.boolean(*v, w + ".right_menu_bar", &right)) return std::nullopt;
        s.set("right_menu_bar", right);
        // Both texts are required and checked, though only the build text is carried over. A
        // document without a version_string is refused even though its value is replaced below.
        std::string version, build;
        v = c_.member(part, "version_string", w);
        if (!v || !c_.text(*v, w + ".version_string", &version)) return std::nullopt;
        v = c_.member(part, "build_string", w);
        if (!v || !c_.text(*v, w + ".build_string", &build)) return std::nullopt;
        // The version is this game's; the rest of the fields stay this device's defaults. The
        // language is the device's, as in a first start, and a document is only ever written
        // after the tutorial.
        s.set("version_string", Globals::version_string);
        s.set("build_string", build);
        s.set("language", eng::Translations::get().locale());
        s.set("tutorial_completed", true);
        return s;
    }

    struct Inventory {
        // The counts are held twice: in the record's "quantities" field, keyed by slot, and in
        // slot_files, from which stage makes one small file per filled slot. Both are filled in
        // the same loop of inventory and have to stay in step.
        StagedRecord record;
        // list folder -> slot -> count
        std::vector<std::tuple<std::string, int, int>> slot_files;
    };
    std::optional<Inventory> inventory(const Value& part) {
        const std::string w = "inventory";
        if (!c_.object(part, w)) return std::nullopt;
        Inventory inv{staged_default<Inventory_Resource>(g_, "Inventory.res"), {}};
        // One set of owned ids is gathered across all four lists, while the slots, the counts and
        // the duplicate check start afresh for each list.
        Value owned = Value::object();
        Value quantities = Value::object();
        for (const ListKind& kind : INVENTORY_LISTS) {
            std::string lw = w + "." + kind.name;
            const Value* list = c_.member(part, kind.name, w);
            if (!list || !c_.object(*list, lw)) return std::nullopt;
            // Must come before the loop: slots has exactly INVENTORY_SIZE places and is indexed by
            // the running slot number, so a longer list would write past its end.
            if (list->size() > std::size_t(Inventory_Resource::INVENTORY_SIZE))
                return c_.fail(lw, "more than " + std::to_string(Inventory_Resource::INVENTORY_SIZE) + " members"),
                       std::nullopt;
            // Slot positions are not carried, only the order: members fill the slots from 0.
            Value slots(std::vector<std::nullptr_t>(std::size_t(Inventory_Resource::INVENTORY_SIZE), nullptr));
            Value counts = Value::object();
            std::set<int> seen;
            int slot = 0;
            for (auto it = list->begin(); it != list->end(); ++it, ++slot) {
                std::string mw = at(lw, std::size_t(slot));
                auto id = eng::parse_int(it.key());
                if (!id || !item(*id)) return c_.fail(mw, "no item of the catalogue has this id"), std::nullopt;
                if (item(*id)->type != kind.type) return c_.fail(mw, "an item of another kind"), std::nullopt;
                // Compares the parsed numbers and not the key texts, so two spellings of one id
                // cannot fill two slots.
                if (!seen.insert(*id).second) return c_.fail(mw, "an item listed twice"), std::nullopt;
                int count = 0;
                // The minimum is 1 because an empty slot is shown by a null in the slots array,
                // not by a member with a count of 0.
                if (!c_.integer(it.value(), 1, INT_MAX32, mw, &count)) return std::nullopt;
                // For example, a first member "7": 3 in "items" sets slots[0] to 7, counts["0"] to
                // 3 and owned["7"] to true, and adds ("Items/", 0, 3), which stage turns into
                // Inventory/Items/0.res with a quantity of 3.
                slots[std::size_t(slot)] = *id;
                counts[std::to_string(slot)] = count;
                owned[std::to_string(*id)] = true;
                inv.slot_files.emplace_back(kind.folder, slot, count);
            }
            inv.record.set(kind.name, slots);
            // A list with no members gets no entry in quantities, but its slots are still set, all
            // of them null, so items from the shipped default do not stay behind.
            if (!counts.empty()) quantities[kind.name] = counts;
        }
        // Whatever is in the inventory has been owned.
        inv.record.set("owned_ids", owned);
        inv.record.set("quantities", quantities);
        return inv;
    }

    std::optional<StagedRecord> wallet(const Value& part) {
        const std::string w = "wallet";
        if (!c_.object(part, w)) return std::nullopt;
        auto r = staged_default<Wallet>(g_, "Wallet.res");
        for (const char* key : {"carrots", "gold_carrots", "running_carrot_count"}) {
            const Value* v = c_.member(part, key, w);
            int n = 0;
            if (!v || !c_.integer(*v, 0, INT_MAX32, w + "." + key, &n)) return std::nullopt;
            r.set(key, n);
        }
        const Value* jar = c_.member(part, "tip_jar", w);
        if (!jar || !c_.list(*jar, std::size_t(Wallet::TIP_JAR_SIZE), w + ".tip_jar")) return std::nullopt;
        Value tips = Value::array();
        for (std::size_t i = 0; i < jar->size(); ++i) {
            std::string tw = at(w + ".tip_jar", i);
            const Value& t = (*jar)[i];
            if (!c_.object(t, tw)) return std::nullopt;
            int bun = 0, item_at = 0, type = 0, carrots = 0;
            const Value* v = nullptr;
            // The pointer is assigned inside the condition. When the key is missing the || stops
            // at once, so *v is read only when it points to a value.
            if (!(v = c_.member(t, "bun_id", tw)) || !bun_id(*v, tw + ".bun_id", &bun)) return std::nullopt;
            if (!(v = c_.member(t, "item_id", tw)) || !item_id(*v, tw + ".item_id", &item_at)) return std::nullopt;
            // The export writes the carrot type as a plain integer, and 0 and 1 are the values let
            // back in. A further type would be refused until this bound is raised.
            if (!(v = c_.member(t, "carrot_type", tw)) || !c_.integer(*v, 0, 1, tw + ".carrot_type", &type))
                return std::nullopt;
            if (!(v = c_.member(t, "num_carrots", tw)) || !c_.integer(*v, 0, INT_MAX32, tw + ".num_carrots", &carrots))
                return std::nullopt;
            tips.push_back({{"bun_id", bun}, {"item_id", item_at}, {"carrot_type", type}, {"num_carrots", carrots}});
        }
        r.set("tip_jar", tips);
        return r;
    }

    struct Buns {
        // Pairs the catalogue's bun with the state read for it. Stage writes a file from each pair
        // and then hands the pairs to its caller.
        std::vector<std::pair<std::shared_ptr<Bun_Resource>, BunSave>> states;
    };
    std::optional<Buns> buns(const Value& part) {
        const std::string w = "buns";
        if (!c_.object(part, w)) return std::nullopt;
        const Value* inner = c_.member(part, "buns", w);
        if (!inner || !c_.object(*inner, w + ".buns")) return std::nullopt;
        // Works in two passes. The first resolves every key and refuses unknown or repeated buns;
        // the second reads the entries in order of id, as the map sorts them, so bun 2 comes
        // before bun 10. The map holds pointers into the document, which stays unchanged
        // meanwhile.
        std::map<int, const Value*> by_id;
        std::size_t n = 0;
        for (auto it = inner->begin(); it != inner->end(); ++it, ++n) {
            auto id = eng::parse_int(it.key());
            if (!id || !g_.get_bun_resource(*id))
                return c_.fail(at(w + ".buns", n), "no bun of the catalogue has this id"), std::nullopt;
            if (!by_id.emplace(*id, &it.value()).second) return c_.fail(at(w + ".buns", n), "a bun listed twice"), std::nullopt;
        }
        Buns out;
        n = 0;
        for (const auto& [id, entry] : by_id) {
            std::string bw = at(w + ".buns", n++);
            if (!c_.object(*entry, bw)) return std::nullopt;
            // Starts from the game's own prototype if there is one, so fields of the state that
            // the document does not carry keep the prototype's values.
            BunSave s = g_.BunSave ? *g_.BunSave : BunSave();
            const Value* v = nullptr;
            bool flag = false;
            if (!(v = c_.member(*entry, "friendship_points", bw)) ||
                !c_.integer(*v, 0, Bun_Resource::MAX_FRIENDSHIP_POINTS, bw + ".friendship_points", &s.friendship_points))
                return std::nullopt;
            if (!(v = c_.member(*entry, "resident", bw)) || !c_.boolean(*v, bw + ".resident", &s.resident)) return std::nullopt;
            if (!(v = c_.member(*entry, "visits", bw)) || !c_.integer(*v, 0, INT_MAX32, bw + ".visits", &s.visits))
                return std::nullopt;
            if (!(v = c_.member(*entry, "seen", bw)) || !c_.boolean(*v, bw + ".seen", &flag)) return std::nullopt;
            // The document has only true or false here while the state holds a number. The export
            // writes "not 0", so a stored 5 goes out as true and comes back as 1.
            s.seen = flag ? 1 : 0;
            Value ids;
            if (!(v = c_.member(*entry, "seen_favorites", bw)) || !id_list(*v, false, bw + ".seen_favorites", &ids))
                return std::nullopt;
            s.seen_favorites = ids.get<std::vector<int>>();
            if (!(v = c_.member(*entry, "headwear", bw)) || !id_list(*v, true, bw + ".headwear", &ids)) return std::nullopt;
            s.headwear = ids.get<std::vector<int>>();
            // The lookup cannot come back empty, since the first pass let through only ids that
            // the catalogue knows.
            out.states.emplace_back(g_.get_bun_resource(id), s);
        }
        return out;
    }

    bool position(const Value& v, const std::string& where, Value* out) {
        // The list check sets only the upper limit, so the size is tested again: [3] is a list of
        // at most 2 members but no position. Each coordinate may also be the text "inf".
        if (!c_.list(v, 2, where) || v.size() != 2) return c_.fail(where, "not a position [x, y]");
        double x = 0, y = 0;
        if (!c_.real(v[0], -MAX_COORDINATE, MAX_COORDINATE, true, where + "[0]", &x) ||
            !c_.real(v[1], -MAX_COORDINATE, MAX_COORDINATE, true, where + "[1]", &y))
            return false;
        *out = IslandSave::vec2(x, y);
        return true;
    }

    // A placed object's entry; `plant` says which list it is in. `placed` is the number of
    // interactables, which the ocean's slots refer to.
    std::optional<Value> placed_entry(const Value& e, bool plant, std::size_t placed, const std::string& w) {
        if (!c_.object(e, w)) return std::nullopt;
        // The result is built key by key and not copied from the document, so a key that is not
        // read below does not reach the record.
        Value out = Value::object();
        const Value* v = nullptr;
        Value pos;
        if (!(v = c_.member(e, "global_position", w)) || !position(*v, w + ".global_position", &pos)) return std::nullopt;
        out["global_position"] = pos;
        if (!(v = c_.member(e, "saved_position", w)) || !position(*v, w + ".saved_position", &pos)) return std::nullopt;
        out["saved_position"] = pos;
        int id = 0;
        if (!(v = c_.member(e, "resource", w)) || !item_id(*v, w + ".resource", &id)) return std::nullopt;
        auto type = item(id)->type;
        // The plants list takes plants alone. The interactables list takes any type except plants
        // and headwear, so an item type added to the catalogue is accepted there unless it is
        // excluded here.
        if (plant ? type != Item_Resource::PLANT : (type == Item_Resource::PLANT || type == Item_Resource::HEADWEAR))
            return c_.fail(w + ".resource", "an item of another kind"), std::nullopt;
        out["resource"] = id;
        bool flag = false;
        if (!(v = c_.member(e, "flipped", w)) || !c_.boolean(*v, w + ".flipped", &flag)) return std::nullopt;
        out["flipped"] = flag;
        // These keys are optional. An absent one stays absent and is not written as false, but one
        // that is present must be a real boolean: null is refused.
        for (const char* key : {"under_construction", "force_finish", "finished_shop_tutorial", "playing", "rgb_mode",
                                "enabled"}) {
            auto it = e.find(key);
            if (it == e.end()) continue;
            if (!c_.boolean(*it, w + "." + key, &flag)) return std::nullopt;
            out[key] = flag;
        }
        if (auto it = e.find("creation_time"); it != e.end()) {
            double t = 0;
            if (!c_.real(*it, 0, MAX_TIME, true, w + ".creation_time", &t)) return std::nullopt;
            out["creation_time"] = t;
        }
        if (auto it = e.find("song_idx"); it != e.end()) {
            int song = 0;
            if (!c_.integer(*it, -1, MAX_SONG, w + ".song_idx", &song)) return std::nullopt;
            out["song_idx"] = song;
        }
        if (auto it = e.find("rgb_color"); it != e.end()) {
            // Undoes color_out: [1, 0.5, 0, 1] becomes {r: 1, g: 0.5, b: 0, a: 1}. Channels must
            // lie from 0 to 1, and the text "inf" is not accepted.
            if (!c_.list(*it, 4, w + ".rgb_color") || it->size() != 4)
                return c_.fail(w + ".rgb_color", "not a colour [r, g, b, a]"), std::nullopt;
            double part[4];
            for (std::size_t i = 0; i < 4; ++i)
                if (!c_.real((*it)[i], 0, 1, false, at(w + ".rgb_color", i), &part[i])) return std::nullopt;
            out["rgb_color"] = Value{{"r", part[0]}, {"g", part[1]}, {"b", part[2]}, {"a", part[3]}};
        }
        if (auto it = e.find("ocean_items"); it != e.end()) {
            // Slot "0" to "3" -> the child index of the object floating there, or -1.
            std::string ow = w + ".ocean_items";
            if (!c_.object(*it, ow) || it->size() > 4) return c_.fail(ow, "not the ocean's four slots"), std::nullopt;
            Value slots = Value::object();
            for (auto s = it->begin(); s != it->end(); ++s) {
                auto idx = eng::parse_int(s.key());
                // Comparing the key with the number written out again allows just one spelling per
                // slot. A key such as "01" is refused, so two keys cannot stand for the same slot.
                if (!idx || *idx < 0 || *idx > 3 || s.key() != std::to_string(*idx))
                    return c_.fail(ow, "a slot other than 0 to 3"), std::nullopt;
                int child = 0;
                // With 5 interactables the index may run from -1 to 4; with none, only -1 is left.
                // This keeps the stored index inside the list it refers to.
                if (!c_.integer(s.value(), -1, std::int64_t(placed) - 1, ow + "[" + s.key() + "]", &child))
                    return std::nullopt;
                slots[s.key()] = child;
            }
            out["ocean_items"] = slots;
        }
        return out;
    }

    // In contrast to placed_entry there are no optional keys: a visiting bun that lacks any of
    // them fails the import.
    std::optional<Value> bun_entry(const Value& e, std::size_t placed, const std::string& w) {
        if (!c_.object(e, w)) return std::nullopt;
        Value out = Value::object();
        const Value* v = nullptr;
        int n = 0;
        bool flag = false;
        if (!(v = c_.member(e, "id", w)) || !bun_id(*v, w + ".id", &n)) return std::nullopt;
        out["id"] = n;
        if (!(v = c_.member(e, "resource", w)) || !bun_id(*v, w + ".resource", &n)) return std::nullopt;
        out["resource"] = n;
        if (!(v = c_.member(e, "interactable_id", w)) || !item_id(*v, w + ".interactable_id", &n)) return std::nullopt;
        out["interactable_id"] = n;
        // Points into the interactables list by position, with -1 allowed, so it is held to the
        // same range as the ocean's slots. The order of that list must therefore survive staging,
        // which it does because entries are appended in the order they are read.
        if (!(v = c_.member(e, "interactable_idx", w)) ||
            !c_.integer(*v, -1, std::int64_t(placed) - 1, w + ".interactable_idx", &n))
            return std::nullopt;
        out["interactable_idx"] = n;
        if (!(v = c_.member(e, "ip_idx", w)) || !c_.integer(*v, -1, MAX_SEAT - 1, w + ".ip_idx", &n)) return std::nullopt;
        out["ip_idx"] = n;
        if (!(v = c_.member(e, "friendship", w)) ||
            !c_.integer(*v, 0, Bun_Resource::MAX_FRIENDSHIP_POINTS, w + ".friendship", &n))
            return std::nullopt;
        out["friendship"] = n;
        for (const char* key : {"visits", "num_games_played"}) {
            if (!(v = c_.member(e, key, w)) || !c_.integer(*v, 0, INT_MAX32, w + "." + key, &n)) return std::nullopt;
            out[key] = n;
        }
        for (const char* key : {"resident", "interacted", "pet"}) {
            if (!(v = c_.member(e, key, w)) || !c_.boolean(*v, w + "." + key, &flag)) return std::nullopt;
            out[key] = flag;
        }
        return out;
    }

    std::optional<StagedRecord> island(const Value& part) {
        const std::string w = "island";
        if (!c_.object(part, w)) return std::nullopt;
        auto r = staged_default<IslandSave>(g_, "Island.res");
        // All three lists are found and measured before any entry is read. Entries in each of them
        // may be checked against the number of interactables, so that number has to be known, and
        // known to be within its limit, first. Index 1 is the plants list and index 2 the buns,
        // and the loops below choose by these numbers.
        const Value* lists[3] = {};
        const char* names[3] = {"interactables", "plants", "buns"};
        for (int i = 0; i < 3; ++i) {
            lists[i] = c_.member(part, names[i], w);
            std::size_t max = i == 2 ? CloudSaveDocument::MAX_VISITING_BUNS : CloudSaveDocument::MAX_PLACED_OBJECTS;
            if (!lists[i] || !c_.list(*lists[i], max, w + "." + names[i])) return std::nullopt;
        }
        std::size_t placed = lists[0]->size();
        for (int i = 0; i < 3; ++i) {
            Value entries = Value::array();
            for (std::size_t k = 0; k < lists[i]->size(); ++k) {
                std::string ew = at(w + "." + names[i], k);
                auto entry = i == 2 ? bun_entry((*lists[i])[k], placed, ew) : placed_entry((*lists[i])[k], i == 1, placed, ew);
                if (!entry) return std::nullopt;
                entries.push_back(std::move(*entry));
            }
            r.set(names[i], entries);
        }
        const Value* next = c_.member(part, "next_bun_spawn_time", w);
        double t = 0;
        if (!next || !c_.real(*next, 0, MAX_TIME, true, w + ".next_bun_spawn_time", &t)) return std::nullopt;
        // The document keeps this time beside the lists, while the record keeps it inside its own
        // "island" field, where island_to_dict looks for it. The text "inf" is accepted and stored
        // as a real infinity.
        r.set("island", Value{{"next_bun_spawn_time", t}});
        return r;
    }

    std::optional<StagedRecord> shop_stock(const Value& part) {
        const std::string w = "shop_stock";
        if (!c_.object(part, w)) return std::nullopt;
        // No rotation yet: the shop draws a new stock at its next check.
        auto r = staged_default<ShopStock>(g_, "ShopStock.res");
        // An empty part is valid, and it is also what the export writes while the stock is not
        // loaded. Once there is any member, all three lists are required.
        if (part.empty()) return r;
        for (const ListKind& kind : SHOP_LISTS) {
            std::string lw = w + "." + kind.name;
            const Value* list = c_.member(part, kind.name, w);
            if (!list || !c_.list(*list, std::size_t(Inventory_Resource::INVENTORY_SIZE), lw)) return std::nullopt;
            Value stock = Value::array();
            for (std::size_t i = 0; i < list->size(); ++i) {
                std::string ew = at(lw, i);
                const Value& e = (*list)[i];
                if (!c_.object(e, ew)) return std::nullopt;
                const Value* v = nullptr;
                int id = 0;
                bool sold = false;
                if (!(v = c_.member(e, "item", ew)) || !typed_item(*v, kind.type, ew + ".item", &id)) return std::nullopt;
                if (!(v = c_.member(e, "sold", ew)) || !c_.boolean(*v, ew + ".sold", &sold)) return std::nullopt;
                stock.push_back({{"item", id}, {"sold", sold}});
            }
            r.set(kind.name, stock);
        }
        return r;
    }

    // None and no failure: no hints remain.
    bool post_tutorial(const Value& part, std::optional<StagedRecord>* out) {
        // Two results are kept apart: the return value says whether the part is valid, and *out is
        // filled only if hints remain.
        const std::string w = "post_tutorial";
        if (!c_.object(part, w)) return false;
        const Value* popups = c_.member(part, "popups", w);
        const auto& known = PostTutorial::default_popups();
        if (!popups || !c_.list(*popups, known.size(), w + ".popups")) return false;
        Value chosen = Value::object();
        for (std::size_t i = 0; i < popups->size(); ++i) {
            const Value& key = (*popups)[i];
            // Hint keys only: which popup shows a hint is the game's own choice.
            if (!key.is_string() || !known.count(key.get<std::string>()))
                return c_.fail(at(w + ".popups", i), "not a hint of this game");
            // The value comes from the game's own table and not from the document. A hint listed
            // twice just sets the same key again.
            chosen[key.get<std::string>()] = known.at(key.get<std::string>());
        }
        // Leaves *out empty, so stage produces no PostTutorial.res. The part itself must still
        // hold a "popups" list, even an empty one.
        if (chosen.empty()) return true;
        PostTutorial prototype;
        StagedRecord r(prototype);
        r.set("popups", chosen);
        *out = std::move(r);
        return true;
    }

    // Lets stage report top-level problems through the same Checker, so that the rule of keeping
    // only the first message covers the whole document.
    Checker& checker() { return c_; }

private:
    const Globals& g_;
    Checker c_;
};

std::string file_text(const eng::Record& r) { return eng::record_to_text(r); }

}  // namespace

// --- export ----------------------------------------------------------------------------------

eng::Value CloudSaveDocument::create_save_dict() const {
    // Can be called before loading has finished, but the result may then hold empty parts, and
    // stage refuses a document in which any of the required parts other than shop_stock is empty.
    Value doc = Value::object();
    doc["buns"] = buns_to_dict();
    doc["island"] = island_to_dict();
    doc["wallet"] = wallet_to_dict();
    doc["settings"] = settings_to_dict();
    doc["inventory"] = inventory_to_dict();
    doc["shop_stock"] = shop_stock_to_dict();
    doc["save_timestamp"] = g_.clock().unix_seconds();
    Value hints = post_tutorial_to_dict();
    // Left out when there are no hints; stage treats a missing "post_tutorial" as valid.
    if (!hints.empty()) doc["post_tutorial"] = hints;
    return doc;
}

eng::Value CloudSaveDocument::buns_to_dict() const {
    if (!g_.BunData || !g_.is_load_stage_finished(Globals::BUN_DATA)) return Value::object();
    Value buns = Value::object();
    for (const auto& bun : g_.BunData->bun_resource_list) {
        // The catalogue list may have gaps, which are skipped. Buns are keyed by id, so a gap does
        // not shift the others.
        if (!bun) continue;
        BunSave s;
        bun->save(s);
        buns[std::to_string(bun->id)] = {{"friendship_points", s.friendship_points},
                                         {"resident", s.resident},
                                         {"visits", s.visits},
                                         {"seen", s.seen != 0},
                                         {"seen_favorites", s.seen_favorites},
                                         {"headwear", s.headwear}};
    }
    // The table is wrapped once more, so a bun is found at buns.buns.<id> in the document.
    // Reader::buns expects this inner object.
    return Value{{"buns", buns}};
}

eng::Value CloudSaveDocument::island_to_dict() const {
    Island* island = g_.island();
    if (!island || !g_.island_save || !island->is_load_stage_finished(Island::SAVE_LOADED)) return Value::object();
    // Works on a copy so that clearing and refilling are done apart from the save record that g_
    // holds. Without a filler the copy goes out with the content it already has.
    IslandSave copy = *g_.island_save;
    if (g_.island_save_filler) {
        copy.clear_save();
        g_.island_save_filler(copy);
    }
    Value part = Value::object();
    for (const auto& [name, list] : {std::pair{"interactables", &copy.interactables}, std::pair{"plants", &copy.plants},
                                     std::pair{"buns", &copy.buns}}) {
        Value entries = Value::array();
        for (const auto& e : *list) entries.push_back(entry_out(e));
        part[name] = entries;
    }
    const Value& entry = copy.island();
    // Infinity stands in when the entry has no numeric time. It goes out as "inf", which
    // Reader::island accepts for this field.
    double next = std::numeric_limits<double>::infinity();
    if (auto it = entry.find("next_bun_spawn_time"); it != entry.end() && it->is_number()) next = it->get<double>();
    part["next_bun_spawn_time"] = real_out(next);
    return part;
}

eng::Value CloudSaveDocument::wallet_to_dict() const {
    if (!g_.wallet || !g_.is_load_stage_finished(Globals::WALLET)) return Value::object();
    const Wallet& w = *g_.wallet;
    Value jar = Value::array();
    for (const auto& t : w.get_tips())
        jar.push_back({{"bun_id", t->bun_id},
                       {"item_id", t->item_id},
                       {"carrot_type", int(t->carrot_type)},
                       {"num_carrots", t->num_carrots}});
    return Value{{"carrots", w.carrots()},
                 {"gold_carrots", w.gold_carrots()},
                 {"running_carrot_count", w.running_carrot_count()},
                 {"tip_jar", jar}};
}

eng::Value CloudSaveDocument::settings_to_dict() const {
    auto s = g_.settings();
    if (!s || !g_.is_load_stage_finished(Globals::SETTINGS)) return Value::object();
    return Value{{"bgm_volume", s->bgm_volume()},
                 {"sfx_volume", s->sfx_volume()},
                 {"ambience_volume", s->ambience_volume()},
                 {"camera_speed", s->camera_speed()},
                 {"right_menu_bar", s->right_menu_bar()},
                 {"version_string", s->version_string},
                 {"build_string", s->build_string}};
}

eng::Value CloudSaveDocument::inventory_to_dict() const {
    if (!g_.inventory || !g_.is_load_stage_finished(Globals::INVENTORY)) return Value::object();
    Value part = Value::object();
    for (const auto& list : Inventory_Resource::slot_lists()) {
        Value members = Value::object();
        // Empty slots are skipped and slot numbers are not written, so gaps close on the way back:
        // items in slots 0 and 3 return in slots 0 and 1.
        for (const auto& record : (*g_.inventory).*list.slots)
            if (record) members[std::to_string(record->id)] = record->quantity;
        part[list.name] = members;
    }
    return part;
}

eng::Value CloudSaveDocument::shop_stock_to_dict() const {
    if (!g_.shop_stock || !g_.is_load_stage_finished(Globals::SHOP_STOCK)) return Value::object();
    const ShopStock& s = *g_.shop_stock;
    Value part = Value::object();
    for (const auto& [name, stock] : {std::pair{"item_stock", &s.item_stock}, std::pair{"plant_stock", &s.plant_stock},
                                      std::pair{"structure_stock", &s.structure_stock}}) {
        Value entries = Value::array();
        // An entry without an item is dropped, because the import requires a catalogue id for
        // every stock entry.
        for (const auto& e : *stock)
            if (e.item) entries.push_back({{"item", e.item->id}, {"sold", e.sold}});
        part[name] = entries;
    }
    return part;
}

eng::Value CloudSaveDocument::post_tutorial_to_dict() const {
    auto hints = g_.post_tutorial();
    if (!hints || hints->popups.empty()) return Value::object();
    Value keys = Value::array();
    // Only the hint's key is carried. The scene is left out, and the import takes it from
    // default_popups again.
    for (const auto& [key, scene] : hints->popups) keys.push_back(key);
    return Value{{"popups", keys}};
}

std::string CloudSaveDocument::to_text(const eng::Value& document) {
    // Writes compact text with no indentation and leaves non-ASCII characters unescaped. With the
    // replace handler, bytes that are not valid UTF-8 become the replacement character; the
    // default handler would throw.
    return document.dump(-1, ' ', false, Value::error_handler_t::replace);
}

std::optional<eng::Value> CloudSaveDocument::parse(std::string_view text, std::string* why) {
    // Unlike Checker::fail this overwrites whatever the text held, so the caller need not clear it
    // first. On success the text is left untouched.
    auto fail = [why](const char* what) -> std::optional<eng::Value> {
        if (why) *why = what;
        return std::nullopt;
    };
    // Comes first because it costs nothing, and it also bounds the work of the depth count and the
    // parser that follow.
    if (text.size() > MAX_TEXT_BYTES) return fail("the document is too long");
    // Counted before parsing: a deep document is refused without being built.
    if (eng::nesting_depth(text, MAX_DEPTH) > MAX_DEPTH) return fail("the document is nested too deep");
    Value doc = Value::parse(text.begin(), text.end(), nullptr, false);
    // A discarded value is not an object either, so this test has to come before the next one for
    // broken text to get its own message.
    if (doc.is_discarded()) return fail("the document is not JSON");
    if (!doc.is_object()) return fail("the document is not an object");
    return doc;
}

// --- validation and staging ------------------------------------------------------------------

bool CloudSaveDocument::replaced_by_import(const std::string& relative_path) {
    static const std::set<std::string> replaced = {"Settings.res",     "Wallet.res",     "Island.res",
                                                   "ShopStock.res",    "PostTutorial.res", "save_timestamp",
                                                   "tutorial_mode",    "Inventory"};
    // Takes the first path component: "Inventory/Items/0.res" gives "Inventory", so everything
    // below that folder matches. Without a slash, find gives npos and the whole path is compared.
    std::string top = relative_path.substr(0, relative_path.find('/'));
    if (replaced.count(top)) return true;
    // Temporaries of writes that were cut short.
    std::string name = relative_path.substr(relative_path.rfind('/') + 1);
    auto ends = [&name](const std::string& s) {
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    return ends(".tmp") || ends(".tmp.res") || name == "tmp_PhotoAlbum.res";
}

std::optional<CloudSaveDocument::Staged> CloudSaveDocument::stage(const eng::Value& doc, std::string* why) const {
    // Needed because the Checker writes only into an empty text: a message left from an earlier
    // call would hide the new one.
    if (why) why->clear();
    Reader r(g_, why);
    Checker& c = r.checker();
    if (!doc.is_object() || doc.empty()) return c.fail("document", "empty"), std::nullopt;
    // Must run before anything uses doc[key]: on a constant value the JSON library does not allow
    // that access for a key that is absent.
    for (const char* key : {"island", "buns", "inventory", "wallet", "shop_stock", "settings", "save_timestamp"})
        if (!doc.contains(key)) return c.fail(key, "missing"), std::nullopt;
    // The shop stock is not in this list because an empty one is meaningful. Hints are missing
    // from both lists because they are optional.
    for (const char* key : {"island", "buns", "inventory", "wallet", "settings"})
        if (doc[key].is_null() || doc[key].empty()) return c.fail(key, "empty"), std::nullopt;
    double stamp = 0;
    if (!c.real(doc["save_timestamp"], 0, MAX_TIME, false, "save_timestamp", &stamp)) return std::nullopt;

    // Every part is read before the result is begun, so a problem in the last part leaves nothing
    // half staged. The order of the calls also decides which problem is reported when there are
    // several.
    auto settings = r.settings(doc["settings"]);
    if (!settings) return std::nullopt;
    auto inventory = r.inventory(doc["inventory"]);
    if (!inventory) return std::nullopt;
    auto wallet = r.wallet(doc["wallet"]);
    if (!wallet) return std::nullopt;
    auto buns = r.buns(doc["buns"]);
    if (!buns) return std::nullopt;
    auto island = r.island(doc["island"]);
    if (!island) return std::nullopt;
    auto shop = r.shop_stock(doc["shop_stock"]);
    if (!shop) return std::nullopt;
    std::optional<StagedRecord> hints;
    if (doc.contains("post_tutorial") && !r.post_tutorial(doc["post_tutorial"], &hints)) return std::nullopt;

    Staged out;
    out.files.emplace_back("Settings.res", file_text(*settings));
    // Parents are listed before the folders inside them, here and for the buns below, so creating
    // them in this order works.
    out.folders = {"Inventory/", "Buns/"};
    for (const ListKind& kind : INVENTORY_LISTS) out.folders.push_back(std::string("Inventory/") + kind.folder);
    out.files.emplace_back("Inventory/Inventory.res", file_text(inventory->record));
    // One slot state is reused for all the files. Only its quantity changes from one to the next,
    // and its other fields keep the prototype's values.
    ItemSave slot = g_.ItemSave ? *g_.ItemSave : ItemSave();
    for (const auto& [folder, index, count] : inventory->slot_files) {
        slot.quantity = count;
        out.files.emplace_back("Inventory/" + folder + std::to_string(index) + ".res", file_text(slot));
    }
    out.files.emplace_back("Wallet.res", file_text(*wallet));
    for (const auto& [bun, state] : buns->states) {
        out.folders.push_back("Buns/" + bun->name + "/");
        out.files.emplace_back("Buns/" + bun->file_stem() + ".res", file_text(state));
    }
    // Moved only now, because the loop above still reads the pairs by reference to write their
    // files.
    out.buns = std::move(buns->states);
    out.files.emplace_back("Island.res", file_text(*island));
    out.files.emplace_back("ShopStock.res", file_text(*shop));
    if (hints) out.files.emplace_back("PostTutorial.res", file_text(*hints));
    return out;
}

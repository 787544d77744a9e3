/*
 * Builds a Catalog from JSON files and checks that they agree with each other and with the ids
 * named in the game's code. Loader turns each entry into a record through EntryReader, which
 * reports a bad key and carries on. Checker then works on the finished lists, because references
 * between files cannot be resolved earlier. Both append to the same problem list, so bad data
 * still yields a Catalog and the caller has to ask ok(). Two tables map the class names used in
 * the data to the functions that create the records.
 */
#include "game/catalog/catalog_loader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "game/buns/bun.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/bun_save.h"
#include "game/catalog/item_save.h"
#include "game/catalog/ocean_item_resource.h"
#include "game/catalog/special_buns.h"
#include "game/catalog/unlock_rules.h"
#include "game/island/island.h"
#include "game/state/game_constants.h"
#include "game/state/tutorial.h"

namespace {

using json = nlohmann::json;

// Ids the game itself names (the tutorial's two items, the special buns' rules, the bun
// poses) must exist with the kind the game expects.
constexpr int TUTORIAL_BALL_ID = Tutorial::TUTORIAL_BALL_ID;
constexpr int TUTORIAL_SHOP_ID = Tutorial::TUTORIAL_SHOP_ID;
constexpr std::size_t MIN_BUNS = 35;
// The message for a longer list spells this number out, so the two have to change together.
constexpr std::size_t MAX_FAVORITES = 3;

// What an entry should be according to the file it stands in. The entry states its own type as
// well, and check_kind() compares the two.
enum class Kind { ITEM, PLANT, STRUCTURE, HEADWEAR, KEEPSAKE, OCEAN };

const char* kind_word(Kind k) {
    switch (k) {
        case Kind::ITEM: return "item";
        case Kind::PLANT: return "plant";
        case Kind::STRUCTURE: return "structure";
        case Kind::HEADWEAR: return "hat";
        case Kind::KEEPSAKE: return "keepsake";
        case Kind::OCEAN: return "ocean";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "record";
}

// Gives each record class a plain function of one common signature, so that a table can hold its
// address.
template <class T>
ItemPtr make() {
    return std::make_shared<T>();
}

// The keys are the names an item entry may give as its \"class\"; a new record class cannot be
// used in the data until it is added here. The table is built on the first call, so it does not
// depend on the order of static initialisation.
const std::map<std::string, ItemPtr (*)()>& item_classes() {
    static const std::map<std::string, ItemPtr (*)()> m = {
        {"Item_Resource", &make<Item_Resource>},
        {"Special_Item_Resource", &make<Special_Item_Resource>},
        {"Headwear_Resource", &make<Headwear_Resource>},
        {"Ocean_Item_Resource", &make<Ocean_Item_Resource>},
        {"BeachItemResource", &make<BeachItemResource>},
        {"HibiscusHat", &make<HibiscusHat>},
        {"CozyHouse_Resource", &make<CozyHouse_Resource>},
        {"GiantCarrot_Resource", &make<GiantCarrot_Resource>},
        {"MushroomTree", &make<MushroomTree>},
        {"Ocean_Required_Plant", &make<Ocean_Required_Plant>},
        {"Tiara", &make<Tiara>},
        {"BooKeepsake", &make<BooKeepsake>},
        {"MaronKeepsake", &make<MaronKeepsake>},
        {"MugiKeepsake", &make<MugiKeepsake>},
    };
    return m;
}

template <class T>
std::shared_ptr<Bun_Resource> make_bun_of() {
    return std::make_shared<T>();
}

// Apart from the two general classes, each name here must serve exactly one bun, which
// special_buns() checks. Adding a rule class therefore also calls for a bun entry that uses it.
const std::map<std::string, std::shared_ptr<Bun_Resource> (*)()>& bun_classes() {
    static const std::map<std::string, std::shared_ptr<Bun_Resource> (*)()> m = {
        {"Bun_Resource", &make_bun_of<Bun_Resource>},
        {"Special_Bun_Resource", &make_bun_of<Special_Bun_Resource>},
        {"Boo", &make_bun_of<Boo>},
        {"Buttercup", &make_bun_of<Buttercup>},
        {"Cloud", &make_bun_of<Cloud>},
        {"Dotty", &make_bun_of<Dotty>},
        {"Ebi", &make_bun_of<Ebi>},
        {"Kinoko", &make_bun_of<Kinoko>},
        {"Maron_Resource", &make_bun_of<Maron_Resource>},
        {"Mofu", &make_bun_of<Mofu>},
        {"Mugi", &make_bun_of<Mugi>},
        {"Nukomi", &make_bun_of<Nukomi>},
        {"Poppy", &make_bun_of<Poppy>},
        {"Toshi", &make_bun_of<Toshi>},
    };
    return m;
}

// Reads the keys of one entry, reporting each problem with the file and the entry.
class EntryReader {
public:
    // Holds references to the catalogue and the entry, so it must not outlive either. The entry
    // need not be an object yet: the caller tests that first, using problem() to report it, before
    // reading keys.
    EntryReader(Catalog& cat, std::string file, std::string label, const json& j)
        : cat_(cat), file_(std::move(file)), label_(std::move(label)), j_(j) {}

    const std::string& label() const { return label_; }

    void problem(const std::string& what) { cat_.problems.push_back(file_ + ": " + label_ + ": " + what); }

    // Catches misspelt optional keys, which would otherwise go unnoticed and leave the default in
    // place.
    void known(const std::vector<std::string>& keys) {
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (std::find(keys.begin(), keys.end(), it.key()) == keys.end())
                problem("unknown key \"" + it.key() + "\"");
    }

    bool has(const char* key) const { return j_.contains(key); }

    // Returns true only when *out was written. After a missing or wrong value *out is untouched,
    // so callers put the default there beforehand. A missing optional key is silent, while a wrong
    // kind of value is reported whether the key is required or not.
    bool integer(const char* key, int* out, bool required) {
        if (!present(key, required)) return false;
        if (!j_[key].is_number_integer()) return wrong(key, "an integer");
        *out = j_[key].get<int>();
        return true;
    }
    // Whole numbers pass as well: both 2 and 2.5 count as numbers here.
    bool number(const char* key, double* out, bool required) {
        if (!present(key, required)) return false;
        if (!j_[key].is_number()) return wrong(key, "a number");
        *out = j_[key].get<double>();
        return true;
    }
    bool boolean(const char* key, bool* out, bool required) {
        if (!present(key, required)) return false;
        if (!j_[key].is_boolean()) return wrong(key, "true or false");
        *out = j_[key].get<bool>();
        return true;
    }
    bool text(const char* key, std::string* out, bool required) {
        if (!present(key, required)) return false;
        if (!j_[key].is_string()) return wrong(key, "a text");
        *out = j_[key].get<std::string>();
        return true;
    }
    // All or nothing: the ids are gathered in a local list, so one bad element leaves *out as it
    // was instead of half filled.
    bool int_list(const char* key, std::vector<int>* out, bool required) {
        if (!present(key, required)) return false;
        if (!j_[key].is_array()) return wrong(key, "a list of ids");
        std::vector<int> v;
        for (const auto& e : j_[key]) {
            if (!e.is_number_integer()) return wrong(key, "a list of ids");
            v.push_back(e.get<int>());
        }
        *out = std::move(v);
        return true;
    }
    // The const operator[] may not be used with a missing key, so has() must be asked first.
    const json& at(const char* key) const { return j_[key]; }

private:
    bool present(const char* key, bool required) {
        if (j_.contains(key)) return true;
        if (required) problem(std::string("missing key \"") + key + "\"");
        return false;
    }
    // Returns false so that a reader can report and leave in one statement.
    bool wrong(const char* key, const char* what) {
        problem(std::string("key \"") + key + "\" must be " + what);
        return false;
    }

    Catalog& cat_;
    std::string file_;
    std::string label_;
    const json& j_;
};

// Names an entry by its id when it has a valid one, as in \"bun 12\", and otherwise by its
// position counted from 0, as in \"entry 3\". It also accepts an entry that is not an object,
// since that is tested first.
std::string entry_label(const json& entry, const char* word, std::size_t index) {
    if (entry.is_object() && entry.contains("id") && entry["id"].is_number_integer())
        return std::string(word) + " " + std::to_string(entry["id"].get<int>());
    return "entry " + std::to_string(index);
}

class Loader {
public:
    // The directory is joined to \"catalog/\" as plain text, so it has to end with a separator.
    Loader(Catalog& cat, std::string data_dir) : cat_(cat), data_dir_(std::move(data_dir)) {}

    // Messages use this fixed prefix whatever directory the data was really read from.
    static std::string label_of(const std::string& file) { return "data/catalog/" + file; }

    void file_problem(const std::string& file, const std::string& what) {
        cat_.problems.push_back(label_of(file) + ": " + what);
    }

    // The parsed top of a file; null when it is missing or not JSON.
    std::optional<json> read(const std::string& file) {
        std::string err;
        auto text = eng::read_file(data_dir_ + "catalog/" + file, &err);
        if (!text) {
            file_problem(file, "cannot be read (" + err + ")");
            return std::nullopt;
        }
        // The parser throws on malformed text. Catching it here turns the error into one problem
        // line, and the remaining files are still read.
        try {
            return json::parse(*text);
        } catch (const json::parse_error& e) {
            file_problem(file, std::string("is not valid JSON: ") + e.what());
            return std::nullopt;
        }
    }

    // A list file: {"list": <class>, <field>: [...]}; returns its elements.
    std::optional<json> read_list(const std::string& file, const char* list_class, const char* field) {
        auto top = read(file);
        if (!top) return std::nullopt;
        if (!top->is_object()) {
            file_problem(file, "must hold an object");
            return std::nullopt;
        }
        // Unknown keys and a wrong \"list\" name are reported but do not stop the reading; without
        // the array itself there is nothing to go on with.
        for (auto it = top->begin(); it != top->end(); ++it)
            if (it.key() != "list" && it.key() != field) file_problem(file, "unknown key \"" + it.key() + "\"");
        if (!top->contains("list") || (*top)["list"] != list_class)
            file_problem(file, std::string("\"list\" must be \"") + list_class + "\"");
        if (!top->contains(field) || !(*top)[field].is_array()) {
            file_problem(file, std::string("missing the list \"") + field + "\"");
            return std::nullopt;
        }
        return (*top)[field];
    }

    void read_records(const std::string& file, const char* list_class, const char* field, Kind kind,
                      std::vector<ItemPtr>* out) {
        auto list = read_list(file, list_class, field);
        if (!list) return;
        std::size_t index = 0;
        for (const auto& entry : *list) {
            // The index also advances past rejected entries, so the position in a message matches
            // the place in the file.
            if (auto rec = read_item(file, entry, kind, index++)) out->push_back(rec);
        }
    }

    // Returns null just for an entry that is not an object. After other problems the record is
    // still returned with whatever could be read, so that the later checks can find its id and do
    // not report it as undefined too.
    ItemPtr read_item(const std::string& file, const json& entry, Kind kind, std::size_t index) {
        EntryReader r(cat_, label_of(file), entry_label(entry, kind_word(kind), index), entry);
        if (!entry.is_object()) {
            r.problem("must be an object");
            return nullptr;
        }
        std::string cls = "Item_Resource";
        r.text("class", &cls, false);
        ItemPtr rec;
        if (auto it = item_classes().find(cls); it != item_classes().end()) {
            rec = it->second();
        } else {
            r.problem("unknown class \"" + cls + "\"");
            // Going on with the base class lets the rest of the entry be checked in the same run.
            rec = std::make_shared<Item_Resource>();
        }
        // The class, not the stated type, decides whether the entry may and must have a
        // \"headwear_type\".
        auto* hat = dynamic_cast<Headwear_Resource*>(rec.get());
        std::vector<std::string> keys = {"class", "name", "scene_path", "art", "id", "price", "price_type", "type",
                                         "seen", "quantity", "default_shop_quantity", "num_poses",
                                         "allowed_only_once", "light", "ocean_item"};
        if (hat) keys.push_back("headwear_type");
        r.known(keys);

        r.text("name", &rec->name, true);
        r.text("scene_path", &rec->scene_path, true);
        if (r.has("art")) {
            std::vector<std::string> art_problems;
            // ItemArt does not know which entry it reads, so its problems are collected and then
            // repeated with the file and label in front.
            rec->art = ItemArt::from_json(r.at("art"), &art_problems);
            for (auto& p : art_problems) r.problem(p);
        } else {
            r.problem("missing key \"art\"");
        }
        r.integer("id", &rec->id, true);
        r.integer("price", &rec->price, false);
        if (rec->price < 0) r.problem("\"price\" must not be negative");
        int pt = 0;
        if (r.integer("price_type", &pt, false)) {
            if (pt != 0 && pt != 1) r.problem("\"price_type\" must be 0 (carrots) or 1 (gold carrots)");
            // Anything but 1 is stored as carrots, including a number that was just reported.
            rec->price_type = pt == 1 ? CarrotType::GOLD_CARROT : CarrotType::CARROT;
        }
        int type = 0;
        if (r.integer("type", &type, true)) {
            // The range is tested before the cast, so a number outside it is never stored and the
            // record keeps the type it was created with.
            if (type < Item_Resource::ITEM || type > Item_Resource::HEADWEAR)
                r.problem("\"type\" must be 1 (item), 2 (plant), 3 (structure) or 4 (hat)");
            else
                rec->type = static_cast<Item_Resource::Type>(type);
        }
        r.boolean("seen", &rec->seen, false);
        r.integer("quantity", &rec->quantity, false);
        r.integer("default_shop_quantity", &rec->default_shop_quantity, false);
        if (rec->default_shop_quantity < 1) r.problem("\"default_shop_quantity\" must be at least 1");
        // Items and structures have to state their poses; for plants and hats the key is optional.
        // This needs the type, so it comes after the type has been read.
        bool needs_poses = rec->type == Item_Resource::ITEM || rec->type == Item_Resource::STRUCTURE;
        r.integer("num_poses", &rec->num_poses, needs_poses);
        if (rec->num_poses < 0) r.problem("\"num_poses\" must not be negative");
        r.boolean("allowed_only_once", &rec->allowed_only_once, false);
        r.boolean("light", &rec->light, false);
        // A class may already have set ocean_item when it was created. The data can switch it on
        // but not off: an explicit false on such a class is reported and the record stays as it
        // is.
        bool ocean = rec->ocean_item;
        if (r.boolean("ocean_item", &ocean, false)) {
            if (!ocean && rec->ocean_item) r.problem("class " + cls + " always floats: \"ocean_item\" cannot be false");
            rec->ocean_item = rec->ocean_item || ocean;
        }
        if (hat) {
            int ht = 0;
            if (r.integer("headwear_type", &ht, true)) {
                if (ht < 0 || ht > 2) r.problem("\"headwear_type\" must be 0 (head), 1 (eye) or 2 (face)");
                // Clamped so that the cast gets a value in the accepted range: 5 is reported and
                // then stored as 2.
                hat->headwear_type = static_cast<Headwear_Resource::Headwear_Type>(std::clamp(ht, 0, 2));
            }
        }
        check_kind(r, *rec, kind, hat != nullptr);
        // Keyed by the record's address, which lets the later checks name the file and entry for a
        // record they only hold a pointer to.
        cat_.origins[rec.get()] = {label_of(file), r.label()};
        return rec;
    }

    void check_kind(EntryReader& r, const Item_Resource& rec, Kind kind, bool hat_class) {
        using T = Item_Resource;
        // The missing or invalid type was reported when it was read, so a second complaint would
        // only add noise.
        if (rec.type == T::NONE) return;
        bool ok = true;
        switch (kind) {
            case Kind::ITEM: ok = rec.type == T::ITEM; break;
            case Kind::PLANT: ok = rec.type == T::PLANT; break;
            case Kind::STRUCTURE: ok = rec.type == T::STRUCTURE; break;
            case Kind::HEADWEAR: ok = rec.type == T::HEADWEAR; break;
            // A bun's keepsake may be something to wear, so this list accepts two types.
            case Kind::KEEPSAKE: ok = rec.type == T::ITEM || rec.type == T::HEADWEAR; break;
            case Kind::OCEAN: ok = rec.type == T::ITEM; break;
        }
        if (!ok) r.problem(std::string("a ") + kind_word(kind) + " cannot have the type of a " + T::type_name(rec.type));
        // Whatever the file, a hat class and the hat type must come together; these two lines
        // report either one without the other.
        if (hat_class && rec.type != T::HEADWEAR) r.problem("class " + std::string(rec.class_name()) + " is a hat class");
        if (!hat_class && rec.type == T::HEADWEAR) r.problem("a hat needs a hat class (Headwear_Resource or a hat rule)");
    }

    // Returns bare ids, because the records they refer to are looked up only after the main files
    // are in. An element that is not an integer is reported and skipped, and the others are kept.
    std::vector<int> read_id_list(const std::string& file, const char* list_class, const char* field) {
        std::vector<int> ids;
        auto list = read_list(file, list_class, field);
        if (!list) return ids;
        for (const auto& e : *list) {
            if (e.is_number_integer())
                ids.push_back(e.get<int>());
            else
                file_problem(file, "\"" + std::string(field) + "\" must hold item ids, found " + e.dump());
        }
        return ids;
    }

    void read_ocean() {
        const std::string file = "ocean.json";
        auto top = read(file);
        if (!top) return;
        // The whole file is one entry instead of a list. If its top is not an object, read_item()
        // reports that and the ocean stays null.
        cat_.ocean = read_item(file, *top, Kind::OCEAN, 0);
    }

    void read_buns() {
        const std::string file = "buns.json";
        auto list = read_list(file, "BunData", "bun_resource_list");
        if (!list) return;
        std::size_t index = 0;
        for (const auto& entry : *list) {
            if (auto bun = read_bun(file, entry, index)) cat_.buns.bun_resource_list.push_back(bun);
            ++index;
        }
    }

    // Follows the course of read_item(): null for an entry that is not an object, the base class
    // for an unknown class name, and otherwise a record filled as far as the entry allows.
    std::shared_ptr<Bun_Resource> read_bun(const std::string& file, const json& entry, std::size_t index) {
        EntryReader r(cat_, label_of(file), entry_label(entry, "bun", index), entry);
        if (!entry.is_object()) {
            r.problem("must be an object");
            return nullptr;
        }
        std::string cls = "Bun_Resource";
        r.text("class", &cls, false);
        std::shared_ptr<Bun_Resource> bun;
        if (auto it = bun_classes().find(cls); it != bun_classes().end()) {
            bun = it->second();
        } else {
            r.problem("unknown class \"" + cls + "\"");
            bun = std::make_shared<Bun_Resource>();
        }
        r.known({"class", "name", "scene_path", "id", "personality", "art", "favorites", "seen_favorites", "headwear",
                 "keepsake_id", "is_lop", "base_spawn_weight", "spawn_weight", "friendship_points", "resident",
                 "visits", "seen", "carrot_multiplier"});
        r.text("name", &bun->name, true);
        r.text("scene_path", &bun->scene_path, true);
        r.integer("id", &bun->id, true);
        r.text("personality", &bun->personality, true);
        if (r.has("art")) {
            std::vector<std::string> art_problems;
            bun->art = BunArt::from_json(r.at("art"), &art_problems);
            for (auto& p : art_problems) r.problem(p);
        } else {
            r.problem("missing key \"art\"");
        }
        // The id is set first: assigning the favourites registers the bun under that id.
        std::vector<int> favs;
        if (r.int_list("favorites", &favs, false)) {
            if (favs.size() > MAX_FAVORITES) r.problem("a bun has at most 3 favourites");
            // A list that is too long is reported but still assigned in full.
            bun->set_favorites(favs);
        }
        r.int_list("seen_favorites", &bun->seen_favorites, false);
        r.int_list("headwear", &bun->headwear, false);
        r.integer("keepsake_id", &bun->keepsake_id, true);
        r.boolean("is_lop", &bun->is_lop, false);
        double w = 0;
        if (r.number("base_spawn_weight", &w, true)) {
            if (w < 0) r.problem("\"base_spawn_weight\" must not be negative");
            // This also overwrites spawn_weight, so the optional key below has to be read
            // afterwards. With a base of 2 and a spawn_weight of 0.5 the bun ends up with 0.5; in
            // the opposite order it would have 2.
            bun->set_base_spawn_weight(w);
        }
        r.number("spawn_weight", &bun->spawn_weight, false);
        int points = 0;
        if (r.integer("friendship_points", &points, false)) {
            // Tested here because the setter clamps: 250 would quietly become 200.
            if (points < 0 || points > Bun_Resource::MAX_FRIENDSHIP_POINTS)
                r.problem("\"friendship_points\" must be 0 to 200");
            bun->set_friendship_points(points);
        }
        r.boolean("resident", &bun->resident, false);
        r.integer("visits", &bun->visits, false);
        r.boolean("seen", &bun->seen, false);
        r.number("carrot_multiplier", &bun->carrot_multiplier, false);
        cat_.origins[bun.get()] = {label_of(file), r.label()};
        return bun;
    }

    void read_templates() {
        const std::string file = "templates.json";
        auto top = read(file);
        if (!top) return;
        if (!top->is_object()) {
            file_problem(file, "must hold an object");
            return;
        }
        for (auto it = top->begin(); it != top->end(); ++it)
            if (it.key() != "BunSave" && it.key() != "ItemSave") file_problem(file, "unknown key \"" + it.key() + "\"");
        std::string err;
        // Each template is loaded into a fresh object and put into the catalogue only if that
        // succeeds. Otherwise the catalogue's pointer stays null and the problem list says why.
        auto bun_save = std::make_shared<BunSave>();
        if (!top->contains("BunSave"))
            file_problem(file, "missing key \"BunSave\"");
        else if (!bun_save->load((*top)["BunSave"], &err))
            file_problem(file, "BunSave: " + err);
        else
            cat_.bun_save_template = bun_save;
        auto item_save = std::make_shared<ItemSave>();
        if (!top->contains("ItemSave"))
            file_problem(file, "missing key \"ItemSave\"");
        else if (!item_save->load((*top)["ItemSave"], &err))
            file_problem(file, "ItemSave: " + err);
        else
            cat_.item_save_template = item_save;
    }

    Catalog& cat_;
    std::string data_dir_;
};

// --- checks after every file is in ------------------------------------------------------------

class Checker {
public:
    // ids() has to run first, since defined() and the checks that use it look into the map it
    // fills.
    explicit Checker(Catalog& cat) : cat_(cat) {}

    // For a record without a known origin the file and label come out empty, so only records made
    // by Loader should be passed.
    void problem(const void* record, const std::string& what) {
        auto o = cat_.origin_of(record);
        cat_.problems.push_back(o.file + ": " + o.label + ": " + what);
    }
    static std::string describe(const Item_Resource& r) {
        return std::string(Item_Resource::type_name(r.type)) + " " + std::to_string(r.id) + " \"" + r.name + "\"";
    }

    void ids() {
        for (auto& r : cat_.all_items()) {
            // emplace() leaves an existing entry alone, so the first record in all_items() order
            // keeps the id and each later one is reported against it. Catalog::find() picks the
            // same record.
            auto [it, fresh] = defined_.emplace(r->id, r);
            if (!fresh) {
                auto first = cat_.origin_of(it->second.get());
                problem(r.get(), "id " + std::to_string(r->id) + " is already used by " + describe(*it->second) + " in " +
                                     first.file);
            }
        }
    }

    ItemPtr defined(int id) const {
        auto it = defined_.find(id);
        return it == defined_.end() ? nullptr : it->second;
    }

    // Resolves a tutorial list's ids against the main list of the same kind. The same pointer is
    // added, not a copy, so the tutorial and the main list share one record and its state. An id
    // defined in another list gets a different message from one that is not defined at all, and
    // neither is added.
    void tutorial_list(const std::string& file, const std::vector<int>& ids, const std::vector<ItemPtr>& home,
                       const char* home_word, std::vector<ItemPtr>* out) {
        for (int id : ids) {
            auto in_home = std::find_if(home.begin(), home.end(), [id](const ItemPtr& r) { return r->id == id; });
            if (in_home != home.end()) {
                out->push_back(*in_home);
            } else if (auto other = defined(id)) {
                cat_.problems.push_back("data/catalog/" + file + ": id " + std::to_string(id) + " is " + describe(*other) +
                                        ", not one of the " + home_word);
            } else {
                cat_.problems.push_back("data/catalog/" + file + ": id " + std::to_string(id) +
                                        " is used but never defined");
            }
        }
    }

    void buns() {
        const auto& list = cat_.buns.bun_resource_list;
        std::set<int> keepsake_ids;
        for (auto& k : cat_.keepsakes.itemslist) keepsake_ids.insert(k->id);
        std::map<int, const Bun_Resource*> keepsake_owner;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Bun_Resource& b = *list[i];
            // The id has to equal the list position, so the third entry must have id 2.
            // special_buns() relies on this when it looks a bun up by index.
            if (b.id != int(i))
                problem(&b, "bun ids run from 0 in catalogue order: this entry must have id " + std::to_string(i));
            for (int f : b.favorites()) {
                auto rec = defined(f);
                if (!rec)
                    problem(&b, "favourite " + std::to_string(f) + " is used but never defined");
                else if (!rec->is_item() && !rec->is_structure())
                    problem(&b, "favourite " + describe(*rec) + " is not a placed item or structure");
            }
            for (int f : b.seen_favorites)
                if (!b.has_favorite_item(f)) problem(&b, "seen favourite " + std::to_string(f) + " is not a favourite");
            for (int h : b.headwear) {
                auto rec = defined(h);
                if (!rec || !rec->is_headwear()) problem(&b, "worn hat " + std::to_string(h) + " is not a defined hat");
            }
            // An id outside the keepsakes list is either defined elsewhere or not at all, and each
            // case has its own message. An id in the list is claimed in keepsake_owner; a second
            // bun with the same id finds the first one there, and the message names it.
            if (!keepsake_ids.count(b.keepsake_id)) {
                if (defined(b.keepsake_id))
                    problem(&b, "keepsake " + describe(*defined(b.keepsake_id)) + " is not in the keepsakes list");
                else
                    problem(&b, "keepsake " + std::to_string(b.keepsake_id) + " is used but never defined");
            } else if (auto [it, fresh] = keepsake_owner.emplace(b.keepsake_id, &b); !fresh) {
                problem(&b, "keepsake " + std::to_string(b.keepsake_id) + " is also bun " +
                                std::to_string(it->second->id) + "'s keepsake");
            }
        }
        if (list.size() < MIN_BUNS)
            cat_.problems.push_back("data/catalog/buns.json: the catalogue needs at least " + std::to_string(MIN_BUNS) +
                                    " buns, it has " + std::to_string(list.size()));
    }

    // What the game's own code names: these ids and classes must be there as expected.
    void game_ids() {
        // Reports at most one problem per id: either it is undefined or it has the wrong type. An
        // undefined id has no record to point to, so that message names only the folder.
        auto need = [this](int id, Item_Resource::Type type, const std::string& what) {
            auto rec = defined(id);
            if (!rec)
                cat_.problems.push_back("data/catalog: id " + std::to_string(id) + " (" + what +
                                        ") is used by the game but never defined");
            else if (rec->type != type)
                problem(rec.get(), "the game uses id " + std::to_string(id) + " as " + what + ", not as a " +
                                       Item_Resource::type_name(rec->type));
        };
        using T = Item_Resource;
        need(TUTORIAL_BALL_ID, T::ITEM, "the tutorial ball");
        need(TUTORIAL_SHOP_ID, T::STRUCTURE, "the shop building");
        need(37, T::ITEM, "the beach ball");
        need(14, T::ITEM, "the bed");
        need(11, T::ITEM, "the boombox");
        need(73, T::ITEM, "Momo's keepsake");
        need(81, T::ITEM, "Maru's keepsake");
        need(83, T::ITEM, "the banana bed");
        need(89, T::ITEM, "the duck lamp");
        need(153, T::STRUCTURE, "the volleyball net");
        need(Boo::SHRINE_ID, T::STRUCTURE, "the shrine");
        need(Buttercup::BAKERY_ID, T::STRUCTURE, "the bakery");
        need(Cloud::PAGODA_ID, T::STRUCTURE, "the pagoda");
        need(Cloud::TORII_ID, T::PLANT, "the torii");
        need(Ebi::SUSHI_SHOP_ID, T::STRUCTURE, "the sushi restaurant");
        need(Ebi::RAMEN_SHOP_ID, T::STRUCTURE, "the ramen house");
        // These ids come from the special buns' rule classes, so changing a rule's list changes
        // what the data must define.
        for (int id : Poppy::flowers) need(id, T::PLANT, "a flower");
        for (int id : Toshi::trees) need(id, T::PLANT, "a tree");
        // A mushroom that is defined may have any type. need() is called only for an undefined
        // one, where it reports the absence.
        for (int id : Kinoko::mushrooms)
            if (!defined(id)) need(id, T::ITEM, "a mushroom");
        // The type of these two was tested above; here they must also stand in the keepsakes list.
        // An undefined id is passed over because need() has reported it.
        for (int id : {73, 81}) {
            auto in = std::find_if(cat_.keepsakes.itemslist.begin(), cat_.keepsakes.itemslist.end(),
                                   [id](const ItemPtr& r) { return r->id == id; });
            if (defined(id) && in == cat_.keepsakes.itemslist.end())
                problem(defined(id).get(), "a bun's keepsake belongs in the keepsakes list");
        }
        // Every numbered bun pose ("14_0_covered") belongs to an object a bun sits at. A
        // plant named by a special bun's rule stays a plant: the rule decides.
        std::set<int> rule_plants(Toshi::trees.begin(), Toshi::trees.end());
        rule_plants.insert(Poppy::flowers.begin(), Poppy::flowers.end());
        std::set<int> pose_ids;
        for (const auto& [key, grid] : constants::bun_spritesheet_sizes()) {
            (void)grid;
            // atoi() stops at the first character that is not a digit, so \"14_0_covered\" gives
            // 14, and the set folds all the poses of one object into one id. The cast matters
            // because isdigit() is not defined for negative char values.
            if (!key.empty() && std::isdigit(static_cast<unsigned char>(key[0]))) pose_ids.insert(std::atoi(key.c_str()));
        }
        for (int id : pose_ids) {
            auto rec = defined(id);
            if (!rec)
                cat_.problems.push_back("data/catalog: id " + std::to_string(id) +
                                        " (a bun pose) is used by the game but never defined");
            else if (!rec->is_item() && !rec->is_structure() && !rule_plants.count(id))
                problem(rec.get(), "buns have poses for id " + std::to_string(id) +
                                       ": it must be a placed item or structure, not a " +
                                       Item_Resource::type_name(rec->type));
        }
        auto& structs = cat_.structures.structureslist;
        // An empty list gets no message here, as the missing shop building has been reported by
        // need().
        if (!structs.empty() && structs.front()->id != TUTORIAL_SHOP_ID)
            cat_.problems.push_back("data/catalog/structures.json: the first structure must be the shop building (id " +
                                    std::to_string(TUTORIAL_SHOP_ID) + ")");
        if (!cat_.ocean)
            cat_.problems.push_back("data/catalog/ocean.json: the ocean's record is missing");
        else if (cat_.ocean->id != Island::OCEAN_ID)
            problem(cat_.ocean.get(), "the ocean's id must be " + std::to_string(Island::OCEAN_ID));
        auto in_list = [](const std::vector<ItemPtr>& l, int id) {
            return std::any_of(l.begin(), l.end(), [id](const ItemPtr& r) { return r->id == id; });
        };
        // Looks at the resolved lists, so tutorial_list() must have filled them before this runs.
        if (!in_list(cat_.tutorial_items.itemslist, TUTORIAL_BALL_ID))
            cat_.problems.push_back("data/catalog/tutorial_items.json: the tutorial needs the ball (id 39)");
        if (!in_list(cat_.tutorial_structures.structureslist, TUTORIAL_SHOP_ID))
            cat_.problems.push_back("data/catalog/tutorial_structures.json: the tutorial needs the shop (id 20)");
    }

    void special_buns() {
        const auto& list = cat_.buns.bun_resource_list;
        // Finds a bun by position and returns it only if the id there matches. In a catalogue out
        // of order this gives null instead of the wrong bun, and buns() has already reported the
        // order.
        auto bun = [&list](int id) -> const Bun_Resource* {
            return id >= 0 && id < int(list.size()) && list[std::size_t(id)]->id == id ? list[std::size_t(id)].get()
                                                                                       : nullptr;
        };
        struct Role {
            int id;
            const char* cls;
            const char* keepsake_cls;
        };
        // Ties a bun id that the game's code refers to with the class the bun must have and the
        // class its keepsake must have.
        const Role roles[] = {{BooKeepsake::BOO_ID, "Boo", "BooKeepsake"},
                              {MugiKeepsake::MUGI_ID, "Mugi", "MugiKeepsake"},
                              {Bun::MARON_ID, "Maron_Resource", "MaronKeepsake"}};
        for (const Role& r : roles) {
            const Bun_Resource* b = bun(r.id);
            if (!b) continue;
            // Compares class names for an exact match. The safari check below uses a cast instead,
            // which accepts any class derived from Special_Bun_Resource.
            if (std::string(b->class_name()) != r.cls)
                problem(b, std::string("the game treats bun ") + std::to_string(r.id) + " as " + r.cls +
                               ", not as " + b->class_name());
            auto k = defined(b->keepsake_id);
            // An undefined keepsake is left out here because buns() has reported it.
            if (k && std::string(k->class_name()) != r.keepsake_cls)
                problem(b, "its keepsake must be of the class " + std::string(r.keepsake_cls));
        }
        // The bun safari: buns 21, 22 and 23 are the special ones to find.
        for (int id : {21, 22, 23}) {
            const Bun_Resource* b = bun(id);
            if (b && !dynamic_cast<const Special_Bun_Resource*>(b))
                problem(b, "bun " + std::to_string(id) + " is one of the special buns and needs a rule class");
        }
        std::map<std::string, int> uses;
        for (auto& b : list) uses[b->class_name()]++;
        for (auto& [cls, make] : bun_classes()) {
            (void)make;
            if (cls == "Bun_Resource" || cls == "Special_Bun_Resource") continue;
            // Indexing the map yields 0 for a class that no bun uses, so an unused rule class is
            // reported in the same way as one used twice.
            if (uses[cls] != 1)
                cat_.problems.push_back("data/catalog/buns.json: the rule class " + cls + " serves " +
                                        std::to_string(uses[cls]) + " buns, it must serve exactly one");
        }
    }

    void name_keys() {
        std::map<std::string, const Item_Resource*> keys;
        for (auto& r : cat_.all_items()) {
            auto [it, fresh] = keys.emplace(r->get_name_key(), r.get());
            // Two records with one key would show the same translated name. Records that repeat an
            // id are left out, since ids() has reported them.
            if (!fresh && it->second->id != r->id)
                problem(r.get(), "its name key \"" + it->first + "\" is also the key of " + describe(*it->second));
        }
    }

    // Asks the caller's has_text for each text a record's menus would look up: name and
    // description for items, and the personality as well for buns.
    void translations(const std::function<bool(const std::string&)>& has_text) {
        auto need = [&](const void* rec, const std::string& key) {
            if (!has_text(key)) problem(rec, "no English text for \"" + key + "\" in data/translations/");
        };
        for (auto& r : cat_.all_items()) {
            need(r.get(), r->get_name_key());
            need(r.get(), r->get_description_key());
        }
        for (auto& b : cat_.buns.bun_resource_list) {
            need(b.get(), b->get_name_key());
            need(b.get(), b->get_personality_key());
            need(b.get(), b->get_description_key());
        }
    }

private:
    Catalog& cat_;
    std::map<int, ItemPtr> defined_;
};

}  // namespace

// load() names each file itself along with its list class and field, so a new file has to be added
// both here and there.
const std::vector<std::string>& CatalogLoader::file_names() {
    static const std::vector<std::string> names = {
        "items.json",          "plants.json",          "structures.json",         "headwear.json",
        "keepsakes.json",      "ocean.json",           "tutorial_items.json",     "tutorial_plants.json",
        "tutorial_structures.json", "buns.json",       "templates.json"};
    return names;
}

// An unknown name gives null here, unlike in the Loader, which falls back to the base class after
// reporting it.
ItemPtr CatalogLoader::make_item(const std::string& class_name) {
    auto it = item_classes().find(class_name);
    return it == item_classes().end() ? nullptr : it->second();
}

std::shared_ptr<Bun_Resource> CatalogLoader::make_bun(const std::string& class_name) {
    auto it = bun_classes().find(class_name);
    return it == bun_classes().end() ? nullptr : it->second();
}

// One effect reaches beyond the returned Catalog: while a Globals exists, the favourites read for
// the buns are registered there through set_favorites().
Catalog CatalogLoader::load(const std::string& data_dir, const std::function<bool(const std::string&)>& has_text) {
    Catalog cat;
    // The loader, and later the checker, write into this local catalogue through references, so
    // both are finished before it is returned.
    Loader l(cat, data_dir);
    l.read_records("items.json", "ItemsList", "itemslist", Kind::ITEM, &cat.items.itemslist);
    l.read_records("plants.json", "PlantsList", "plantslist", Kind::PLANT, &cat.plants.plantslist);
    l.read_records("structures.json", "StructuresList", "structureslist", Kind::STRUCTURE,
                   &cat.structures.structureslist);
    l.read_records("headwear.json", "HeadwearList", "headwearlist", Kind::HEADWEAR, &cat.headwear.headwearlist);
    l.read_records("keepsakes.json", "ItemsList", "itemslist", Kind::KEEPSAKE, &cat.keepsakes.itemslist);
    l.read_ocean();
    // Only the ids are kept for now; tutorial_list() turns them into records below.
    auto tut_items = l.read_id_list("tutorial_items.json", "ItemsList", "itemslist");
    auto tut_plants = l.read_id_list("tutorial_plants.json", "PlantsList", "plantslist");
    auto tut_structs = l.read_id_list("tutorial_structures.json", "StructuresList", "structureslist");
    l.read_buns();
    l.read_templates();

    // Ids resolve only once every file is in.
    Checker c(cat);
    // Must come before the other checks, which look ids up in the map this fills.
    c.ids();
    c.tutorial_list("tutorial_items.json", tut_items, cat.items.itemslist, "items", &cat.tutorial_items.itemslist);
    c.tutorial_list("tutorial_plants.json", tut_plants, cat.plants.plantslist, "plants",
                    &cat.tutorial_plants.plantslist);
    c.tutorial_list("tutorial_structures.json", tut_structs, cat.structures.structureslist, "structures",
                    &cat.tutorial_structures.structureslist);
    c.buns();
    c.game_ids();
    c.special_buns();
    c.name_keys();
    // An empty function means that the caller has no texts to check against, and the translation
    // check is skipped.
    if (has_text) c.translations(has_text);
    return cat;
}

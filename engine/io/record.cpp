/*
 * Turns records into JSON text or compressed bytes and back, guided by the fields a record
 * declares. Each FieldType points to a constant node, and the nodes form a tree that decode and
 * encode walk alongside a JSON value. Reading goes from bytes through decompression where needed,
 * a nesting check and the JSON parser to record_from_value, which replaces wrong values by
 * defaults, notes what it did and fills the record. Writing takes the same path backwards. Fields
 * a record does not declare are kept on it and written out again, so loading and saving does not
 * lose them.
 */
#include "engine/io/record.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/files.h"

namespace eng {

// One struct serves all kinds, and `kind` decides which of the other members mean anything. Nodes
// become constant in make(), so copies of a FieldType can share one.
struct FieldType::Node {
    enum Kind { BOOL, INT, REAL, TEXT, IMAGE, REF, LIST, DICT, ENTRY, NULLABLE, RECORD };
    struct SchemaField {
        std::string name;
        FieldType type;
        // Stands in when the field is absent or, in a tolerant decode, wrong. It is shared and
        // constant, so users copy the value out.
        std::shared_ptr<const Value> fallback;
    };

    Kind kind = BOOL;
    std::string name;  // catalogue of a ref, type of a record
    FieldType inner;   // list element, dict value, nullable inner
    // For DICT: each key must pass parse_int, though it is still stored as text.
    bool integer_keys = false;
    // Changes only the wording of describe(); decode checks the range of INT and REF either way.
    bool bounded = false;
    // Both ends are included. Left at 0 and 0 they would admit nothing but 0, so a factory for INT
    // or REF has to set both.
    std::int64_t min = 0, max = 0;
    std::vector<std::pair<std::string, FieldType>> keys;
    std::vector<std::pair<std::string, FieldType>> optional_keys;
    std::vector<SchemaField> schema;
};

namespace {

using Node = FieldType::Node;

FieldType make(Node n) {
    FieldType t;
    t.node = std::make_shared<const Node>(std::move(n));
    return t;
}

FieldType simple(Node::Kind k) {
    Node n;
    n.kind = k;
    return make(std::move(n));
}

const char PNG_SIGNATURE[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
const char ZIP_MAGIC[4] = {'R', 'E', 'C', 'Z'};
// 268435456 bytes, the most that decompress_bytes will reserve on the word of a header.
constexpr std::size_t MAX_UNCOMPRESSED = 256u << 20;

// Looks at the signature alone; the rest of the image is not examined.
bool is_png(const std::vector<std::uint8_t>& b) {
    return b.size() >= 8 && std::memcmp(b.data(), PNG_SIGNATURE, 8) == 0;
}

// The counterpart of describe() in messages: one says what was expected, this says what came. Both
// ways the library stores integers read the same.
std::string found(const Value& v) {
    switch (v.type()) {
        case Value::value_t::null: return "none";
        case Value::value_t::boolean: return "a boolean";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned: return "an integer";
        case Value::value_t::number_float: return "a real number";
        case Value::value_t::string: return "a text";
        case Value::value_t::array: return "a list";
        case Value::value_t::object: return "a dictionary";
        case Value::value_t::binary: return "binary data";
        default: return "nothing";
    }
}

// The result is false in every case, so a caller can report and leave in one return statement.
// `why` must not be null.
bool fail(std::string* why, const std::string& where, const std::string& what) {
    *why = where + ": " + what;
    return false;
}

// Gives, for example: field "hp": expected an integer, found a text.
bool mismatch(std::string* why, const std::string& where, const FieldType& t, const Value& v) {
    return fail(why, where, "expected " + t.describe() + ", found " + found(v));
}

// For a reason that already names its place, so no second place is put in front.
bool pass_on(std::string* why, const std::string& reason) {
    *why = reason;
    return false;
}

// Where a tolerant decode notes what it replaced or dropped. Null: strict, the first wrong
// value fails the whole decode.
struct Notes {
    std::vector<std::string> problems;
    // Places of absent fields that took their default. A field that is present but wrong goes to
    // `problems` instead.
    std::vector<std::string> missing;
};

// Declared ahead because decode and decode_fields call each other for records within records.
bool decode_fields(const std::vector<Node::SchemaField>& schema, const Value& in, Value* out, std::string* why,
                   const std::string& where, Notes* notes);

bool integer_key(const std::string& key) { return parse_int(key).has_value(); }

// Checks `in` against `t` and gives its decoded form. `in` may already be decoded. With
// `notes`, what is wrong inside a list, a dictionary or a stored record is dropped or takes
// its default there, and only a value that cannot stand at all fails.
bool decode(const FieldType& t, const Value& in, Value* out, std::string* why, const std::string& where,
            Notes* notes) {
    const Node& n = *t.node;
    switch (n.kind) {
        case Node::BOOL:
            if (!in.is_boolean()) return mismatch(why, where, t, in);
            *out = in;
            return true;
        case Node::INT:
        case Node::REF: {
            bool integral = in.is_number_integer() || in.is_number_unsigned();
            if (!integral) return mismatch(why, where, t, in);
            bool fits;
            // The parser stores non-negative integers as unsigned, so they are compared as
            // unsigned. The sign tests must come first: for a range of -5 to -1, casting the
            // maximum would give a huge number and let 3 through.
            if (in.is_number_unsigned()) {
                std::uint64_t u = in.get<std::uint64_t>();
                fits = n.max >= 0 && u <= std::uint64_t(n.max) && (n.min <= 0 || u >= std::uint64_t(n.min));
            } else {
                std::int64_t v = in.get<std::int64_t>();
                fits = v >= n.min && v <= n.max;
            }
            if (!fits) {
                // Printed from the type it is stored in, so a number beyond the signed 64-bit
                // range appears as it was written.
                std::string v = in.is_number_unsigned() ? std::to_string(in.get<std::uint64_t>())
                                                        : std::to_string(in.get<std::int64_t>());
                return fail(why, where, "expected " + t.describe() + ", found " + v + ", out of range");
            }
            *out = in.get<std::int64_t>();
            return true;
        }
        case Node::REAL:
            // Integers are welcome too and become real numbers: 3 is decoded as 3.0.
            if (in.is_number()) {
                *out = in.get<double>();
                return true;
            }
            if (in.is_string()) {
                // JSON has no infinities and no NaN, so encode writes them as these three texts.
                // Any other text is refused, even one that looks like a number.
                const auto& s = in.get_ref<const std::string&>();
                double inf = std::numeric_limits<double>::infinity();
                if (s == "inf") *out = inf;
                else if (s == "-inf") *out = -inf;
                else if (s == "nan") *out = std::numeric_limits<double>::quiet_NaN();
                else return fail(why, where, "expected a number, found a text");
                return true;
            }
            return mismatch(why, where, t, in);
        case Node::TEXT:
            if (!in.is_string()) return mismatch(why, where, t, in);
            *out = in;
            return true;
        case Node::IMAGE: {
            std::vector<std::uint8_t> bytes;
            // Binary is the decoded form and base64 text the form in a file. Taking both lets an
            // already decoded value pass through again.
            if (in.is_binary()) {
                bytes = in.get_binary();
            } else if (in.is_string()) {
                if (!base64_decode(in.get_ref<const std::string&>(), &bytes))
                    return fail(why, where, "the image is not valid base64");
            } else {
                return mismatch(why, where, t, in);
            }
            if (!is_png(bytes)) return fail(why, where, "the image is not a PNG");
            *out = Value::binary(std::move(bytes));
            return true;
        }
        case Node::LIST: {
            if (!in.is_array()) return mismatch(why, where, t, in);
            // Entries that may be none are emptied, so the later ones keep their places.
            bool keeps_places = n.inner.node->kind == Node::NULLABLE;
            Value list = Value::array();
            for (std::size_t i = 0; i < in.size(); ++i) {
                Value item;
                // A reason of its own, so a failure that is tolerated leaves the caller's `why`
                // untouched.
                std::string w;
                if (decode(n.inner, in[i], &item, &w, where + "[" + std::to_string(i) + "]", notes)) {
                    list.push_back(std::move(item));
                    continue;
                }
                if (!notes) return pass_on(why, w);
                // With integers expected, [1, "x", 3] becomes [1, 3]; with nullable integers it
                // becomes [1, null, 3], and 3 can still be found at index 2.
                notes->problems.push_back(w + (keeps_places ? "; the entry is left empty" : "; the entry is dropped"));
                if (keeps_places) list.push_back(nullptr);
            }
            *out = std::move(list);
            return true;
        }
        case Node::DICT: {
            if (!in.is_object()) return mismatch(why, where, t, in);
            Value dict = Value::object();
            for (auto it = in.begin(); it != in.end(); ++it) {
                const std::string& key = it.key();
                std::string at = where + "[\"" + key + "\"]";
                std::string w;
                Value item;
                bool ok = true;
                // A bad key costs only its own entry in a tolerant decode, and its value is not
                // decoded at all.
                if (n.integer_keys && !integer_key(key)) {
                    ok = false;
                    w = at + ": expected a 32-bit integer key";
                } else {
                    ok = decode(n.inner, it.value(), &item, &w, at, notes);
                }
                if (ok) {
                    dict[key] = std::move(item);
                    continue;
                }
                if (!notes) return pass_on(why, w);
                notes->problems.push_back(w + "; the entry is dropped");
            }
            *out = std::move(dict);
            return true;
        }
        case Node::ENTRY: {
            if (!in.is_object()) return mismatch(why, where, t, in);
            // What goes wrong inside counts only if the entry as a whole stands.
            Notes inner;
            Notes* inner_notes = notes ? &inner : nullptr;
            Value entry = Value::object();
            // A required key that is absent or wrong fails the whole entry, even in a tolerant
            // decode. The list or dictionary around it then drops the entry, or the field that
            // holds it takes its default.
            for (const auto& [key, type] : n.keys) {
                std::string at = where + "[\"" + key + "\"]";
                auto it = in.find(key);
                if (it == in.end()) return fail(why, at, "missing");
                Value item;
                if (!decode(type, *it, &item, why, at, inner_notes)) return false;
                entry[key] = std::move(item);
            }
            // An optional key may be absent and then stays absent, with no note. If it is there, a
            // wrong value fails the entry just as a required one does.
            for (const auto& [key, type] : n.optional_keys) {
                auto it = in.find(key);
                if (it == in.end()) continue;
                Value item;
                if (!decode(type, *it, &item, why, where + "[\"" + key + "\"]", inner_notes)) return false;
                entry[key] = std::move(item);
            }
            // Keys of a newer version stay, as they were.
            for (auto it = in.begin(); it != in.end(); ++it)
                if (!entry.contains(it.key())) entry[it.key()] = it.value();
            if (notes) {
                for (auto& p : inner.problems) notes->problems.push_back(std::move(p));
                for (auto& m : inner.missing) notes->missing.push_back(std::move(m));
            }
            *out = std::move(entry);
            return true;
        }
        case Node::NULLABLE:
            // Null is taken here, before the inner type sees it and could refuse it.
            if (in.is_null()) {
                *out = nullptr;
                return true;
            }
            return decode(n.inner, in, out, why, where, notes);
        case Node::RECORD:
            if (!in.is_object()) return mismatch(why, where, t, in);
            // With notes this cannot fail, since each wrong field inside is replaced by its
            // default.
            return decode_fields(n.schema, in, out, why, where, notes);
    }
    // Each case above returns, so this is reached only with a kind outside the enum.
    return fail(why, where, "unknown field type");
}

// Every declared field of `in`, decoded; then the fields it does not declare, as they are.
bool decode_fields(const std::vector<Node::SchemaField>& schema, const Value& in, Value* out, std::string* why,
                   const std::string& where, Notes* notes) {
    Value fields = Value::object();
    for (const auto& f : schema) {
        // At the top level the place reads: field "owner". Inside a record the name is appended,
        // as in: field "owner".hp.
        std::string at = where.empty() ? "field \"" + f.name + "\"" : where + "." + f.name;
        auto it = in.find(f.name);
        Value v;
        if (it == in.end()) {
            // An absent field is no error, in a strict decode either; notes only record that it
            // was filled in.
            v = *f.fallback;
            if (notes) notes->missing.push_back(at);
        } else {
            std::string w;
            if (!decode(f.type, *it, &v, &w, at, notes)) {
                if (!notes) return pass_on(why, w);
                notes->problems.push_back(w + "; it takes its default");
                v = *f.fallback;
            }
        }
        fields[f.name] = std::move(v);
    }
    // Runs after the declared fields, so the name check keeps a raw value from replacing a decoded
    // or default one.
    for (auto it = in.begin(); it != in.end(); ++it)
        if (!fields.contains(it.key())) fields[it.key()] = it.value();
    *out = std::move(fields);
    return true;
}

// The text-safe form of a decoded value. A value that does not fit its type is written as
// it is; reading it back will say so.
Value encode(const FieldType& t, const Value& v) {
    const Node& n = *t.node;
    switch (n.kind) {
        case Node::REAL:
            // Left as numbers, these would be dumped as null and could not be told apart when read
            // back. decode turns the texts into numbers again.
            if (v.is_number_float()) {
                double d = v.get<double>();
                if (std::isnan(d)) return "nan";
                if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
            }
            return v;
        case Node::IMAGE:
            // JSON text has no binary form, so the bytes travel as base64, which decode reads
            // back.
            if (v.is_binary()) return base64_encode(v.get_binary());
            return v;
        case Node::LIST: {
            if (!v.is_array()) return v;
            Value out = Value::array();
            for (const auto& item : v) out.push_back(encode(n.inner, item));
            return out;
        }
        case Node::DICT: {
            if (!v.is_object()) return v;
            Value out = Value::object();
            for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = encode(n.inner, it.value());
            return out;
        }
        case Node::ENTRY: {
            if (!v.is_object()) return v;
            // Starts as a full copy, so keys the type does not name survive; the loops below
            // overwrite just the named ones.
            Value out = v;
            for (const auto& [key, type] : n.keys)
                if (auto it = v.find(key); it != v.end()) out[key] = encode(type, *it);
            for (const auto& [key, type] : n.optional_keys)
                if (auto it = v.find(key); it != v.end()) out[key] = encode(type, *it);
            return out;
        }
        case Node::NULLABLE:
            return v.is_null() ? v : encode(n.inner, v);
        case Node::RECORD: {
            if (!v.is_object()) return v;
            Value out = Value::object();
            for (const auto& f : n.schema)
                if (auto it = v.find(f.name); it != v.end()) out[f.name] = encode(f.type, *it);
            // Fields it does not declare were kept as they were read.
            for (auto it = v.begin(); it != v.end(); ++it)
                if (!out.contains(it.key())) out[it.key()] = it.value();
            return out;
        }
        // Booleans, integers, ids and texts are plain JSON already.
        default:
            return v;
    }
}

// Takes the name, type and default and leaves the getters and setters behind, so a schema can be
// used without a record at hand.
std::vector<Node::SchemaField> schema_of(const RecordFields& fields) {
    std::vector<Node::SchemaField> schema;
    for (const auto& f : fields.fields()) schema.push_back({f.name, f.type, f.fallback});
    return schema;
}

// A text without such a prefix comes back unchanged.
std::string strip_json_prefix(std::string what) {
    // "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
    if (!what.empty() && what[0] == '[') {
        auto close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
    }
    return what;
}

}  // namespace

// Counts open brackets without parsing, so an overly deep text can be turned away before the
// parser and the recursive decode meet it. Counting stops one level past `limit`, so the result is
// exact only up to there. Unbalanced brackets are left for the parser to report.
int nesting_depth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// --- field types -----------------------------------------------------------------------------

FieldType FieldType::boolean() { return simple(Node::BOOL); }
// The signed 32-bit range. `bounded` stays false, so messages say just "an integer" without the
// limits.
FieldType FieldType::integer() {
    Node n;
    n.kind = Node::INT;
    n.min = std::numeric_limits<std::int32_t>::min();
    n.max = std::numeric_limits<std::int32_t>::max();
    return make(std::move(n));
}
// The full signed range; decode still refuses an unsigned number above its maximum.
FieldType FieldType::integer64() {
    Node n;
    n.kind = Node::INT;
    n.min = std::numeric_limits<std::int64_t>::min();
    n.max = std::numeric_limits<std::int64_t>::max();
    return make(std::move(n));
}

// Both limits belong to the range: integer(0, 100) takes 100 and refuses 101, and the message
// names the limits.
FieldType FieldType::integer(std::int64_t min, std::int64_t max) {
    Node n;
    n.kind = Node::INT;
    n.bounded = true;
    n.min = min;
    n.max = max;
    return make(std::move(n));
}

FieldType FieldType::real() { return simple(Node::REAL); }
FieldType FieldType::text() { return simple(Node::TEXT); }
FieldType FieldType::image() { return simple(Node::IMAGE); }

// An id is checked as a signed 32-bit integer and no further; whether the catalogue holds such a
// record is not looked up. The name serves the messages.
FieldType FieldType::ref(const std::string& catalogue) {
    Node n;
    n.kind = Node::REF;
    n.min = std::numeric_limits<std::int32_t>::min();
    n.max = std::numeric_limits<std::int32_t>::max();
    n.name = catalogue;
    return make(std::move(n));
}

FieldType FieldType::list(const FieldType& element) {
    Node n;
    n.kind = Node::LIST;
    n.inner = element;
    return make(std::move(n));
}

FieldType FieldType::dict(const FieldType& value, bool integer_keys) {
    Node n;
    n.kind = Node::DICT;
    n.inner = value;
    n.integer_keys = integer_keys;
    return make(std::move(n));
}

// Every key given here is required; the overload below adds keys that may be absent.
FieldType FieldType::entry(std::vector<std::pair<std::string, FieldType>> keys) {
    Node n;
    n.kind = Node::ENTRY;
    n.keys = std::move(keys);
    return make(std::move(n));
}

FieldType FieldType::entry(std::vector<std::pair<std::string, FieldType>> keys,
                           std::vector<std::pair<std::string, FieldType>> optional_keys) {
    Node n;
    n.kind = Node::ENTRY;
    n.keys = std::move(keys);
    n.optional_keys = std::move(optional_keys);
    return make(std::move(n));
}

FieldType FieldType::nullable(const FieldType& inner) {
    Node n;
    n.kind = Node::NULLABLE;
    n.inner = inner;
    return make(std::move(n));
}

// The prototype is asked for its fields once, here. The type keeps its own name and schema, with
// the defaults as declared at that moment, so later changes to the prototype do not reach it.
FieldType FieldType::record_like(const Record& prototype) {
    RecordFields fields;
    prototype.declare_fields(fields);
    Node n;
    n.kind = Node::RECORD;
    n.name = prototype.record_type();
    n.schema = schema_of(fields);
    return make(std::move(n));
}

// Worded to follow "expected" in a message. Only a nullable type describes its inner type: a
// nullable ref to "unit" gives "the id of a unit record or none".
std::string FieldType::describe() const {
    const Node& n = *node;
    switch (n.kind) {
        case Node::BOOL: return "a boolean";
        case Node::INT:
            return n.bounded ? "an integer from " + std::to_string(n.min) + " to " + std::to_string(n.max)
                             : "an integer";
        case Node::REAL: return "a number";
        case Node::TEXT: return "a text";
        case Node::IMAGE: return "an image";
        case Node::REF: return "the id of a " + n.name + " record";
        case Node::LIST: return "a list";
        case Node::DICT: return "a dictionary";
        case Node::ENTRY: return "a dictionary";
        case Node::NULLABLE: return n.inner.describe() + " or none";
        case Node::RECORD: return "a " + n.name + " record";
    }
    return "?";
}

std::vector<std::string> FieldType::key_names() const {
    std::vector<std::string> out;
    // Types other than entries have no named keys and give an empty list.
    if (node->kind != Node::ENTRY) return out;
    for (const auto& [k, t] : node->keys) out.push_back(k);
    for (const auto& [k, t] : node->optional_keys) out.push_back(k);
    return out;
}

// --- fields ------------------------------------------------------------------------------------

RecordFields::RecordFields() = default;
RecordFields::~RecordFields() = default;

void RecordFields::add_field(Field f) { fields_.push_back(std::move(f)); }

// Makes one constant copy that the field and the schemas built from it can share.
std::shared_ptr<const Value> RecordFields::make_value(const Value& v) { return std::make_shared<const Value>(v); }

// --- records -----------------------------------------------------------------------------------

void Record::set_kept_fields(const Value& fields) {
    // Nothing to keep is stored as a null pointer, not as an empty object. Otherwise a new
    // constant object replaces the old one, so whoever shares the old one sees no change.
    if (!fields.is_object() || fields.empty())
        kept_fields_.reset();
    else
        kept_fields_ = std::make_shared<const Value>(fields);
}

// The whole text has to be the number: "12" and "-3" pass, while "", " 12", "+12" and "12a" give
// nothing, and so does a number too large for an int.
std::optional<int> parse_int(std::string_view text) {
    int v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return v;
}

// Unlike record_to_text this does not call encode, so values stay in the form the getters give. A
// declared field wins over a kept one of the same name.
Value record_to_value(const Record& record) {
    RecordFields fields;
    record.declare_fields(fields);
    Value out = Value::object();
    for (const auto& f : fields.fields()) out[f.name] = f.get(record);
    if (const Value* kept = record.kept_fields())
        for (auto it = kept->begin(); it != kept->end(); ++it)
            if (!out.contains(it.key())) out[it.key()] = it.value();
    return out;
}

// Fails only when `value` is not an object, and then leaves the record alone. Otherwise it
// succeeds even with wrong fields, so a caller that cares has to look at `problems`, `missing` and
// `unknown` in the error.
bool record_from_value(Record& record, const Value& value, const std::string& source, RecordError* error) {
    RecordError local;
    RecordError& e = error ? *error : local;
    // Cleared at the start, so a reused error object carries nothing over from an earlier read.
    e = RecordError{source, {}, {}, {}, {}};
    if (!value.is_object()) {
        e.reason = "expected the fields of a " + record.record_type() + " record, found " + found(value);
        return false;
    }
    RecordFields fields;
    record.declare_fields(fields);
    auto schema = schema_of(fields);
    Value decoded;
    std::string why;
    Notes notes;
    // The result can be ignored: with notes, a wrong field takes its default and decode_fields
    // does not fail.
    decode_fields(schema, value, &decoded, &why, "", &notes);
    // `decoded` has a value for every declared field, so each one is set and none keeps what the
    // record held before.
    for (const auto& f : fields.fields()) f.set(record, decoded[f.name]);
    Value kept = Value::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
        bool declared = std::any_of(schema.begin(), schema.end(), [&](const auto& f) { return f.name == it.key(); });
        if (declared) continue;
        kept[it.key()] = it.value();
        e.unknown.push_back("field \"" + it.key() + "\"");
    }
    // Called even when nothing was collected, which clears fields kept from an earlier load.
    record.set_kept_fields(kept);
    e.problems = std::move(notes.problems);
    e.missing = std::move(notes.missing);
    return true;
}

std::string record_to_text(const Record& record) {
    RecordFields fields;
    record.declare_fields(fields);
    Value body = Value::object();
    for (const auto& f : fields.fields()) body[f.name] = encode(f.type, f.get(record));
    if (const Value* kept = record.kept_fields())
        for (auto it = kept->begin(); it != kept->end(); ++it)
            if (!body.contains(it.key())) body[it.key()] = it.value();
    Value file = Value::object();
    // The type name stands beside the fields, not among them, so record_from_text can refuse a
    // wrong record before it decodes anything.
    file["record"] = record.record_type();
    file["fields"] = std::move(body);
    // Indents by two and leaves non-ASCII characters as UTF-8. Bytes that are not valid UTF-8 are
    // written as the replacement character; the default handler would throw.
    return file.dump(2, ' ', false, Value::error_handler_t::replace) + "\n";
}

// Every failure on this path comes before the first setter runs, so a record that could not be
// read keeps its old values.
bool record_from_text(Record& record, std::string_view text, const std::string& source, RecordError* error) {
    auto failed = [&](std::string reason) {
        if (error) *error = RecordError{source, std::move(reason), {}, {}, {}};
        return false;
    };
    if (nesting_depth(text, MAX_RECORD_DEPTH) > MAX_RECORD_DEPTH)
        return failed("does not parse: nested deeper than " + std::to_string(MAX_RECORD_DEPTH) + " levels");
    Value file;
    try {
        file = Value::parse(text.begin(), text.end());
    } catch (const std::exception& e) {
        return failed("does not parse: " + strip_json_prefix(e.what()));
    }
    if (!file.is_object() || !file.contains("fields"))
        return failed("not a record file (no \"fields\")");
    // A file that names no type at all is accepted; one that names another type, or has something
    // other than a text there, is refused.
    if (auto it = file.find("record"); it != file.end() && *it != record.record_type())
        return failed(it->is_string() ? "holds a " + it->get<std::string>() + " record, not " + record.record_type()
                                      : "names no record type (" + found(*it) + "), not " + record.record_type());
    return record_from_value(record, file["fields"], source, error);
}

std::vector<std::uint8_t> record_to_bytes(const Record& record, bool compress) {
    std::string text = record_to_text(record);
    if (compress) return compress_bytes(text);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

bool record_from_bytes(Record& record, const std::vector<std::uint8_t>& bytes, const std::string& source,
                       RecordError* error) {
    // The bytes themselves tell which form they have, so the reader need not know how the file was
    // written. Empty input counts as text and fails in the parser.
    if (is_compressed(bytes)) {
        std::string text, why;
        if (!decompress_bytes(bytes, &text, &why)) {
            if (error) *error = RecordError{source, why, {}, {}, {}};
            return false;
        }
        return record_from_text(record, text, source, error);
    }
    return record_from_text(record, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                            source, error);
}

bool write_record_file(const Record& record, const std::string& path, const RecordWriteOptions& options,
                       std::string* error) {
    auto bytes = record_to_bytes(record, options.compress);
    // An empty suffix would make the temporary and the target the same path, so it selects the
    // direct write, which a crash can leave half done.
    if (options.temp_suffix.empty()) return write_file_straight(path, bytes, error);
    return write_file_atomic(path, bytes, error, options.temp_suffix);
}

bool read_record_file(Record& record, const std::string& path, RecordError* error, std::size_t max_size) {
    std::string why;
    // `max_size` bounds the file as stored; what it unpacks to is bounded separately in
    // decompress_bytes.
    auto bytes = read_file_bytes(path, &why, max_size);
    if (!bytes) {
        if (error) *error = RecordError{path, why, {}, {}, {}};
        return false;
    }
    return record_from_bytes(record, *bytes, path, error);
}

// --- compression -------------------------------------------------------------------------------

std::vector<std::uint8_t> compress_bytes(std::string_view data) {
    // The result is four magic bytes, the unpacked size in four bytes and then the zlib stream.
    // compressBound gives the worst case, so the buffer is large enough even for data that does
    // not shrink.
    uLongf bound = compressBound(uLong(data.size()));
    std::vector<std::uint8_t> out(8 + bound);
    std::memcpy(out.data(), ZIP_MAGIC, 4);
    auto size = std::uint32_t(data.size());
    // Lowest byte first, whatever the machine's own order: 300 is stored as 44, 1, 0, 0.
    // decompress_bytes puts it together the same way.
    for (int i = 0; i < 4; ++i) out[4 + size_t(i)] = std::uint8_t(size >> (8 * i));
    // Goes in as the room available and comes back as the bytes used, by which the resize below
    // cuts off the spare end.
    uLongf written = bound;
    compress2(out.data() + 8, &written, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()),
              Z_BEST_COMPRESSION);
    out.resize(8 + written);
    return out;
}

// Eight bytes are a complete header, so those who get true may read the size without another
// check. JSON text cannot begin with these letters, so the two forms do not collide.
bool is_compressed(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), ZIP_MAGIC, 4) == 0;
}

// Both pointers must be set. `out` is left as it was when the header is refused and emptied when
// the data turns out damaged.
bool decompress_bytes(const std::vector<std::uint8_t>& bytes, std::string* out, std::string* error) {
    if (!is_compressed(bytes)) {
        *error = "not a compressed record";
        return false;
    }
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= std::uint32_t(bytes[4 + size_t(i)]) << (8 * i);
    // zlib packs at most about 1030 to 1; a header that claims more is damaged, and is not
    // allowed to make us reserve that much.
    if (size > MAX_UNCOMPRESSED || std::uint64_t(size) > std::uint64_t(bytes.size()) * 1100 + 64) {
        *error = "compressed record claims " + std::to_string(size) + " bytes";
        return false;
    }
    // The size has passed both limits by now. An input of 20 bytes, for instance, may claim at
    // most 20 * 1100 + 64 = 22064.
    out->assign(size, '\0');
    uLongf got = size;
    int rc = uncompress(reinterpret_cast<Bytef*>(out->data()), &got, bytes.data() + 8, uLong(bytes.size() - 8));
    // Z_OK with fewer bytes than the header claims is damage too. A stream that holds more does
    // not fit the buffer and makes uncompress fail.
    if (rc != Z_OK || got != size) {
        *error = std::string("compressed data is damaged (") + (rc == Z_OK ? "short" : zError(rc)) + ")";
        out->clear();
        return false;
    }
    return true;
}

// --- base64 ------------------------------------------------------------------------------------

namespace {
// A letter's position is its six-bit value; the ranges in base64_decode must follow the same
// order.
const char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// Three bytes make 24 bits, written as four letters of six bits from the top down: "Man" becomes
// "TWFu". The reserve rounds up to whole groups, so 4 bytes get (4 + 2) / 3 * 4 = 8 letters.
std::string base64_encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t v = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += B64[(v >> s) & 63];
    }
    // One or two bytes are left, with zero bits in place of the absent ones. One byte gives two
    // letters and "==", so "M" becomes "TQ=="; two give three letters and "=".
    if (i < bytes.size()) {
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= std::uint32_t(bytes[i + 1]) << 8;
        out += B64[(v >> 18) & 63];
        out += B64[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? B64[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Takes only unbroken, fully padded text: a line break or a length that is no multiple of four
// fails. Empty text succeeds with no bytes. After a failure `out` may hold the groups decoded so
// far, so callers must not use it.
bool base64_decode(std::string_view text, std::vector<std::uint8_t>* out) {
    out->clear();
    if (text.size() % 4 != 0) return false;
    auto sextet = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    out->reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        int pad = 0;
        std::uint32_t v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = text[i + k];
            int s;
            // Padding counts only as the third or fourth letter of the last group. Elsewhere "="
            // falls through to sextet, which refuses it.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                s = 0;
                ++pad;
            } else {
                if (pad) return false;  // data after padding
                s = sextet(c);
                if (s < 0) return false;
            }
            v = (v << 6) | std::uint32_t(s);
        }
        // Each pad letter takes one byte off the group. "TQ==" gives v = 0x4D0000 with a pad of 2,
        // so only 0x4D, the letter "M", is stored.
        out->push_back(std::uint8_t(v >> 16));
        if (pad < 2) out->push_back(std::uint8_t(v >> 8));
        if (pad < 1) out->push_back(std::uint8_t(v));
    }
    return true;
}

}  // namespace eng

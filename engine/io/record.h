#pragma once
// Stored records and their file format. A record declares its stored fields: a name, a
// type, a default and how to read and assign the field. That declaration is the format:
// a JSON text {"record": <type name>, "fields": {...}} that a person can read.
//
// - A field missing from a file takes its declared default (and is noted as missing).
// - Infinity is written as "inf" ("-inf", "nan"); none is null where the type allows it.
// - Catalogue records are written as their integer id, never as a path; the record
//   resolves the id itself.
// - Images are PNG bytes, written as base64 text.
// - A file may be compressed (zlib); reading tells the two apart by itself.
// - Reading keeps whatever reads correctly. A field whose value is wrong takes its default; a
//   wrong entry of a list is dropped (emptied, when the list's entries may be none, so later
//   entries keep their places); a wrong entry of a dictionary is dropped. Each is noted as a
//   problem naming the field and the reason. Fields and entry keys the record does not know
//   are kept as they are and written back unchanged.
// - A file that does not parse (or nests deeper than MAX_RECORD_DEPTH, or holds another
//   record type) is a failed load that names the file and the reason; the record is then left
//   exactly as it was.
// - Integers are 32-bit unless declared 64-bit: a bigger number is a wrong value, never a
//   truncated one.
//
// Field values travel as eng::Value (JSON values), decoded: a real is a double (infinity
// included), an image is a binary value holding PNG bytes.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

using Value = nlohmann::ordered_json;

class Record;

class FieldType {
public:
    static FieldType boolean();
    // A 32-bit integer.
    static FieldType integer();
    // A 64-bit integer (unix times in milliseconds and such).
    static FieldType integer64();
    // An integer from min to max (an enumeration's values, say).
    static FieldType integer(std::int64_t min, std::int64_t max);
    // A number; infinity and NaN are allowed.
    static FieldType real();
    static FieldType text();
    // PNG bytes.
    static FieldType image();
    // A record of a catalogue (named for messages) by its integer id.
    static FieldType ref(const std::string& catalogue);
    static FieldType list(const FieldType& element);
    // Text keys; with `integer_keys` every key must be a 32-bit integer written as text.
    static FieldType dict(const FieldType& value, bool integer_keys = false);
    // A dictionary with these keys (a missing one fails; keys it does not know are kept).
    static FieldType entry(std::vector<std::pair<std::string, FieldType>> keys);
    // The same, plus keys that may be missing (checked when present).
    static FieldType entry(std::vector<std::pair<std::string, FieldType>> keys,
                           std::vector<std::pair<std::string, FieldType>> optional_keys);
    // The inner type or none.
    static FieldType nullable(const FieldType& inner);
    // A record stored inside another; its missing fields take their defaults too.
    static FieldType record_like(const Record& prototype);
    template <class R>
    static FieldType record() {
        R prototype;
        return record_like(prototype);
    }

    // "an integer", "a list of ...": for messages.
    std::string describe() const;
    // The keys an entry declares (required, then optional); none for other types.
    std::vector<std::string> key_names() const;

    struct Node;
    std::shared_ptr<const Node> node;
};

// The declared fields of one record, in file order. Built by Record::declare_fields.
class RecordFields {
public:
    struct Field {
        std::string name;
        FieldType type;
        std::shared_ptr<const Value> fallback;
        std::function<Value(const Record&)> get;
        std::function<void(Record&, const Value&)> set;
    };

    RecordFields();
    ~RecordFields();

    // `set` receives a value already checked against `type` (the default when missing).
    template <class R>
    void add(std::string name, FieldType type, const Value& fallback, std::function<Value(const R&)> get,
             std::function<void(R&, const Value&)> set) {
        static_assert(std::is_base_of_v<Record, R>);
        add_field(Field{std::move(name), std::move(type), make_value(fallback),
                        [get = std::move(get)](const Record& r) { return get(static_cast<const R&>(r)); },
                        [set = std::move(set)](Record& r, const Value& v) { set(static_cast<R&>(r), v); }});
    }
    // A plain data member (bool, integer, double, text) read and assigned as it is.
    template <class R, class T>
    void member(std::string name, FieldType type, const Value& fallback, T R::*m) {
        add<R>(
            std::move(name), std::move(type), fallback, [m](const R& r) { return Value(r.*m); },
            [m](R& r, const auto& v) { r.*m = v.template get<T>(); });
    }

    const std::vector<Field>& fields() const { return fields_; }

private:
    void add_field(Field f);
    static std::shared_ptr<const Value> make_value(const Value& v);
    std::vector<Field> fields_;
};

class Record {
public:
    virtual ~Record() = default;
    // Type name written into the file; a file naming another type is a failed load.
    virtual std::string record_type() const = 0;
    virtual void declare_fields(RecordFields& fields) const = 0;

    // Fields read from a file that this record does not declare, in file order; written back
    // after the declared ones. Null when there are none.
    const Value* kept_fields() const { return kept_fields_.get(); }
    void set_kept_fields(const Value& fields);
    void clear_kept_fields() { kept_fields_.reset(); }

private:
    std::shared_ptr<const Value> kept_fields_;
};

// Deeper files do not parse: reading, copying and dumping them would recurse that deep.
constexpr int MAX_RECORD_DEPTH = 64;

struct RecordError {
    std::string source;  // the file (or document) read
    std::string reason;  // why it did not load at all
    // A load that succeeded may still have found these (each names the field):
    std::vector<std::string> problems;  // wrong values, replaced by defaults or dropped
    std::vector<std::string> missing;   // fields absent from the file, which took their defaults
    std::vector<std::string> unknown;   // fields it does not declare, kept as they are
    std::string message() const { return source + ": " + reason; }
    bool damaged() const { return !problems.empty(); }
};

// A whole decimal 32-bit integer ("12", "-3"); none for anything else (a sign alone, spaces,
// a number out of range).
std::optional<int> parse_int(std::string_view text);
// Deepest nesting of brackets in a JSON text, strings skipped; stops counting past `limit`.
int nesting_depth(std::string_view text, int limit);

// The record's fields as decoded values, in declared order.
Value record_to_value(const Record& record);
// Assigns every declared field (through its setter, in declared order) from `value`, decoded
// or as read from a file: what reads correctly, else the field's default (see the problems).
// False, with the record untouched, only when `value` holds no fields at all.
bool record_from_value(Record& record, const Value& value, const std::string& source, RecordError* error);

// The file text of a record.
std::string record_to_text(const Record& record);
bool record_from_text(Record& record, std::string_view text, const std::string& source, RecordError* error);

struct RecordWriteOptions {
    bool compress = false;
    // Non-empty: write path + suffix first, then rename it over path. Empty: write in place.
    std::string temp_suffix;
};

// File bytes of a record: its text, or the compressed text.
std::vector<std::uint8_t> record_to_bytes(const Record& record, bool compress);
bool record_from_bytes(Record& record, const std::vector<std::uint8_t>& bytes, const std::string& source,
                       RecordError* error);

bool write_record_file(const Record& record, const std::string& path, const RecordWriteOptions& options = {},
                       std::string* error = nullptr);
// Reads a regular file of at most `max_size` bytes (files.h) into the record.
bool read_record_file(Record& record, const std::string& path, RecordError* error,
                      std::size_t max_size = std::size_t(256) << 20);

// zlib with a small header; decompress fails on anything it did not make.
std::vector<std::uint8_t> compress_bytes(std::string_view data);
bool is_compressed(const std::vector<std::uint8_t>& bytes);
bool decompress_bytes(const std::vector<std::uint8_t>& bytes, std::string* out, std::string* error);

std::string base64_encode(const std::vector<std::uint8_t>& bytes);
bool base64_decode(std::string_view text, std::vector<std::uint8_t>* out);

}  // namespace eng

#include "engine/io/record.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/files.h"

namespace eng {

struct FieldType::Node {
    enum Kind { BOOL, INT, REAL, TEXT, IMAGE, REF, LIST, DICT, ENTRY, NULLABLE, RECORD };
    struct SchemaField {
        std::string name;
        FieldType type;
        std::shared_ptr<const Value> fallback;
    };

    Kind kind = BOOL;
    std::string name;  // catalogue of a ref, type of a record
    FieldType inner;   // list element, dict value, nullable inner
    bool integer_keys = false;
    bool bounded = false;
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
constexpr std::size_t MAX_UNCOMPRESSED = 256u << 20;

bool is_png(const std::vector<std::uint8_t>& b) {
    return b.size() >= 8 && std::memcmp(b.data(), PNG_SIGNATURE, 8) == 0;
}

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

bool fail(std::string* why, const std::string& where, const std::string& what) {
    *why = where + ": " + what;
    return false;
}

bool mismatch(std::string* why, const std::string& where, const FieldType& t, const Value& v) {
    return fail(why, where, "expected " + t.describe() + ", found " + found(v));
}

bool decode_fields(const std::vector<Node::SchemaField>& schema, const Value& in, Value* out, std::string* why,
                   const std::string& where);

// Checks `in` against `t` and gives its decoded form. `in` may already be decoded.
bool decode(const FieldType& t, const Value& in, Value* out, std::string* why, const std::string& where) {
    const Node& n = *t.node;
    switch (n.kind) {
        case Node::BOOL:
            if (!in.is_boolean()) return mismatch(why, where, t, in);
            *out = in;
            return true;
        case Node::INT:
        case Node::REF: {
            bool fits = (in.is_number_integer() && !in.is_number_unsigned()) ||
                        (in.is_number_unsigned() && in.get<std::uint64_t>() <= std::uint64_t(INT64_MAX));
            if (!fits) return mismatch(why, where, t, in);
            auto v = in.get<std::int64_t>();
            if (n.bounded && (v < n.min || v > n.max))
                return fail(why, where, "expected " + t.describe() + ", found " + std::to_string(v));
            *out = v;
            return true;
        }
        case Node::REAL:
            if (in.is_number()) {
                *out = in.get<double>();
                return true;
            }
            if (in.is_string()) {
                const auto& s = in.get_ref<const std::string&>();
                double inf = std::numeric_limits<double>::infinity();
                if (s == "inf") *out = inf;
                else if (s == "-inf") *out = -inf;
                else if (s == "nan") *out = std::numeric_limits<double>::quiet_NaN();
                else return fail(why, where, "expected a number, found the text \"" + s + "\"");
                return true;
            }
            return mismatch(why, where, t, in);
        case Node::TEXT:
            if (!in.is_string()) return mismatch(why, where, t, in);
            *out = in;
            return true;
        case Node::IMAGE: {
            std::vector<std::uint8_t> bytes;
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
            Value list = Value::array();
            for (std::size_t i = 0; i < in.size(); ++i) {
                Value item;
                if (!decode(n.inner, in[i], &item, why, where + "[" + std::to_string(i) + "]")) return false;
                list.push_back(std::move(item));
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
                if (n.integer_keys) {
                    std::int64_t k = 0;
                    auto r = std::from_chars(key.data(), key.data() + key.size(), k);
                    if (key.empty() || r.ec != std::errc() || r.ptr != key.data() + key.size())
                        return fail(why, at, "expected an integer key");
                }
                Value item;
                if (!decode(n.inner, it.value(), &item, why, at)) return false;
                dict[key] = std::move(item);
            }
            *out = std::move(dict);
            return true;
        }
        case Node::ENTRY: {
            if (!in.is_object()) return mismatch(why, where, t, in);
            Value entry = Value::object();
            for (const auto& [key, type] : n.keys) {
                std::string at = where + "[\"" + key + "\"]";
                auto it = in.find(key);
                if (it == in.end()) return fail(why, at, "missing");
                Value item;
                if (!decode(type, *it, &item, why, at)) return false;
                entry[key] = std::move(item);
            }
            for (const auto& [key, type] : n.optional_keys) {
                auto it = in.find(key);
                if (it == in.end()) continue;
                Value item;
                if (!decode(type, *it, &item, why, where + "[\"" + key + "\"]")) return false;
                entry[key] = std::move(item);
            }
            *out = std::move(entry);
            return true;
        }
        case Node::NULLABLE:
            if (in.is_null()) {
                *out = nullptr;
                return true;
            }
            return decode(n.inner, in, out, why, where);
        case Node::RECORD:
            if (!in.is_object()) return mismatch(why, where, t, in);
            return decode_fields(n.schema, in, out, why, where);
    }
    return fail(why, where, "unknown field type");
}

bool decode_fields(const std::vector<Node::SchemaField>& schema, const Value& in, Value* out, std::string* why,
                   const std::string& where) {
    Value fields = Value::object();
    for (const auto& f : schema) {
        std::string at = where.empty() ? "field \"" + f.name + "\"" : where + "." + f.name;
        auto it = in.find(f.name);
        Value v;
        if (it == in.end()) {
            v = *f.fallback;
        } else if (!decode(f.type, *it, &v, why, at)) {
            return false;
        }
        fields[f.name] = std::move(v);
    }
    *out = std::move(fields);
    return true;
}

// The text-safe form of a decoded value. A value that does not fit its type is written as
// it is; reading it back will say so.
Value encode(const FieldType& t, const Value& v) {
    const Node& n = *t.node;
    switch (n.kind) {
        case Node::REAL:
            if (v.is_number_float()) {
                double d = v.get<double>();
                if (std::isnan(d)) return "nan";
                if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
            }
            return v;
        case Node::IMAGE:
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
            return out;
        }
        default:
            return v;
    }
}

std::vector<Node::SchemaField> schema_of(const RecordFields& fields) {
    std::vector<Node::SchemaField> schema;
    for (const auto& f : fields.fields()) schema.push_back({f.name, f.type, f.fallback});
    return schema;
}

std::string strip_json_prefix(std::string what) {
    // "[json.exception.parse_error.101] parse error at line 1, ..." -> "parse error at line 1, ..."
    if (!what.empty() && what[0] == '[') {
        auto close = what.find("] ");
        if (close != std::string::npos) what = what.substr(close + 2);
    }
    return what;
}

bool write_straight(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error) *error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.flush();
    if (!out) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

// --- field types -----------------------------------------------------------------------------

FieldType FieldType::boolean() { return simple(Node::BOOL); }
FieldType FieldType::integer() { return simple(Node::INT); }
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

FieldType FieldType::ref(const std::string& catalogue) {
    Node n;
    n.kind = Node::REF;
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

FieldType FieldType::record_like(const Record& prototype) {
    RecordFields fields;
    prototype.declare_fields(fields);
    Node n;
    n.kind = Node::RECORD;
    n.name = prototype.record_type();
    n.schema = schema_of(fields);
    return make(std::move(n));
}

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

// --- fields ------------------------------------------------------------------------------------

RecordFields::RecordFields() = default;
RecordFields::~RecordFields() = default;

void RecordFields::add_field(Field f) { fields_.push_back(std::move(f)); }

std::shared_ptr<const Value> RecordFields::make_value(const Value& v) { return std::make_shared<const Value>(v); }

// --- records -----------------------------------------------------------------------------------

Value record_to_value(const Record& record) {
    RecordFields fields;
    record.declare_fields(fields);
    Value out = Value::object();
    for (const auto& f : fields.fields()) out[f.name] = f.get(record);
    return out;
}

bool record_from_value(Record& record, const Value& value, const std::string& source, RecordError* error) {
    auto failed = [&](std::string reason) {
        if (error) *error = RecordError{source, std::move(reason)};
        return false;
    };
    if (!value.is_object()) return failed("expected the fields of a " + record.record_type() + " record, found " + found(value));
    RecordFields fields;
    record.declare_fields(fields);
    Value decoded;
    std::string why;
    if (!decode_fields(schema_of(fields), value, &decoded, &why, "")) return failed(why);
    for (const auto& f : fields.fields()) f.set(record, decoded[f.name]);
    return true;
}

std::string record_to_text(const Record& record) {
    RecordFields fields;
    record.declare_fields(fields);
    Value body = Value::object();
    for (const auto& f : fields.fields()) body[f.name] = encode(f.type, f.get(record));
    Value file = Value::object();
    file["record"] = record.record_type();
    file["fields"] = std::move(body);
    return file.dump(2, ' ', false, Value::error_handler_t::replace) + "\n";
}

bool record_from_text(Record& record, std::string_view text, const std::string& source, RecordError* error) {
    auto failed = [&](std::string reason) {
        if (error) *error = RecordError{source, std::move(reason)};
        return false;
    };
    Value file;
    try {
        file = Value::parse(text.begin(), text.end());
    } catch (const Value::exception& e) {
        return failed("does not parse: " + strip_json_prefix(e.what()));
    }
    if (!file.is_object() || !file.contains("fields"))
        return failed("not a record file (no \"fields\")");
    if (auto it = file.find("record"); it != file.end() && *it != record.record_type())
        return failed("holds a " + (it->is_string() ? it->get<std::string>() : it->dump()) + " record, not " +
                      record.record_type());
    return record_from_value(record, file["fields"], source, error);
}

std::vector<std::uint8_t> record_to_bytes(const Record& record, bool compress) {
    std::string text = record_to_text(record);
    if (compress) return compress_bytes(text);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

bool record_from_bytes(Record& record, const std::vector<std::uint8_t>& bytes, const std::string& source,
                       RecordError* error) {
    if (is_compressed(bytes)) {
        std::string text, why;
        if (!decompress_bytes(bytes, &text, &why)) {
            if (error) *error = RecordError{source, why};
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
    if (options.temp_suffix.empty()) return write_straight(path, bytes, error);
    return write_file_atomic(path, bytes, error, options.temp_suffix);
}

bool read_record_file(Record& record, const std::string& path, RecordError* error) {
    std::string why;
    auto bytes = read_file_bytes(path, &why);
    if (!bytes) {
        if (error) *error = RecordError{path, why};
        return false;
    }
    return record_from_bytes(record, *bytes, path, error);
}

// --- compression -------------------------------------------------------------------------------

std::vector<std::uint8_t> compress_bytes(std::string_view data) {
    uLongf bound = compressBound(uLong(data.size()));
    std::vector<std::uint8_t> out(8 + bound);
    std::memcpy(out.data(), ZIP_MAGIC, 4);
    auto size = std::uint32_t(data.size());
    for (int i = 0; i < 4; ++i) out[4 + size_t(i)] = std::uint8_t(size >> (8 * i));
    uLongf written = bound;
    compress2(out.data() + 8, &written, reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()),
              Z_BEST_COMPRESSION);
    out.resize(8 + written);
    return out;
}

bool is_compressed(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), ZIP_MAGIC, 4) == 0;
}

bool decompress_bytes(const std::vector<std::uint8_t>& bytes, std::string* out, std::string* error) {
    if (!is_compressed(bytes)) {
        *error = "not a compressed record";
        return false;
    }
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= std::uint32_t(bytes[4 + size_t(i)]) << (8 * i);
    if (size > MAX_UNCOMPRESSED) {
        *error = "compressed record claims " + std::to_string(size) + " bytes";
        return false;
    }
    out->assign(size, '\0');
    uLongf got = size;
    int rc = uncompress(reinterpret_cast<Bytef*>(out->data()), &got, bytes.data() + 8, uLong(bytes.size() - 8));
    if (rc != Z_OK || got != size) {
        *error = std::string("compressed data is damaged (") + (rc == Z_OK ? "short" : zError(rc)) + ")";
        out->clear();
        return false;
    }
    return true;
}

// --- base64 ------------------------------------------------------------------------------------

namespace {
const char B64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string base64_encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t v = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out += B64[(v >> s) & 63];
    }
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
        out->push_back(std::uint8_t(v >> 16));
        if (pad < 2) out->push_back(std::uint8_t(v >> 8));
        if (pad < 1) out->push_back(std::uint8_t(v));
    }
    return true;
}

}  // namespace eng

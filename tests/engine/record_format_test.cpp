// The record file format: declared fields, defaults, infinity and none, images, references,
// nested records, compression, failed loads that say which file and why, and wrong values
// that cost only themselves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "engine/io/record.h"
#include "engine/render/image.h"

using namespace eng;

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// Nested record type for the inners list of Sample. Its weight starts at infinity, so a nested
// record left at its defaults already puts an infinite number in the file.
struct Inner : Record {
    std::string label = "inner";
    double weight = INF;
    std::string record_type() const override { return "Inner"; }
    void declare_fields(RecordFields& f) const override {
        f.member("label", FieldType::text(), "inner", &Inner::label);
        f.member("weight", FieldType::real(), INF, &Inner::weight);
    }
};

// One field of every kind.
struct Sample : Record {
    bool flag = true;
    std::int64_t count = 7;
    int state = 0;
    double speed = 1.5;
    double until = INF;
    std::string name = "bun";
    std::vector<std::uint8_t> png;  // empty: none
    std::vector<int> slots = {3, -1, 9};  // -1: empty slot, written as none
    Value owned = Value::object();
    Value tips = Value::array();
    // The unique_ptr elements make a Sample movable but not copyable, so the tests build a new one
    // with filled() wherever they need another. A null pointer stands for a none entry.
    std::vector<std::unique_ptr<Inner>> inners;
    // Raised by the slots setter alone and never reset, so it stays 0 until a load hands slots a
    // value.
    int assigned = 0;  // how many setters ran

    std::string record_type() const override { return "Sample"; }
    void declare_fields(RecordFields& f) const override {
        f.member("flag", FieldType::boolean(), true, &Sample::flag);
        f.member("count", FieldType::integer64(), 7, &Sample::count);
        // Both ends are allowed: 0, 1 and 2 read, while 3 is refused and the default 0 is taken.
        f.member("state", FieldType::integer(0, 2), 0, &Sample::state);
        f.member("speed", FieldType::real(), 1.5, &Sample::speed);
        f.member("until", FieldType::real(), INF, &Sample::until);
        f.member("name", FieldType::text(), "bun", &Sample::name);
        // None and an empty vector are the same thing here: no bytes are written as none, and none
        // reads back as no bytes.
        f.add<Sample>(
            "png", FieldType::nullable(FieldType::image()), nullptr,
            [](const Sample& s) { return s.png.empty() ? Value() : Value::binary(s.png); },
            [](Sample& s, const Value& v) { s.png = v.is_null() ? std::vector<std::uint8_t>{} : std::vector<std::uint8_t>(v.get_binary()); });
        // The declared default is an empty list, while the member itself starts as {3, -1, 9}. A
        // load whose file lacks slots therefore leaves it empty, unlike a new Sample that was
        // never loaded.
        f.add<Sample>(
            "slots", FieldType::list(FieldType::nullable(FieldType::ref("Item"))), Value::array(),
            [](const Sample& s) {
                Value a = Value::array();
                // Every negative id is written as none and none reads back as -1, so only -1
                // survives a round trip among the negative ids.
                for (int id : s.slots) a.push_back(id < 0 ? Value() : Value(id));
                return a;
            },
            [](Sample& s, const Value& v) {
                // The setter must replace, not append: a load may go into a Sample that already
                // holds slots.
                s.slots.clear();
                for (auto& e : v) s.slots.push_back(e.is_null() ? -1 : e.get<int>());
                ++s.assigned;
            });
        // The keys are integers held as text, such as "39". A key that is not a 32-bit integer
        // loses its own pair and leaves the others.
        f.member("owned", FieldType::dict(FieldType::boolean(), true), Value::object(), &Sample::owned);
        // An entry needs both named values. One without an amount is dropped whole, since there is
        // no default to fill it with.
        f.member("tips",
                 FieldType::list(FieldType::entry({{"bun_id", FieldType::integer()}, {"amount", FieldType::real()}})),
                 Value::array(), &Sample::tips);
        f.add<Sample>(
            "inners", FieldType::list(FieldType::nullable(FieldType::record<Inner>())), Value::array(),
            [](const Sample& s) {
                Value a = Value::array();
                for (auto& i : s.inners) a.push_back(i ? record_to_value(*i) : Value());
                return a;
            },
            [](Sample& s, const Value& v) {
                s.inners.clear();
                for (auto& e : v) {
                    if (e.is_null()) {
                        // The null is kept as an element so that the records after it hold their
                        // positions in the list.
                        s.inners.push_back(nullptr);
                        continue;
                    }
                    auto in = std::make_unique<Inner>();
                    // With no error object passed, this call has nowhere to report a problem. The
                    // wrong-value test still expects one named "inners"[0].label, so the outer
                    // load has to supply it.
                    record_from_value(*in, e, "inner", nullptr);
                    s.inners.push_back(std::move(in));
                }
            });
    }
};

// A real encoded picture, as the field refuses bytes that are not a PNG. One pixel is opaque red,
// the other half-transparent blue.
std::vector<std::uint8_t> tiny_png() {
    Image img(2, 1, Color(1, 0, 0, 1));
    img.set_pixel(1, 0, Color(0, 0, 1, 0.5f));
    return img.encode_png();
}

// Every declared field gets a value other than its default, so a field that a load skips shows up
// in expect_same. The members are set directly, without the setters, so assigned is still 0.
Sample filled() {
    Sample s;
    s.flag = false;
    // Outside the 32-bit range, so a count narrowed to 32 bits anywhere on the way would come back
    // different.
    s.count = -12345678901;
    s.state = 2;
    s.speed = 0.25;
    s.until = -INF;
    // The escapes are the three UTF-8 bytes of one character outside ASCII.
    s.name = "Mochi \xe2\x9c\xbf";
    s.png = tiny_png();
    s.slots = {-1, 39, -1, 20};
    s.owned = {{"39", true}, {"20", true}};
    // Two equal entries on purpose: the list must keep duplicates, not merge them.
    s.tips = Value::array({{{"bun_id", 4}, {"amount", 2.5}}, {{"bun_id", 4}, {"amount", 2.5}}});
    s.inners.push_back(std::make_unique<Inner>());
    s.inners.push_back(nullptr);
    auto second = std::make_unique<Inner>();
    second->label = "second";
    second->weight = 3;
    s.inners.push_back(std::move(second));
    return s;
}

// Compares the declared fields and leaves out assigned, which differs between a filled and a
// loaded Sample. A failed ASSERT returns from this helper only; the calling test goes on.
void expect_same(const Sample& a, const Sample& b) {
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.until, b.until);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.png, b.png);
    EXPECT_EQ(a.slots, b.slots);
    EXPECT_EQ(a.owned, b.owned);
    EXPECT_EQ(a.tips, b.tips);
    ASSERT_EQ(a.inners.size(), b.inners.size());
    for (size_t i = 0; i < a.inners.size(); ++i) {
        // Both must be null or both set before the pointers are followed below.
        ASSERT_EQ(bool(a.inners[i]), bool(b.inners[i])) << i;
        if (!a.inners[i]) continue;
        EXPECT_EQ(a.inners[i]->label, b.inners[i]->label);
        EXPECT_EQ(a.inners[i]->weight, b.inners[i]->weight);
    }
}

// A directory of its own for one test, removed with its contents by the destructor, also when a
// failed ASSERT returns from the test early.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/pome_record_XXXXXX";
        path = std::string(mkdtemp(tmpl)) + "/";
    }
    ~TempDir() { std::filesystem::remove_all(path); }
};

}  // namespace

TEST(RecordFormat, EveryKindOfFieldRoundTripsThroughTextAndCompressedBytes) {
    Sample original = filled();
    // The reader is not told which form it gets; it has to find out from the bytes.
    for (bool compress : {false, true}) {
        Sample back;
        RecordError err;
        ASSERT_TRUE(record_from_bytes(back, record_to_bytes(original, compress), "mem", &err)) << err.message();
        expect_same(back, original);
    }
}

TEST(RecordFormat, TextIsReadableJsonWithInfinityNoneIdsAndBase64) {
    auto j = nlohmann::json::parse(record_to_text(filled()));
    EXPECT_EQ(j["record"], "Sample");
    const auto& f = j["fields"];
    // JSON has no number for infinity, so it is written as a text.
    EXPECT_EQ(f["until"], "-inf");
    EXPECT_EQ(f["slots"], nlohmann::json::parse("[null, 39, null, 20]"));
    EXPECT_TRUE(f["png"].is_string());
    // Four base64 characters carry exactly three bytes, here 89 50 4E, so the check does not
    // depend on the rest of the encoded picture.
    EXPECT_EQ(f["png"].get<std::string>().substr(0, 4), "iVBO");  // base64 of the PNG signature
    // This nested record was left at its defaults, so the check also shows that a default value is
    // written out.
    EXPECT_EQ(f["inners"][0]["weight"], "inf");
    EXPECT_TRUE(f["inners"][1].is_null());
    EXPECT_EQ(Sample().record_type(), j["record"]);
}

TEST(RecordFormat, MissingFieldsTakeTheirDefaults) {
    // Starts from filled values, so a missing field that was merely left alone would keep its old
    // value and fail the checks below.
    Sample s = filled();
    RecordError err;
    ASSERT_TRUE(record_from_text(s, R"({"record": "Sample", "fields": {"count": 3, "inners": [{}]}})", "f", &err))
        << err.message();
    EXPECT_EQ(s.count, 3);
    EXPECT_TRUE(s.flag);
    EXPECT_EQ(s.until, INF);
    EXPECT_EQ(s.name, "bun");
    EXPECT_TRUE(s.png.empty());
    EXPECT_TRUE(s.slots.empty());
    ASSERT_EQ(s.inners.size(), 1u);
    EXPECT_EQ(s.inners[0]->label, "inner");
    EXPECT_EQ(s.inners[0]->weight, INF);
}

TEST(RecordFormat, BadFilesFailWithTheFileAndTheReasonAndLeaveTheRecordAlone) {
    std::string good = record_to_text(filled());
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The brackets balance, so the text is well-formed JSON and only its depth is at fault. A
    // reader that recursed once per level could run out of stack on 40000 of them.
    std::string deep = R"({"record": "Sample", "fields": {"tips": )" + std::string(40000, '[') +
                       std::string(40000, ']') + "}}";
    // Each reason is a fragment looked for in the whole message. The case with a list for its
    // fields has no record name either, yet it is refused for the fields, so a missing name alone
    // does not stop a load at that point.
    std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2), "does not parse"},
        {"empty", "", "does not parse"},
        {"not a record", "[1, 2]", "not a record file"},
        {"other record type", R"({"record": "Wallet", "fields": {}})", "holds a Wallet record, not Sample"},
        {"other record type, not a text", R"({"record": [[1]], "fields": {}})", "names no record type (a list)"},
        {"fields not a dictionary", R"({"fields": [1]})", "expected the fields of a Sample record"},
        {"nested far too deep", deep, "nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        Sample s = filled();
        RecordError err;
        EXPECT_FALSE(record_from_text(s, c.text, "SaveData/Sample.res", &err)) << c.what;
        EXPECT_EQ(err.source, "SaveData/Sample.res") << c.what;
        EXPECT_NE(err.message().find(c.reason), std::string::npos) << c.what << ": " << err.message();
        // The truncated case needs this count: its text holds the same values as s, so a load that
        // assigned some of them before failing would still pass expect_same.
        EXPECT_EQ(s.assigned, 0) << c.what;  // nothing was assigned
        expect_same(s, filled());
    }
}

// A file that parses keeps every field that reads; each wrong value takes its default (or its
// entry goes), and the problem names the field and the reason.
TEST(RecordFormat, AWrongValueCostsOnlyItselfAndIsNamed) {
    // The fields text is the inside of a JSON object without its braces; the loop adds them.
    struct Case {
        const char* what;
        std::string fields;  // put over the good file's fields
        const char* reason;
        std::function<void(const Sample&)> check;  // the bad part, after the load
    };
    const Sample d;  // the defaults
    // A bad slot becomes none and keeps its place, as its type is nullable; a bad tip is removed
    // and the rest close up. 4294967297 is 2^32 + 1, which would turn into a believable id 1 if
    // cut to 32 bits, so -1 is expected. The long count is beyond 2^63 - 1. The last case is valid
    // base64, so it gets past the decoding and fails on the picture check.
    std::vector<Case> cases = {
        {"text for an integer", R"("count": "7")", "field \"count\": expected an integer, found a text; it takes its default",
         [&](const Sample& s) { EXPECT_EQ(s.count, d.count); }},
        {"real for an integer", R"("count": 7.5)", "field \"count\": expected an integer",
         [&](const Sample& s) { EXPECT_EQ(s.count, d.count); }},
        {"integer beyond 64 bits", R"("count": 99999999999999999999)", "field \"count\"",
         [&](const Sample& s) { EXPECT_EQ(s.count, d.count); }},
        {"enum out of range", R"("state": 3)", "field \"state\": expected an integer from 0 to 2, found 3",
         [&](const Sample& s) { EXPECT_EQ(s.state, d.state); }},
        {"bad infinity", R"("until": "forever")", "field \"until\": expected a number",
         [&](const Sample& s) { EXPECT_EQ(s.until, d.until); }},
        {"bad slot", R"("slots": [1, "x", 9])", "field \"slots\"[1]: expected the id of a Item record",
         [](const Sample& s) { EXPECT_EQ(s.slots, (std::vector<int>{1, -1, 9})); }},  // emptied in place
        {"slot id beyond 32 bits", R"("slots": [4294967297, 5])", "field \"slots\"[0]",
         [](const Sample& s) { EXPECT_EQ(s.slots, (std::vector<int>{-1, 5})); }},
        {"text key", R"("owned": {"ball": true, "39": true})", "[\"ball\"]: expected a 32-bit integer key",
         [](const Sample& s) { EXPECT_EQ(s.owned, (Value{{"39", true}})); }},
        {"key beyond 32 bits", R"("owned": {"99999999999": true})", "expected a 32-bit integer key",
         [](const Sample& s) { EXPECT_EQ(s.owned, Value::object()); }},
        {"tip without amount", R"("tips": [{"bun_id": 1}, {"bun_id": 2, "amount": 1}])", "[0][\"amount\"]: missing",
         [](const Sample& s) { EXPECT_EQ(s.tips, (Value::array({{{"bun_id", 2}, {"amount", 1.0}}}))); }},
        {"nested wrong type", R"("inners": [{"label": 5, "weight": 2}])", "field \"inners\"[0].label: expected a text",
         [](const Sample& s) {
             ASSERT_EQ(s.inners.size(), 1u);
             EXPECT_EQ(s.inners[0]->label, "inner");
             EXPECT_EQ(s.inners[0]->weight, 2);
         }},
        {"not base64", R"("png": "!!!!")", "not valid base64", [](const Sample& s) { EXPECT_TRUE(s.png.empty()); }},
        {"not a png", R"("png": "aGVsbG8=")", "not a PNG", [](const Sample& s) { EXPECT_TRUE(s.png.empty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto file = nlohmann::ordered_json::parse(record_to_text(filled()));
        auto bad = nlohmann::ordered_json::parse("{" + c.fields + "}");
        // Replaces the field's whole value and merges nothing, so the 39 and 20 of the good owned
        // are gone in the cases that set owned.
        for (auto it = bad.begin(); it != bad.end(); ++it) file["fields"][it.key()] = it.value();
        Sample s;
        RecordError err;
        // The load still succeeds: a wrong value is listed in problems, and false is kept for a
        // file that cannot be used at all.
        ASSERT_TRUE(record_from_text(s, file.dump(), "SaveData/Sample.res", &err)) << err.message();
        ASSERT_FALSE(err.problems.empty());
        EXPECT_NE(err.problems[0].find(c.reason), std::string::npos) << err.problems[0];
        c.check(s);
        // Every other field came through.
        auto got = nlohmann::ordered_json::parse(record_to_text(s))["fields"];
        // Compared in written form, which covers the nested records and the picture without a
        // comparison for each type. Fields the case replaced are skipped, as check has already
        // looked at them.
        auto want = nlohmann::ordered_json::parse(record_to_text(filled()))["fields"];
        for (auto it = want.begin(); it != want.end(); ++it)
            if (!bad.contains(it.key())) {
                EXPECT_EQ(got[it.key()], it.value()) << it.key();
            }
    }
}

// Puts unknown keys at three depths: among the record's fields, in a list entry and in a nested
// record.
TEST(RecordFormat, UnknownFieldsAndEntryKeysAreKeptAndWrittenBack) {
    auto file = nlohmann::ordered_json::parse(record_to_text(filled()));
    file["fields"]["sparkle"] = {{"level", 3}, {"colours", {"pink", "gold"}}};
    file["fields"]["tips"][0]["mood"] = "happy";
    file["fields"]["inners"][0]["shine"] = 0.5;
    Sample s;
    RecordError err;
    ASSERT_TRUE(record_from_text(s, file.dump(), "Sample.res", &err));
    EXPECT_TRUE(err.problems.empty());
    // Only the unknown field of the record itself is listed. The keys added to the tip and to the
    // nested record are kept without being reported.
    EXPECT_EQ(err.unknown, std::vector<std::string>{"field \"sparkle\""});
    auto back = nlohmann::ordered_json::parse(record_to_text(s));
    EXPECT_EQ(back["fields"]["sparkle"], file["fields"]["sparkle"]);
    EXPECT_EQ(back["fields"]["tips"][0]["mood"], "happy");
    EXPECT_EQ(back["fields"]["inners"][0]["shine"], 0.5);
    // ordered_json compares its keys in order, so the unknown ones must also come back in the
    // places they had.
    EXPECT_EQ(back, file);
}

TEST(RecordFormat, AMissingFieldIsNotedByName) {
    auto file = nlohmann::ordered_json::parse(record_to_text(filled()));
    file["fields"].erase("speed");
    file["fields"]["spede"] = 0.25;  // the same field, its name damaged
    Sample s;
    RecordError err;
    ASSERT_TRUE(record_from_text(s, file.dump(), "Sample.res", &err));
    EXPECT_EQ(err.missing, std::vector<std::string>{"field \"speed\""});
    EXPECT_EQ(err.unknown, std::vector<std::string>{"field \"spede\""});
    // The default 1.5, not the 0.25 stored under the damaged name: the loader does not guess that
    // the two belong together.
    EXPECT_EQ(s.speed, Sample().speed);
    EXPECT_EQ(s.name, filled().name);
}

TEST(RecordFormat, FilesWriteInPlaceOrThroughATemporaryAndReadCompressedOrNot) {
    TempDir dir;
    Sample original = filled();
    std::string path = dir.path + "Sample.res";
    // Both rounds use the same path, so the second writes its compressed file over the plain one
    // left by the first.
    for (RecordWriteOptions opts : {RecordWriteOptions{false, ""}, RecordWriteOptions{true, ".tmp.res"}}) {
        std::string err;
        ASSERT_TRUE(write_record_file(original, path, opts, &err)) << err;
        // Means most in the second round, where a temporary is asked for and must be gone once the
        // write returns.
        EXPECT_FALSE(file_exists(path + ".tmp.res"));
        EXPECT_EQ(is_compressed(*read_file_bytes(path)), opts.compress);
        Sample back;
        RecordError rerr;
        ASSERT_TRUE(read_record_file(back, path, &rerr)) << rerr.message();
        expect_same(back, original);
    }
    Sample s;
    RecordError err;
    EXPECT_FALSE(read_record_file(s, dir.path + "Missing.res", &err));
    EXPECT_EQ(err.source, dir.path + "Missing.res");
}

TEST(RecordFormat, DamagedCompressedFilesFail) {
    auto bytes = record_to_bytes(filled(), true);
    auto cut = bytes;
    cut.resize(cut.size() / 2);
    auto flipped = bytes;
    // Flips all eight bits of one byte in the middle, so the byte is sure to differ whatever it
    // held.
    flipped[flipped.size() / 2] ^= 0xff;
    auto huge = bytes;
    huge[7] = 0x7f;  // claims far more than it holds
    for (const auto& b : {cut, flipped, huge}) {
        Sample s;
        RecordError err;
        EXPECT_FALSE(record_from_bytes(s, b, "Album.res", &err));
        EXPECT_EQ(err.source, "Album.res");
        // Only some reason is required, as the three kinds of damage need not be noticed at the
        // same step.
        EXPECT_FALSE(err.reason.empty());
    }
}

TEST(RecordFormat, Base64RoundTripsEveryTailLengthAndRejectsJunk) {
    std::vector<std::uint8_t> bytes;
    // Round n tests n bytes, because the push comes after the check. Lengths 0 to 6 give each
    // remainder by three at least twice, which covers no padding, one and two padding characters.
    for (int n = 0; n < 7; ++n) {
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(base64_decode(base64_encode(bytes), &back)) << n;
        EXPECT_EQ(back, bytes);
        bytes.push_back(std::uint8_t(250 - n * 37));
    }
    EXPECT_EQ(base64_encode({'M', 'a'}), "TWE=");
    std::vector<std::uint8_t> out;
    // In turn: a length that is not a multiple of four, padding before the last character, a
    // character outside the alphabet, and padding at the front.
    for (const char* junk : {"TWE", "TW=E", "T*E=", "=TWE"}) EXPECT_FALSE(base64_decode(junk, &out)) << junk;
}

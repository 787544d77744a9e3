// Entries with optional keys, and writing through a temporary file of the caller's choosing.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/io/files.h"
#include "engine/io/record.h"

using namespace eng;

namespace {

// The default entry holds the required key x and neither optional one, so a field that falls back
// to it is recognisable by x being 0.0 and alone.
struct Spot : Record {
    Value entry = Value::object();
    std::string record_type() const override { return "Spot"; }
    void declare_fields(RecordFields& f) const override {
        f.add<Spot>(
            "entry",
            FieldType::entry({{"x", FieldType::real()}}, {{"until", FieldType::real()}, {"on", FieldType::boolean()}}),
            Value{{"x", 0.0}}, [](const Spot& s) { return s.entry; }, [](Spot& s, const Value& v) { s.entry = v; });
    }
};

TEST(OptionalEntryKeys, MayBeMissingAreCheckedWhenPresentAndKeepInfinity) {
    struct Case {
        const char* fields;
        bool kept;  // else the wrong entry takes the field's default
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {R"({"entry": {"x": 1}})", true, {"x"}},
        {R"({"entry": {"x": 1, "until": "inf", "on": true}})", true, {"x", "until", "on"}},
        {R"({"entry": {"x": 1, "stray": 3}})", true, {"x", "stray"}},  // a newer version's key stays
        {R"({"entry": {"x": 1, "on": 2}})", false, {"x"}},
        {R"({"entry": {"until": 4}})", false, {"x"}},  // a required key is missing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        Spot s;
        RecordError err;
        std::string text = std::string(R"({"record": "Spot", "fields": )") + c.fields + "}";
        // Loading succeeds in every case here: a wrong entry is reported through err.problems and
        // does not fail the record as a whole.
        ASSERT_TRUE(record_from_text(s, text, "spot", &err)) << err.message();
        EXPECT_EQ(err.problems.empty(), c.kept);
        if (!c.kept) {
            // The entry falls back as a whole, not key by key: {"x": 1, "on": 2} loses its valid x
            // of 1 and comes out as x 0.0.
            EXPECT_EQ(s.entry, (Value{{"x", 0.0}}));
            EXPECT_NE(err.problems.at(0).find("field \"entry\""), std::string::npos) << err.problems[0];
        }
        // The comparison depends on order: keys must come out as x, until, on, as in the text, not
        // sorted by name.
        std::vector<std::string> keys;
        for (auto it = s.entry.begin(); it != s.entry.end(); ++it) keys.push_back(it.key());
        EXPECT_EQ(keys, c.keys);
    }
    Spot s;
    // JSON has no number for infinity, so it has to travel as the string "inf" and become a double
    // again on loading.
    s.entry = Value{{"x", 2.0}, {"until", std::numeric_limits<double>::infinity()}};
    std::string text = record_to_text(s);
    EXPECT_NE(text.find("\"until\": \"inf\""), std::string::npos) << text;
    Spot back;
    RecordError err;
    ASSERT_TRUE(record_from_text(back, text, "spot", &err)) << err.message();
    EXPECT_TRUE(std::isinf(back.entry["until"].get<double>()));
}

TEST(WriteFileVia, RenamesItsTemporaryAndKeepsTheOldFileWhenItCannotWrite) {
    namespace fs = std::filesystem;
    // The process id keeps simultaneous runs apart; the closing slash matters because file names
    // are appended directly.
    std::string dir = (fs::temp_directory_path() / ("pome_via_" + std::to_string(::getpid()))).string() + "/";
    // A failed ASSERT returns before the cleanup at the end, so leftovers may exist here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::uint8_t> first{'a', 'b'}, second{'c'};
    ASSERT_TRUE(write_file_via(dir + "album.res", dir + "tmp_album.res", first));
    EXPECT_FALSE(fs::exists(dir + "tmp_album.res"));
    // A directory that is not empty holds the temporary's name, so it can be neither opened for
    // writing nor simply removed as a file.
    fs::create_directories(dir + "tmp_album.res/blocked");  // the temporary cannot be made
    std::string err;
    EXPECT_FALSE(write_file_via(dir + "album.res", dir + "tmp_album.res", second, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_EQ(*read_file_bytes(dir + "album.res"), first);
    fs::remove_all(dir);
}

}  // namespace

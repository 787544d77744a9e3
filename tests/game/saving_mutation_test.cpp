// Every record reader against damaged input: each shipped default and each file of a real
// saved folder, mutated many thousands of times (bytes flipped, cut short, values swapped for
// other types, huge numbers, deep nesting), reads without a crash, an exception escaping or a
// hang. Run under the sanitizers in CI; the rounds are sized to stay well within a minute there.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/render/image.h"
#include "game/catalog/bun_save.h"
#include "game/catalog/item_save.h"
#include "game/state/inventory_journal.h"
#include "game/state/save_files.h"
#include "game/state/settings.h"
#include "saving_fixture.h"
#include "saving_rounds.h"

namespace {

namespace fs = std::filesystem;
using saving_test::StagesFixture;
using Json = nlohmann::ordered_json;

// Each file's reader: a fresh record of its kind.
std::function<std::unique_ptr<eng::Record>()> reader_for(const std::string& relative) {
    // Tests for an ending, so a name matches with or without folders before it. The length check
    // must come first: the sizes are unsigned, and a name shorter than the tail would wrap the
    // subtraction round to a huge offset.
    auto is = [&](const std::string& tail) {
        return relative.size() >= tail.size() && relative.compare(relative.size() - tail.size(), tail.size(), tail) == 0;
    };
    if (is("Island.res")) return [] { return std::make_unique<IslandSave>(); };
    if (is("Wallet.res")) return [] { return std::make_unique<Wallet>(); };
    if (is("ShopStock.res")) return [] { return std::make_unique<ShopStock>(); };
    if (is("Settings.res")) return [] { return std::make_unique<Settings>(); };
    if (is("Achievements.res")) return [] { return std::make_unique<Achievements_Resource>(); };
    if (is("RunGameSave.res")) return [] { return std::make_unique<RunGameSave>(); };
    if (is("News.res")) return [] { return std::make_unique<News>(); };
    if (is("PostTutorial.res")) return [] { return std::make_unique<PostTutorial>(); };
    // Has to come before the folder test below, or "Inventory/Inventory.res" would be read as a
    // slot file. The album line does the same for "PhotoAlbum.res" inside a bun's folder.
    if (is("Inventory.res")) return [] { return std::make_unique<Inventory_Resource>(); };
    if (is("PhotoAlbum.res")) return [] { return std::make_unique<PhotoAlbum_Resource>(); };
    if (relative.find("Inventory/") == 0) return [] { return std::make_unique<ItemSave>(); };  // a slot file
    if (relative.find("Buns/") == 0) return [] { return std::make_unique<BunSave>(); };
    // An empty function marks a name without a reader; one test fails on it, the other leaves the
    // file out.
    return nullptr;
}

// The journal reads into an inventory it is given: here, its own.
struct InventoryHolder {
    Inventory_Resource held;
};
// The order of the bases matters: they are built left to right, so held exists before the
// journal's constructor receives it, and it is destroyed after the journal.
struct JournalReader : InventoryHolder, InventoryJournal {
    JournalReader() : InventoryJournal(held) {}
};

// Makes one damaged copy of a text per call. Each choice draws from the same generator, so a given
// mutation is repeated only by replaying the calls before it from the same seed.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : rng_(seed) {}

    // The text can come back unchanged with what left empty, as when a JSON mutation is given
    // bytes that do not parse. The caller still reads such a text and counts it.
    std::string mutate(const std::string& text, std::string* what) {
        switch (pick(6)) {
            case 0: {
                std::string s = text;
                int n = 1 + pick(4);
                // Each step flips one of the eight bits of one byte; hitting the same bit twice
                // restores it. An empty text is left alone, as it has no byte to change.
                for (int i = 0; i < n && !s.empty(); ++i) s[pick(int(s.size()))] ^= char(1 << pick(8));
                *what = "flipped bits";
                return s;
            }
            case 1:
                *what = "cut short";
                // The length runs from 0 to the full size, so both an empty file and an uncut one
                // can result.
                return text.substr(0, pick(int(text.size()) + 1));
            case 2: return swap_value(text, what);
            case 3: return huge_number(text, what);
            case 4: return deep(text, what);
            default: {
                std::string s = text;
                if (s.empty()) return s;
                s.insert(s.begin() + pick(int(s.size())), char(pick(256)));
                *what = "a byte put in";
                return s;
            }
        }
    }

private:
    // The distribution includes both ends, hence n - 1. It also requires the lower end not to
    // exceed the upper, so n of 0 or less is answered with 0 directly.
    int pick(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    // A value that is not the kind the reader expects.
    Json other_value() {
        switch (pick(12)) {
            case 0: return nullptr;
            case 1: return true;
            case 2: return -1;
            // One more than a signed 32-bit integer holds.
            case 3: return 2147483648LL;
            case 4: return -9223372036854775807LL - 1;
            // The smallest signed 64-bit value, written as a subtraction because
            // 9223372036854775808 does not fit the literal's type. The next case is the largest
            // unsigned 64-bit value.
            case 5: return 18446744073709551615ULL;
            case 6: return 1e308;
            case 7: return "inf";
            case 8: return "nan";
            case 9: return Json::array({1, "two", nullptr});
            case 10: return Json::object({{"x", 1}});
            default: return "text";
        }
    }
    // Every value of a document, to pick one.
    static void all_values(Json& j, std::vector<Json*>& out) {
        // The root goes in too, so a mutation may replace the whole document. The pointers lead
        // into j itself: overwriting one value destroys its children and leaves their pointers
        // dangling, so a caller may change only one.
        out.push_back(&j);
        if (j.is_object() || j.is_array())
            for (auto& v : j) all_values(v, out);
    }
    std::string swap_value(const std::string& text, std::string* what) {
        // With exceptions turned off, a failed parse gives a discarded value, which is tested
        // before use.
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) return text;
        std::vector<Json*> values;
        all_values(j, values);
        *values[std::size_t(pick(int(values.size())))] = other_value();
        *what = "a value of another type";
        return j.dump();
    }
    std::string huge_number(const std::string& text, std::string* what) {
        std::vector<std::size_t> digits;
        // Notes where each run of digits starts, including runs inside strings and after a decimal
        // point.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] >= '0' && text[i] <= '9' && (i == 0 || text[i - 1] < '0' || text[i - 1] > '9')) digits.push_back(i);
        if (digits.empty()) return text;
        std::string s = text;
        // The chosen text goes in front of the old digits and joins them: 20 with "4294967296"
        // becomes 429496729620. Before the 5 of -5, "-2147483649" gives two minus signs, which is
        // no longer JSON. The pick(6) below must match the number of entries.
        static const char* const HUGE[] = {"99999999999999999999999999999", "1e999", "4294967296", "2147483648",
                                           "-2147483649", "0.0000001e-400"};
        s.insert(digits[std::size_t(pick(int(digits.size())))], HUGE[pick(6)]);
        *what = "a huge number";
        return s;
    }
    std::string deep(const std::string& text, std::string* what) {
        Json j = Json::parse(text, nullptr, false);
        if (j.is_discarded()) return text;
        std::vector<Json*> values;
        all_values(j, values);
        *values[std::size_t(pick(int(values.size())))] = "@DEEP@";
        std::string s = j.dump();
        // About one time in three the depth is 30000, otherwise 20 to 99. A reader that recurses
        // once per level would need 30000 nested calls for the first.
        int levels = pick(3) == 0 ? 30000 : 20 + pick(80);
        std::string nest = pick(2) ? std::string(std::size_t(levels), '[') + std::string(std::size_t(levels), ']')
                                   : [&] {
                                         std::string o;
                                         for (int i = 0; i < levels; ++i) o += "{\"a\":";
                                         o += "1" + std::string(std::size_t(levels), '}');
                                         return o;
                                     }();
        *what = "nested " + std::to_string(levels) + " deep";
        // The nesting is spliced in as text, so no deep Json value is built here. The 8 is the
        // marker's six characters plus the two quotes dump puts round it.
        return s.replace(s.find("\"@DEEP@\""), 8, nest);
    }

    std::mt19937 rng_;
};

struct RecordReaders : StagesFixture {};

// The shipped defaults are whole: a start that takes one logs no missing or wrong field.
TEST_F(RecordReaders, EveryShippedDefaultReadsWhole) {
    g().load_catalogue();
    int read = 0;
    // Lists the top level only, and a name unknown to reader_for fails the test, so adding a
    // default means extending that function and the count below.
    for (auto& e : fs::directory_iterator(find_data_dir() + "defaults")) {
        std::string name = e.path().filename().string();
        auto make = reader_for(name);
        ASSERT_TRUE(make) << name;
        auto record = make();
        eng::RecordError err;
        ASSERT_TRUE(eng::read_record_file(*record, e.path().string(), &err)) << err.message();
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(err.problems.empty()) << name << ": " << err.problems.front();
        EXPECT_TRUE(err.missing.empty()) << name << ": " << err.missing.front();
        EXPECT_TRUE(err.unknown.empty()) << name << ": " << err.unknown.front();
        ++read;
    }
    // Without this count an empty folder would pass, since the loop would check nothing.
    EXPECT_EQ(read, 10);
}

TEST_F(RecordReaders, ReadEveryMutationOfEveryFileWithoutACrashAnExceptionOrAHang) {
    // A real folder: a played game, one photo with a picture, saved whole.
    run_stages();
    g().set_tutorial_mode(false);
    Island island;
    int round = 0;
    // The island filler keeps a reference to round and reads it at each save, so the variable must
    // outlive the save below. Round 7 is odd, which also puts a plant in the inventory.
    saving_test::set_round(g(), island, clock, round, 7);
    auto photo = std::make_shared<Photo_Resource>();
    photo->set_image(std::make_shared<eng::Image>(3, 2, eng::Color(0.2f, 0.6f, 0.9f, 1)));
    // Round 7 fills photo slot 7 % 3 = 1 and clears 8 % 3 = 2, so slot 0 is free for the photo
    // with a picture.
    g().photo_album->photos[0] = photo;
    saving_test::full_save(g());
    InventoryJournal journal(*g().inventory);
    journal.take_quantities();
    saving_test::write_text(g().inventory_journal_path(), eng::record_to_text(journal));

    // An empty make marks the timestamp, which is plain text for parse_timestamp and not a record.
    struct Input {
        std::string name, text;
        std::function<std::unique_ptr<eng::Record>()> make;
    };
    std::vector<Input> inputs;
    auto add_folder = [&](const std::string& root) {
        for (auto& e : fs::recursive_directory_iterator(root)) {
            if (!e.is_regular_file()) continue;
            std::string rel = fs::relative(e.path(), root).string();
            std::string text = saving_test::read_text(e.path().string());
            auto bytes = std::vector<std::uint8_t>(text.begin(), text.end());
            // A compressed file goes in twice: as its raw bytes, to damage the compressed form,
            // and as the decompressed text that replaces text here, so that damage also reaches
            // the fields.
            if (eng::is_compressed(bytes)) {
                std::string why;
                // A failure leaves only this lambda, not the test; the HasFailure check in the
                // loop below then stops after one mutation.
                ASSERT_TRUE(eng::decompress_bytes(bytes, &text, &why)) << rel;
                inputs.push_back({rel + " (compressed)", std::string(bytes.begin(), bytes.end()), reader_for(rel)});
            }
            // Tested before reader_for, which would take a journal under "Inventory/" for a slot
            // file.
            if (rel.find("Inventory.journal") != std::string::npos)
                inputs.push_back({rel, text, [] { return std::make_unique<JournalReader>(); }});
            else if (rel == "save_timestamp")
                inputs.push_back({rel, text, nullptr});
            else if (auto make = reader_for(rel))
                inputs.push_back({rel, text, make});
        }
    };
    add_folder(find_data_dir() + "defaults");
    add_folder(save_dir());
    ASSERT_GT(inputs.size(), 20u);

    // Each file's kind once (every bun's record reads alike).
    std::map<std::string, int> per_kind;
    const int ROUNDS = 600;
    int mutations = 0;
    auto slowest = std::chrono::steady_clock::duration::zero();
    std::string slowest_what;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        const Input& in = inputs[k];
        // The kind is the part before the first slash, or the whole name without one:
        // "Inventory/Inventory.res" counts as "Inventory". Buns and slots get their own kinds in
        // the next lines.
        std::string kind = in.name.substr(0, in.name.find('/') == std::string::npos ? in.name.size() : in.name.find('/'));
        if (in.name.find("Buns/") == 0) kind = in.name.find("PhotoAlbum") != std::string::npos ? "bun album" : "bun";
        if (in.name.find("Inventory/Items") == 0) kind = "slot";
        // The old count is compared, so the first two inputs of a kind run and later ones are
        // skipped. A top-level file with the same name in both folders uses both places.
        if (per_kind[kind + (in.name.find("defaults") == 0 ? " default" : "")]++ >= 2) continue;
        // Seeded from the place in the list, so each input gets its own series and a failure
        // repeats while the list keeps its order.
        Mutator m(std::uint32_t(1000 + k));
        for (int i = 0; i < ROUNDS; ++i) {
            std::string what;
            std::string text = m.mutate(in.text, &what);
            auto start = std::chrono::steady_clock::now();
            try {
                if (!in.make) {
                    SaveFiles::parse_timestamp(text);
                } else {
                    // A new record each time, so nothing read from one mutation carries over to
                    // the next.
                    auto record = in.make();
                    eng::RecordError err;
                    // The result is ignored, because refusing damaged bytes is a valid outcome.
                    // The record is written even after a refused read, so a failed read must leave
                    // it in a state that can be written.
                    eng::record_from_bytes(*record, std::vector<std::uint8_t>(text.begin(), text.end()), in.name, &err);
                    // What was read must write again.
                    (void)eng::record_to_text(*record);
                }
            } catch (const std::exception& e) {
                // Caught here so that the failure names the file and the mutation.
                ADD_FAILURE() << in.name << ", " << what << ": an exception escaped: " << e.what();
            }
            eng::clear_deferred();  // setters' requests (none of them may crash either)
            auto took = std::chrono::steady_clock::now() - start;
            if (took > slowest) {
                slowest = took;
                slowest_what = in.name + ", " + what;
            }
            ++mutations;
            // Stops at the first failure, so one fault is not reported hundreds of times.
            if (HasFailure()) return;
        }
    }
    // At 600 rounds each, 17 inputs give 10200 and pass while 16 give 9600 and fail, so the
    // skipping by kind cannot quietly thin out the test.
    EXPECT_GT(mutations, 10000);
    // No input makes a reader hang: even the slowest read is quick.
    EXPECT_LT(std::chrono::duration<double>(slowest).count(), 2.0) << slowest_what;
}

}  // namespace

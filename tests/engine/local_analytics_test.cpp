// The desktop analytics stand-in keeps events only while submission is on, one JSON line
// each, and never writes the keys it was given.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/local_analytics.h"

namespace {

// A path that cannot be opened gives an empty string, so the check before consent passes whether
// the file is missing or merely empty.
std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(LocalAnalytics, RecordsOnlyWithSubmissionOnAndKeepsKeysOut) {
    std::string path = (std::filesystem::temp_directory_path() / "pome_analytics_test.jsonl").string();
    // A file left by an interrupted run would break the first check, which expects nothing at this
    // path.
    std::remove(path.c_str());
    eng::LocalAnalytics a(path);
    a.configure("0123456789abcdef0123456789abcdef", "secretsecretsecretsecretsecretsecret0000");
    a.add_design_event("Bestie:Mugi");
    EXPECT_EQ(slurp(path), "");  // no consent, nothing kept
    a.set_enabled_event_submission(true);
    a.add_design_event("Bestie:Mugi");
    a.add_resource_event(eng::ResourceFlow::SOURCE, "goldcarrots", 10, "achievement_reward", "goldcarrots");
    a.add_error_event("Critical", "Unable to load: /x/SaveData/Wallet.res");
    // Three events are on file by now. The exact comparison below shows that switching off keeps
    // those lines and stops only what comes after.
    a.set_enabled_event_submission(false);
    a.add_error_event("Critical", "not kept");
    std::string text = slurp(path);
    EXPECT_EQ(text,
              "{\"kind\":\"design\",\"eventId\":\"Bestie:Mugi\"}\n"
              "{\"kind\":\"resource\",\"flowType\":\"Source\",\"currency\":\"goldcarrots\",\"amount\":10,"
              "\"itemType\":\"achievement_reward\",\"itemId\":\"goldcarrots\"}\n"
              "{\"kind\":\"error\",\"severity\":\"Critical\",\"message\":\"Unable to load: /x/SaveData/Wallet.res\"}\n");
    // This looks for the second key only. The first is ruled out by the exact comparison above,
    // which leaves no room for extra text.
    EXPECT_EQ(text.find("secret"), std::string::npos);
    std::remove(path.c_str());
}

}  // namespace

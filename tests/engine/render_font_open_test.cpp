// Faces open on first use: a broken font file is passed over whenever it is found out,
// at start-up or at the first line that wants it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/text.h"

namespace eng::test {
namespace {

class FontOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_set_stdout(false);
        log_capture(true);
        // One folder per test: ctest runs the tests side by side.
        dir = std::filesystem::temp_directory_path() /
              (std::string("pome_font_open_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        log_capture(false);
        log_set_stdout(true);
    }
    void broken(const char* name) { std::ofstream(dir / name) << "not a font"; }
    bool link_system(const char* sub, const char* name) {
        const auto src = std::filesystem::path("/usr/share/fonts/truetype") / sub / name;
        if (!std::filesystem::exists(src)) return false;
        std::filesystem::create_symlink(src, dir / name);
        return true;
    }
    std::filesystem::path dir;
};

TEST_F(FontOpenTest, OnlyBrokenFilesFailTheStart) {
    broken("Comfortaa-Bold.ttf");
    broken("Quicksand-Medium.ttf");
    Fonts fonts;
    std::string err;
    EXPECT_FALSE(fonts.init(nullptr, &err, dir.string()));
    EXPECT_NE(err.find("No usable text font"), std::string::npos) << err;
    EXPECT_NE(err.find("Comfortaa-Bold.ttf"), std::string::npos) << err;
    EXPECT_NE(err.find("Quicksand-Medium.ttf"), std::string::npos) << err;
}

TEST_F(FontOpenTest, BrokenFacesFallThroughToTheNextGoodOne) {
    if (!link_system("dejavu", "DejaVuSans.ttf")) GTEST_SKIP() << "DejaVu not installed";
    broken("Comfortaa-Bold.ttf");    // found out at start-up
    broken("Quicksand-Medium.ttf");  // found out by the first body text
    TextStyle style;
    style.size = 16;
    Vec2 want;
    {
        auto alone = dir / "alone";
        std::filesystem::create_directories(alone);
        std::filesystem::create_symlink(dir / "DejaVuSans.ttf", alone / "DejaVuSans.ttf");
        Fonts dejavu;
        std::string err;
        ASSERT_TRUE(dejavu.init(nullptr, &err, alone.string())) << err;
        want = dejavu.measure("carrots", style);
        ASSERT_GT(want.x, 0);
    }
    Fonts fonts;
    std::string err;
    ASSERT_TRUE(fonts.init(nullptr, &err, dir.string())) << err;
    EXPECT_EQ(fonts.measure("carrots", style), want);
    style.role = FontRole::DISPLAY;
    EXPECT_EQ(fonts.measure("carrots", style), want);
    EXPECT_NE(log_captured().find("Quicksand-Medium.ttf"), std::string::npos);
}

}  // namespace
}  // namespace eng::test

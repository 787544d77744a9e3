// The pose table and the drawn poses: every pose id a seat can ask for is in the table and
// names a drawn pose, the table's mistakes are reported by entry, unknown ids sit in the
// stand-in pose, and every drawn pose makes frames with a loop and a head on them.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "catalog_fixture.h"
#include "game/buns/bun_pose_art.h"
#include "game/buns/bun_poses.h"
#include "game/catalog/item_resource.h"
#include "game/state/game_constants.h"

namespace {

class PoseTable : public catalog_test::CatalogFixture {};

// The shipped table is looked at twice: the copy the fixture already holds answers the id lookups,
// and a second load is made just to collect its problem list.
TEST_F(PoseTable, EverySeatsPoseIdIsInTheTable) {
    ASSERT_TRUE(globals->bun_poses);
    const BunPoses& poses = *globals->bun_poses;
    std::vector<std::string> problems;
    BunPoses::load(find_data_dir() + "buns/poses.json", &problems);
    // The streamed message is evaluated only when the check fails, so front() is not reached on an
    // empty list. The same holds for missing.front() at the end of this test.
    EXPECT_TRUE(problems.empty()) << problems.front();
    std::vector<std::string> missing;
    // Gathers absent ids instead of failing on the first, so one run gives the full count and an
    // example.
    auto need = [&](const std::string& id) {
        if (!poses.find(id)) missing.push_back(id);
    };
    for (auto& [sheet, grid] : constants::bun_spritesheet_sizes()) need(sheet);
    for (auto& [sheet, variants] : constants::bun_anim_variants())
        for (auto& v : variants) need(v);
    for (auto& g : constants::bun_generic_anims()) need(g);
    // Every object a bun sits at, pose index by pose index.
    std::vector<Globals::ItemPtr> seated = globals->ItemResourceList;
    seated.insert(seated.end(), globals->StructureResourceList.begin(), globals->StructureResourceList.end());
    seated.insert(seated.end(), globals->KeepsakeResourceList.begin(), globals->KeepsakeResourceList.end());
    seated.push_back(globals->OceanResource);
    for (auto& r : seated) {
        // A null entry, OceanResource included, is passed over before its fields are read. Hats
        // are left out because no bun sits at them.
        if (!r || r->type == Item_Resource::HEADWEAR) continue;
        // The table key is the object id, an underscore and the pose index from 0: an object with
        // id 5 and num_poses 2 needs "5_0" and "5_1".
        for (int i = 0; i < r->num_poses; ++i) need(std::to_string(r->id) + "_" + std::to_string(i));
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing, the first " << missing.front();
}

TEST_F(PoseTable, MistakesAreReportedByEntryAndTheRestLoads) {
    const std::string path = dir.path() + "poses.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before load opens it. Entry "b" carries two mistakes on purpose, to show that the first
    // does not hide the second.
    std::ofstream(path) << R"({"bun_size": -3, "poses": {
        "sit": {"pose": "sit"},
        "a": {"pose": "moonwalk"},
        "b": {"pose": "loaf", "facing": "up", "colour": 1},
        "c": {"pose": "peek", "front_cut": 0.4},
        "d": {"pose": "flop", "offset": [0, -0.1], "facing": "left", "scale": 0.8}
    }})";
    std::vector<std::string> problems;
    BunPoses t = BunPoses::load(path, &problems);
    auto has = [&](const std::string& line) {
        // Compares whole lines, path prefix included, so a change in the wording of a message
        // fails here.
        return std::find(problems.begin(), problems.end(), path + ": " + line) != problems.end();
    };
    EXPECT_TRUE(has("\"bun_size\" must be a positive number"));
    EXPECT_TRUE(has("pose \"a\": unknown drawn pose \"moonwalk\""));
    EXPECT_TRUE(has("pose \"b\": \"facing\" must be \"left\" or \"right\""));
    EXPECT_TRUE(has("pose \"b\": unknown key \"colour\""));
    EXPECT_TRUE(has("pose \"c\": \"front_cut\" needs \"replaces_sprite\""));
    EXPECT_FALSE(t.find("a"));
    ASSERT_TRUE(t.find("d"));
    EXPECT_TRUE(t.find("d")->face_left);
    EXPECT_FLOAT_EQ(t.find("d")->scale, 0.8f);
    EXPECT_FLOAT_EQ(t.find("d")->offset.y, -0.1f);
    EXPECT_EQ(t.find_or_fallback("no_such_pose").pose, DrawnPose::SIT);

    std::vector<std::string> none;
    // A file that does not exist gives an empty table and exactly one problem. The fallback must
    // still answer then, so it cannot depend on an entry read from the file.
    BunPoses missing = BunPoses::load(dir.path() + "nope.json", &none);
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(none.size(), 1u);
    EXPECT_EQ(missing.find_or_fallback("loaf").id, BunPoses::FALLBACK_POSE);
}

TEST(DrawnPoses, EveryPoseMakesFramesWithALoopAndAHead) {
    BunArt art;
    art.fur = eng::Color::rgb8(200, 150, 90);
    for (auto& [name, pose] : BunPoseArt::names()) {
        for (bool lop : {false, true}) {
            PoseFrames f = BunPoseArt::render(art, lop, pose, 48);
            // This has to stop the test, since the checks below would pass or mislead on an empty
            // list.
            ASSERT_FALSE(f.frames.empty()) << name;
            EXPECT_EQ(f.side_view, BunPoseArt::is_side_view(pose)) << name;
            EXPECT_GT(f.loop_seconds(), 0.1) << name;
            int opaque = 0;
            for (auto& fr : f.frames) {
                ASSERT_EQ(fr.image.width(), 48) << name;
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 48; ++x) opaque += fr.image.get_pixel(x, y).a > 0.9f;
                // The head lies inside the frame.
                eng::Vec2 h = fr.head.origin;
                EXPECT_TRUE(h.x > 0 && h.x < 48 && h.y > 0 && h.y < 48) << name;
            }
            // The bound is a total over the frames: 48 * 48 / 12 is 192 opaque pixels per frame on
            // average, so three frames need more than 576.
            EXPECT_GT(opaque, int(f.frames.size()) * 48 * 48 / 12) << name << ": a bun is drawn";
            // A timeline entry refers to its image by index, so each index must fall within
            // frames.
            for (auto& [frame, seconds] : f.timeline) {
                EXPECT_GE(frame, 0) << name;
                EXPECT_LT(frame, int(f.frames.size())) << name;
            }
        }
    }
}

TEST(DrawnPoses, TheLoopShowsItsFramesInTurn) {
    PoseFrames f;
    // Each pair is a frame index and its duration, so frame 0 covers 0 to 1.0, frame 2 covers 1.0
    // to 1.5 and frame 1 covers 1.5 to 2.0. A boundary belongs to the later frame. No images are
    // needed, as the timeline alone gives the answer.
    f.timeline = {{0, 1.0}, {2, 0.5}, {1, 0.5}};
    EXPECT_DOUBLE_EQ(f.loop_seconds(), 2.0);
    EXPECT_EQ(f.frame_at(0.0), 0);
    EXPECT_EQ(f.frame_at(0.99), 0);
    EXPECT_EQ(f.frame_at(1.0), 2);
    EXPECT_EQ(f.frame_at(1.7), 1);
    EXPECT_EQ(f.frame_at(2.2), 0) << "it loops";
    // Negative time wraps backwards: -0.2 becomes 1.8 in the 2.0 second loop, which lies in frame
    // 1.
    EXPECT_EQ(f.frame_at(-0.2), 1);
    // With an empty timeline the loop has no length to wrap by, and frame 0 is the answer.
    PoseFrames none;
    EXPECT_EQ(none.frame_at(3), 0);
}

}  // namespace

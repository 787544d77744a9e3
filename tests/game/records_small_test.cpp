// The small records: post-tutorial hints and the run game's best.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/io/files.h"
#include "game/state/post_tutorial.h"
#include "game/state/run_game_save.h"
#include "records_fixture.h"

using SmallRecords = RecordsFixture;

TEST_F(SmallRecords, FourHintsGiveThreeSavesAndThenTheFileIsDeleted) {
    g().set_post_tutorial(std::make_shared<PostTutorial>());
    auto hints = g().post_tutorial();
    // Four hints at the start: the loop finishes three, each leaving a file behind, and the fourth
    // takes the last one away.
    EXPECT_EQ(hints->popups.size(), 4u);
    const std::string path = g().post_tutorial_path();
    for (const char* key : {"pet", "bun_photo", "dragging_item"}) {
        hints->finish_popup(key);
        EXPECT_FALSE(hints->has_popup(key));
        // Saves are written in the background, so the file is looked for only after the pending
        // ones are done.
        g().finish_pending_saves();  // written by the saver
        EXPECT_TRUE(eng::file_exists(path)) << key;
    }
    EXPECT_EQ(g().save_requests, (std::vector<std::string>(3, "post_tutorial")));
    hints->finish_popup("transparent_struct");
    // Finishing the last hint drops the whole record from Globals, which is what makes the file
    // go.
    EXPECT_EQ(g().post_tutorial(), nullptr);
    g().finish_pending_saves();
    EXPECT_FALSE(eng::file_exists(path));
    // The deletion is not counted as a save request, so the number stays at three.
    EXPECT_EQ(g().save_requests.size(), 3u);
    g().set_post_tutorial(nullptr);  // no file: no trouble
    EXPECT_EQ(g().post_tutorial(), nullptr);
}

TEST_F(SmallRecords, FinishingAHintTwiceSavesOnce) {
    g().set_post_tutorial(std::make_shared<PostTutorial>());
    g().post_tutorial()->finish_popup("pet");
    g().post_tutorial()->finish_popup("pet");
    // The second call finds the hint already gone and asks for nothing, leaving three of the four
    // hints.
    EXPECT_EQ(g().save_requests.size(), 1u);
    EXPECT_EQ(g().post_tutorial()->popups.size(), 3u);
}

TEST_F(SmallRecords, OnlyABetterRunReplacesTheBest) {
    RunGameSave best;
    EXPECT_TRUE(best.record_run(1200, 4));
    // An equal score is not a better one: 1200 again is refused and bun 4 keeps the record.
    EXPECT_FALSE(best.record_run(1200, 5));
    EXPECT_FALSE(best.record_run(900, 6));
    EXPECT_EQ(best.high_score, 1200);
    EXPECT_EQ(best.bun_id, 4);
    EXPECT_TRUE(best.record_run(3000, 2));
    EXPECT_EQ(best.bun_id, 2);
}

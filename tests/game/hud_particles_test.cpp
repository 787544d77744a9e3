// Reward particles: carrots pay one each as they land and are never lost (nor paid twice) when
// the game saves or quits while they fly, or when they are freed first; targets; pictures;
// one random source for every particle.
#include <cmath>
#include <string>
#include <vector>

#include "engine/io/files.h"
#include "game/ui/world/carrot_win.h"
#include "game/ui/world/heart_win.h"
#include "game/ui/world/honing_particle.h"
#include "hud_fixture.h"
#include "saving_fixture.h"
#include "support/game_harness.h"

using namespace ui_test;
using eng::Vec2;

namespace {

class ParticlesTest : public HudFixture {
protected:
    int carrots() const { return globals->wallet->carrots(); }
    std::vector<HoningParticle*> particles() const {
        std::vector<HoningParticle*> out;
        for (eng::Node* n : ui->honing_particles()->children())
            if (auto* p = dynamic_cast<HoningParticle*>(n); p && !p->is_queued_for_deletion()) out.push_back(p);
        return out;
    }
};

TEST_F(ParticlesTest, ThirtyCarrotsPayExactlyThirtyOneByOne) {
    int start = carrots();
    ui->animate_flying_carrots({640, 300}, 30);
    EXPECT_EQ(particles().size(), 30u);
    EXPECT_EQ(ui->owed_carrots(false), 30);
    std::vector<int> seen;
    for (int f = 0; f < 60 * 4; ++f) {
        frame();
        if (seen.empty() || seen.back() != carrots()) seen.push_back(carrots());
    }
    EXPECT_EQ(carrots(), start + 30);
    EXPECT_EQ(ui->owed_carrots(false), 0);
    // The wallet grew in small steps as they landed, never all at once.
    EXPECT_GE(seen.size(), 10u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i] - seen[i - 1], 3);
    // Every one has landed by 3.5 s after it was made, and freed itself.
    EXPECT_TRUE(particles().empty());
}

TEST_F(ParticlesTest, SettlingBeforeASavePaysWhatIsInFlightAndLandingsThenPayNothing) {
    int start = carrots();
    ui->animate_flying_carrots({640, 300}, 30);
    ui->animate_flying_carrots({640, 300}, 4, false, true);
    seconds(1.0);
    int landed = carrots() - start;
    EXPECT_LT(landed, 30);
    ui->settle_flying_rewards();
    EXPECT_EQ(carrots(), start + 30);
    EXPECT_EQ(globals->wallet->gold_carrots(), 4);
    seconds(4.0);
    EXPECT_EQ(carrots(), start + 30);
    EXPECT_EQ(globals->wallet->gold_carrots(), 4);
    // Carrots a payout promised before flying them count as owed from the promise on.
    ui->promise_flying_carrots(5);
    ui->settle_flying_rewards();
    EXPECT_EQ(carrots(), start + 35);
    ui->animate_flying_carrots({640, 300}, 5, false, false, true);
    seconds(4.0);
    EXPECT_EQ(carrots(), start + 35);
}

TEST_F(ParticlesTest, ACarrotFreedBeforeItLandsPaysItsCarrot) {
    int start = carrots();
    ui->animate_flying_carrots({640, 300}, 6);
    seconds(0.05);
    for (HoningParticle* p : particles()) eng::Node::free_now(p);
    EXPECT_EQ(carrots(), start + 6);
    EXPECT_EQ(ui->owed_carrots(false), 0);
    // Flown above the menus, the same.
    ui->animate_flying_carrots({640, 300}, 3, true);
    seconds(4.0);
    EXPECT_EQ(carrots(), start + 9);
}

TEST_F(ParticlesTest, AParticleWithATargetOfNoSizeLandsAnywayAndFlightsDifferFromOneSource) {
    auto* p = new HoningParticle();
    p->target = {1200, 50};
    p->target_rect_size = {0, 0};
    p->set_position({100, 600});
    int hits = 0;
    p->target_hit.connect([&]() { ++hits; });
    ui->honing_particles()->add_child(p);
    eng::Handle<HoningParticle> h(p);
    seconds(4.0);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(h);
    // Two particles from one point take different paths; the same seed replays them exactly.
    auto paths = [&](std::uint64_t seed) {
        globals->rng().set_seed(seed);
        std::vector<HoningParticle*> made;
        for (int i = 0; i < 2; ++i) {
            auto* q = new HoningParticle();
            q->target = {1200, 650};
            q->target_rect_size = {10, 10};
            q->set_position({200, 200});
            ui->honing_particles()->add_child(q);
            made.push_back(q);
        }
        seconds(0.8);
        std::vector<Vec2> at;
        for (auto* q : made) at.push_back(q->position());
        seconds(4.0);
        return at;
    };
    std::vector<Vec2> first = paths(77), again = paths(77);
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(first, again);
}

TEST_F(ParticlesTest, PicturesAndTargets) {
    HoningParticle big, small;
    big.set_texture(nullptr);
    big.set_picture([](eng::Painter&, const eng::Rect2&) {}, {80, 120});
    small.set_picture([](eng::Painter&, const eng::Rect2&) {}, {30, 40});
    EXPECT_EQ(big.picture_size(), (Vec2{60, 60}));
    EXPECT_EQ(small.picture_size(), (Vec2{30, 40}));
    // Carrots aim at the carrot icon, gold ones at the gold icon.
    CarrotWin c, g;
    g.set_gold_carrot();
    eng::Rect2 ci = ui->carrot_counter()->carrot_icon_rect(), gi = ui->carrot_counter()->gold_carrot_icon_rect();
    EXPECT_EQ(c.target, ci.center());
    EXPECT_EQ(c.target_rect_size, ci.size);
    EXPECT_EQ(g.target, gi.center());
    EXPECT_TRUE(g.gold);
    c.paid = g.paid = true;
    // Hearts go to the bun book when the bar is open, else to the menu button; a later fold
    // does not move them.
    HeartWin folded;
    EXPECT_EQ(folded.target, centre(bar()->menu_button()));
    tap(bar()->menu_button());
    seconds(0.3);
    HeartWin open;
    EXPECT_EQ(open.target, centre(button("bunbook")));
    tap(bar()->menu_button());
    seconds(0.3);
    EXPECT_NE(open.target, folded.target);
}

// The whole game quits while the carrots fly: the saved wallet holds all of them.
TEST(ParticlesQuit, QuittingWhileCarrotsFlySavesThemAll) {
    test_support::TempDir dir;
    saving_test::plant_settings(dir.path());  // a later start: no first-start pages
    test_support::GameHarness game(dir.path());
    ASSERT_TRUE(game.run_start());
    int start = game.g().wallet->carrots();
    game.world().ui->animate_flying_carrots({640, 360}, 30);
    game.frames(50);
    int landed = game.g().wallet->carrots() - start;
    EXPECT_LT(landed, 30);
    eng::Task q = game.g().quit_game();
    ASSERT_TRUE(game.run_until([&]() { return game.tree().quit_requested(); }));
    EXPECT_EQ(game.g().wallet->carrots(), start + 30);
    auto text = eng::read_file(game.g().wallet_save_path());
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"carrots\": " + std::to_string(start + 30)), std::string::npos) << *text;
    // What still lands afterwards pays nothing more.
    game.frames(60 * 4);
    EXPECT_EQ(game.g().wallet->carrots(), start + 30);
}

}  // namespace

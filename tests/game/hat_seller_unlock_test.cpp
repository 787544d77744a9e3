// The hat seller's arrival: the camera glides to it at the closest zoom, its introduction and
// the hat notice follow one another, the zoom comes back only when every screen has closed,
// and with no free spot the island says so after both notices. The twentieth friend brings it.
#include <gtest/gtest.h>

#include "game/buns/friendship.h"
#include "game/buns/npcs/npc_mako.h"
#include "game/catalog/bun_resource.h"
#include "game/state/loading_screen.h"
#include "game/ui/dialogue_notification.h"
#include "island_fixture.h"
#include "island_notices.h"

using island_test::IslandGame;

namespace {

// Unlocks the hat seller on a running island and checks where the camera goes, which screens
// follow and when the zoom returns. UnlockGame reads the UI's captive stack, whose last entry is
// the screen on top. Its watch steps the game, names the top screen through shown, samples the
// zoom and dismisses the screen through close_top, which yields the sequence the tests compare.
// Tests that check the zoom's return read it before the unlock, since the glide changes it.
struct UnlockGame : IslandGame {
    UI* ui() { return game->world().ui; }
    // Null when the stack is empty. The pointer is borrowed from the stack's entry, so ask again
    // after a screen has closed.
    eng::Node* top() {
        const auto& stack = ui()->captive_UI();
        return stack.empty() ? nullptr : stack.back().node.get();
    }
    // What the top of the stack is: "" when it is empty, else the title it shows.
    std::string shown() {
        eng::Node* n = top();
        if (!n) return "";
        // A long notification without a title, or a screen of another kind, reads "?", so an
        // unexpected screen still appears in the order and fails the comparison.
        if (auto* d = dynamic_cast<DialogueNotification*>(n)) return d->title_text;
        if (auto* l = dynamic_cast<LongNotification*>(n)) return l->title_text.value_or("?");
        return "?";
    }
    void close_top() {
        // On an empty stack, or for a screen that is not a BouncyMenu, the cast gives null and
        // only the wait happens. The half second lets the closing animation end before the next
        // look.
        if (auto* m = dynamic_cast<BouncyMenu*>(top())) m->request_disable();
        seconds(0.5);
    }
    // The titles in the order they reach the top of the stack, closing each after a while;
    // `zoom_while_shown` gets the camera's zoom each time one is on top.
    std::vector<std::string> watch(std::vector<float>* zoom_while_shown = nullptr, int max_screens = 5) {
        std::vector<std::string> order;
        // Two limits end the loop: 600 polled frames when nothing more comes, and max_screens. A
        // screen that will not close is listed again on each pass, so it shows up as repeats
        // instead of hanging the test.
        for (int i = 0; i < 600 && int(order.size()) < max_screens; ++i) {
            game->frame();
            std::string t = shown();
            if (t.empty()) continue;
            seconds(0.5);  // let it bounce in
            order.push_back(t);
            if (zoom_while_shown) zoom_while_shown->push_back(camera().zoom());
            close_top();
        }
        return order;
    }
    void fill_the_island() {
        // Covers 101 rows by 81 columns, 8181 tiles, so the search for a spot finds none.
        for (int y = -70; y <= 30; ++y)
            for (int x = -40; x <= 40; ++x) island().tiles->occupy_tile(&blocker, {x, y});
    }
    // Stands as the occupant of the filled tiles and is not added to the tree.
    eng::Node blocker{"Blocker"};
};

}  // namespace

TEST(HatSellerUnlock, GlidesInIntroducesItselfAndTheHatsThenTheZoomComesBack) {
    UnlockGame t;
    Camera2d& cam = t.camera();
    const float zoom_before = cam.zoom();
    // If the camera already stood at the closest zoom, the checks below could not tell a glide
    // from no change.
    ASSERT_NE(zoom_before, cam.min_zoom);
    t.island().unlock_mako();
    auto* seller = dynamic_cast<NPC_Mako*>(t.island().mako());
    ASSERT_NE(seller, nullptr);
    EXPECT_EQ(seller->parent(), t.island().player_interactables_node);
    // No frame has run since the unlock: the glide is set up within the call itself.
    EXPECT_TRUE(cam.is_lerping_to_target());
    EXPECT_EQ(cam.target_zoom, cam.min_zoom);
    EXPECT_EQ(t.shown(), "") << "nothing opens during the glide";

    std::vector<float> zooms;
    auto order = t.watch(&zooms);
    // Two screens are fewer than the five watch would accept, so it polled all its frames and a
    // third notice would have been listed too.
    EXPECT_EQ(order, (std::vector<std::string>{eng::tr("MAKO_UNLOCK_TITLE"), eng::tr("HAT_CAVEAT")}));
    for (float z : zooms) EXPECT_EQ(z, cam.min_zoom) << "the zoom waits for every screen to close";
    // The zoom eases back only after the last screen has gone, so it needs time before it is
    // compared.
    t.seconds(2);
    EXPECT_FLOAT_EQ(cam.zoom(), zoom_before);
    EXPECT_FALSE(cam.prev_zoom());
    EXPECT_FALSE(t.ui()->UI_is_busy());
    // The glide ended over the seller: it stands in the middle of the screen.
    const eng::Vec2 on_screen = cam.world_to_screen(seller->global_position());
    const eng::Vec2 size = t.tree().visible_size();
    // Half the width, give or take a quarter: on a screen 1280 wide the seller must stand between
    // 320 and 960.
    EXPECT_NEAR(on_screen.x, size.x / 2, size.x / 4);
}

TEST(HatSellerUnlock, TheIntroductionReadsAsDesigned) {
    UnlockGame t;
    t.island().unlock_mako();
    DialogueNotification* d = nullptr;
    // The dialogue opens only after the glide, so the test polls for it; the assertion below stops
    // the test before a null is used.
    for (int i = 0; i < 600 && !d; ++i) {
        t.game->frame();
        d = dynamic_cast<DialogueNotification*>(t.top());
    }
    ASSERT_NE(d, nullptr);
    using eng::tr;
    EXPECT_EQ(d->title_text, tr("MAKO_UNLOCK_TITLE"));
    // The first two parts are joined by a single line break and the others by an empty line.
    EXPECT_EQ(d->dialogue_text, tr("MAKO_UNLOCK_DESCR1") + "\n" + tr("MAKO_UNLOCK_DESCR2") + "\n\n" +
                                    tr("MAKO_UNLOCK_DESCR3") + "\n\n" + tr("MAKO_UNLOCK_DESCR4"));
    EXPECT_EQ(d->npc_name, tr("MAKO_NAME"));
    EXPECT_TRUE(d->portrait_tex.paint) << "the seller's own face";
    // Closing the introduction is what lets the hat notice reach the top.
    t.close_top();
    t.seconds(0.5);
    auto* hats = dynamic_cast<LongNotification*>(t.top());
    ASSERT_NE(hats, nullptr);
    EXPECT_EQ(hats->descr_text.value_or(""), tr("HAT_CAVEAT_DESCR1") + "\n\n" + tr("HAT_CAVEAT_DESCR2"));
    EXPECT_FALSE(hats->icon_tex.empty());
    // Every key is translated in both languages.
    for (const char* key : {"MAKO_NAME", "MAKO_UNLOCK_TITLE", "MAKO_UNLOCK_DESCR1", "MAKO_UNLOCK_DESCR2",
                            "MAKO_UNLOCK_DESCR3", "MAKO_UNLOCK_DESCR4", "HAT_CAVEAT", "HAT_CAVEAT_DESCR1",
                            "HAT_CAVEAT_DESCR2", "MAKO_SPAWN_ERROR", "MAKO_SPAWN_ERROR_DESCR1",
                            "MAKO_SPAWN_ERROR_DESCR2"})
        for (const char* locale : {"en", "fr"})
            EXPECT_FALSE(eng::Translations::get().lookup(key, locale).empty()) << key << " " << locale;
}

TEST(HatSellerUnlock, WithNoFreeSpotTheIslandSaysSoAfterBothNotices) {
    UnlockGame t;
    Camera2d& cam = t.camera();
    const float zoom_before = cam.zoom();
    // The tiles must be taken before the unlock, which looks for a spot at once.
    t.fill_the_island();
    t.island().unlock_mako();
    eng::Node2D* seller = t.island().mako();
    // The seller is still created; it just has no parent, which is how the missing spot shows
    // here.
    ASSERT_NE(seller, nullptr);
    EXPECT_EQ(seller->parent(), nullptr) << "not on the island";
    EXPECT_FALSE(cam.is_lerping_to_target()) << "nowhere to glide to";
    std::vector<float> zooms;
    auto order = t.watch(&zooms);
    EXPECT_EQ(order, (std::vector<std::string>{eng::tr("MAKO_UNLOCK_TITLE"), eng::tr("HAT_CAVEAT"),
                                               eng::tr("MAKO_SPAWN_ERROR")}));
    // With no glide the zoom is not touched, so the screens appear at the starting zoom.
    for (float z : zooms) EXPECT_EQ(z, zoom_before);
    EXPECT_FLOAT_EQ(cam.zoom(), zoom_before);
}

TEST(HatSellerUnlock, AScreenAlreadyOpenGoesFirstAndTheZoomWaitsForAll) {
    UnlockGame t;
    Camera2d& cam = t.camera();
    const float zoom_before = cam.zoom();
    t.ui()->open_long_notification("Busy", "Something else");
    t.seconds(0.5);
    ASSERT_EQ(t.shown(), "Busy");
    t.island().unlock_mako();
    t.seconds(3);  // the glide ends under the open screen
    EXPECT_EQ(t.shown(), "Busy");
    std::vector<float> zooms;
    auto order = t.watch(&zooms);
    EXPECT_EQ(order, (std::vector<std::string>{"Busy", eng::tr("MAKO_UNLOCK_TITLE"), eng::tr("HAT_CAVEAT")}));
    // Starts at 1 because the first sample belongs to "Busy", which is not one of the seller's
    // notices.
    for (std::size_t i = 1; i < zooms.size(); ++i) EXPECT_EQ(zooms[i], cam.min_zoom);
    t.seconds(2);
    EXPECT_FLOAT_EQ(cam.zoom(), zoom_before);
}

TEST(HatSellerUnlock, NoticesHeldBehindTheLoadingScreenStillComeBeforeTheZoomReturns) {
    UnlockGame t;
    Camera2d& cam = t.camera();
    const float zoom_before = cam.zoom();
    LoadingScreen* ls = LoadingScreen::get();
    ASSERT_NE(ls, nullptr);
    ls->load_finished = false;  // as when the loading screen shows again
    t.island().unlock_mako();
    t.seconds(3);
    EXPECT_EQ(t.shown(), "");
    EXPECT_EQ(cam.zoom(), cam.min_zoom) << "the stack is empty, but the notices have not been shown";
    // The flag goes up before the signal, so a listener that reads it while handling the signal
    // finds loading finished.
    ls->load_finished = true;
    ls->load_finished_signal.emit();
    std::vector<float> zooms;
    auto order = t.watch(&zooms);
    EXPECT_EQ(order, (std::vector<std::string>{eng::tr("MAKO_UNLOCK_TITLE"), eng::tr("HAT_CAVEAT")}));
    for (float z : zooms) EXPECT_EQ(z, cam.min_zoom);
    t.seconds(2);
    EXPECT_FLOAT_EQ(cam.zoom(), zoom_before);
}

TEST(HatSellerUnlock, TheTwentiethFriendBringsTheSellerOnce) {
    UnlockGame t;
    Globals& g = t.g();
    const auto& buns = g.get_bun_resource_list();
    // One bun more than the limit is needed, for the friend that comes after the seller.
    ASSERT_GE(buns.size(), std::size_t(friendship::FRIENDS_FOR_HAT_SELLER) + 1);
    // Points from the loaded records would shift the count, so everyone starts at zero.
    for (const auto& b : buns) b->set_friendship_points(0);
    // Points short of the rank friend make no friend; an unknown bun is refused.
    EXPECT_TRUE(friendship::add_points(g, buns[0]->id, Bun_Resource::FRIENDSHIP_LEVEL_FRIEND - 1));
    EXPECT_EQ(friendship::friends_count(g), 0);
    EXPECT_FALSE(friendship::add_points(g, -12345, 100));
    // With a limit of 20 this covers indexes 0 to 18 and makes nineteen friends. The first bun
    // already holds one point less than the rank, so the full amount carries it past.
    for (int i = 0; i < friendship::FRIENDS_FOR_HAT_SELLER - 1; ++i)
        ASSERT_TRUE(friendship::add_points(g, buns[std::size_t(i)]->id, Bun_Resource::FRIENDSHIP_LEVEL_FRIEND));
    EXPECT_EQ(friendship::friends_count(g), friendship::FRIENDS_FOR_HAT_SELLER - 1);
    EXPECT_FALSE(g.has_achievement("friendly_hooman"));
    EXPECT_EQ(t.island().mako(), nullptr);
    // Gives a notice opened too early the time to reach the stack.
    t.seconds(0.5);
    EXPECT_EQ(t.shown(), "");

    const int twentieth = buns[std::size_t(friendship::FRIENDS_FOR_HAT_SELLER - 1)]->id;
    ASSERT_TRUE(friendship::add_points(g, twentieth, Bun_Resource::FRIENDSHIP_LEVEL_FRIEND));
    // The achievement and the seller both come from within add_points, before another frame runs.
    EXPECT_TRUE(g.has_achievement("friendly_hooman"));
    eng::Node2D* seller = t.island().mako();
    ASSERT_NE(seller, nullptr);
    EXPECT_EQ(seller->parent(), t.island().player_interactables_node);
    t.seconds(1);
    // A twenty-first friend brings nothing more.
    ASSERT_TRUE(friendship::add_points(g, buns[std::size_t(friendship::FRIENDS_FOR_HAT_SELLER)]->id, 200));
    EXPECT_FALSE(friendship::check_friend_achievements(g));
    auto order = t.watch();
    EXPECT_EQ(order, (std::vector<std::string>{eng::tr("MAKO_UNLOCK_TITLE"), eng::tr("HAT_CAVEAT")}));
    // The same pointer as before: the twenty-first friend did not replace the seller.
    EXPECT_EQ(t.island().mako(), seller);
}

// The small popups in the running game: the credits, the cloud-save notice with and without
// sign-out, the photo-size choice, a dialogue, and the post-tutorial hints chosen by key.
#include <gtest/gtest.h>

#include "engine/platform/os.h"
#include "game/state/post_tutorial.h"
#include "game/state/settings.h"
#include "game/ui/camera_selection_menu.h"
#include "game/ui/cloud_save_error_menu.h"
#include "game/ui/credits.h"
#include "game/ui/dialogue_notification.h"
#include "game/ui/post_tutorial_popup.h"
#include "game/drawn_game_fixture.h"

using test_support::DrawnGame;

namespace {

// Opens popups through a running game's UI and checks the text, buttons and effects a player would
// meet. Each test builds its own DrawnGame on the fixture's temporary folder, asks the UI for a
// popup, fetches it with shown and then taps, clicks or closes it. The UI keeps one stack of open
// popups, so a popup left over from one step would change the next, and close_all empties the
// stack between steps. Logging to standard output is off while a test runs.
class PopupsTest : public ::testing::Test {
protected:
    void SetUp() override { eng::log_set_stdout(false); }
    void TearDown() override { eng::log_set_stdout(true); }
    // Forty frames give the popup time to come up before the top of the stack is read. The cast
    // gives null when the top is of another type, so callers assert on the result before using it.
    template <class T>
    T* shown(DrawnGame& d) {
        d.frames(40);
        return dynamic_cast<T*>(d.top());
    }
    // Closes from the top down and looks at the stack afresh after each one. The loop ends only
    // when the top is no BouncyMenu, so it counts on every menu leaving within some rounds of
    // thirty frames.
    static void close_all(DrawnGame& d) {
        while (auto* m = dynamic_cast<BouncyMenu*>(d.top())) {
            m->request_disable();
            d.frames(30);
        }
    }
    test_support::TempDir dir;
};

TEST_F(PopupsTest, CreditsAndTheCloudSaveNotice) {
    DrawnGame d(dir.path());
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(d.start());
    d.ui().open_credits();
    auto* credits = shown<Credits>(d);
    ASSERT_NE(credits, nullptr);
    std::vector<std::string> opened;
    // The handler writes into a local vector by reference, so it is taken off again right after
    // the two clicks, before that vector can go out of scope.
    eng::set_url_handler([&](const std::string& u) {
        opened.push_back(u);
        return true;
    });
    // Both links are clicked but only the https one may reach the handler: the expected list has
    // one entry, not two.
    credits->_on_Description_meta_clicked("file:///etc/passwd");
    credits->_on_Description_meta_clicked("https://pomelune.example");
    eng::set_url_handler(nullptr);
    EXPECT_EQ(opened, std::vector<std::string>{"https://pomelune.example"});
    d.shot("credits.png");
    close_all(d);

    // Signed out: only OK and the short description.
    auto s = d.game->g().settings();
    // Set before the notice is opened, because the flag decides which form it takes.
    s->signed_in = false;
    d.ui().open_cloud_save_error_message();
    auto* notice = shown<CloudSaveErrorMenu>(d);
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->no_button->is_visible());
    EXPECT_EQ(notice->sub_label->text(), eng::tr("ERROR_GPS_CLOUDSAVE_UNAVAILABLE_DESCR"));
    d.tap(notice->yes_button);
    d.frames(30);
    EXPECT_FALSE(d.ui().UI_is_busy());
    EXPECT_FALSE(s->signed_in);

    // Signed in: the long text and a sign-out that sticks.
    s->signed_in = true;
    d.ui().open_cloud_save_error_message();
    notice = shown<CloudSaveErrorMenu>(d);
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->no_button->is_visible());
    EXPECT_NE(notice->sub_label->text().find(eng::tr("ERROR_GPS_CLOUDSAVE_UNAVAILABLE_DESCR4")), std::string::npos);
    d.shot("cloud_save_error.png");
    // A reference to the live list, counted before the tap, since starting the game may already
    // have asked for settings saves. With 2 before, exactly 3 must be there after.
    auto& saves = d.game->g().save_requests;
    size_t before = std::count(saves.begin(), saves.end(), "settings");
    d.tap(notice->no_button);
    d.frames(30);
    EXPECT_FALSE(s->signed_in);
    EXPECT_EQ(size_t(std::count(saves.begin(), saves.end(), "settings")), before + 1);
    EXPECT_FALSE(d.ui().UI_is_busy());
}

TEST_F(PopupsTest, PhotoSizeChoiceDialogueAndHints) {
    DrawnGame d(dir.path());
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(d.start());
    // Not while something else is open.
    d.ui().open_notification("Busy");
    d.frames(20);
    d.ui()._on_open_camera_select_menu();
    d.frames(20);
    EXPECT_EQ(dynamic_cast<CameraSelectionMenu*>(d.top()), nullptr);
    close_all(d);
    d.ui()._on_open_camera_select_menu();
    auto* choice = shown<CameraSelectionMenu>(d);
    ASSERT_NE(choice, nullptr);
    int big = 0;
    // Set once only. Cancel must leave the count at 0, and because the reopened popup is the same
    // object, the callback is still in place when the large button takes the count to 1.
    choice->open_big_camera = UiCallback([&]() { ++big; });
    d.tap(choice->cancel_button);
    d.frames(30);
    EXPECT_EQ(big, 0);
    d.ui()._on_open_camera_select_menu();
    ASSERT_EQ(shown<CameraSelectionMenu>(d), choice);  // the same popup, shown again
    d.tap(choice->large_button);
    d.frames(30);
    EXPECT_EQ(big, 1);

    d.ui().open_dialogue_notification("Hello!", "I run the [b]shop[/b].", PopupIcon("\xF0\x9F\x90\x87"), "Dango");
    auto* talk = shown<DialogueNotification>(d);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->name_label->text(), "Dango");
    // The text is wrapped in center tags while the markup inside it stays as given.
    EXPECT_EQ(talk->dialogue->text(), "[center]I run the [b]shop[/b].[/center]");
    close_all(d);

    // Hints come by key, once each; a key that is no hint, or a stored scene path, shows nothing.
    auto record = std::make_shared<PostTutorial>();
    // The entry is put in the record on purpose, so a missing entry cannot be the reason that
    // nothing opens.
    record->popups["res://Evil.tscn"] = "res://Evil.tscn";
    d.game->g().set_post_tutorial(record);
    d.ui().open_post_tutorial_popup("res://Evil.tscn");
    d.frames(30);
    EXPECT_FALSE(d.ui().UI_is_busy());
    auto photo = std::make_shared<eng::Image>(200, 130, eng::Color::rgb8(250, 200, 120));
    d.ui().open_post_tutorial_popup("bun_photo", photo);
    auto* hint = shown<PostTutorial_BunPhoto>(d);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->title->text(), eng::tr("POST_TUTORIAL_BUNNY_PHOTOS"));
    // Showing the hint used up its key, which is why the second request below leaves the UI idle.
    EXPECT_FALSE(record->has_popup("bun_photo"));
    close_all(d);
    d.ui().open_post_tutorial_popup("bun_photo", photo);
    d.frames(30);
    EXPECT_FALSE(d.ui().UI_is_busy());
    d.ui().open_post_tutorial_popup("pet");
    auto* pet = shown<PostTutorialPopup>(d);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->title->text(), eng::tr("TUTORIAL_HOW_TO_PET_BUNNIES_TITLE"));
    EXPECT_NE(pet->descr_text->find(eng::tr("TUTORIAL_HOW_TO_PET_BUNNIES_DESCR3")), std::string::npos);
}

}  // namespace

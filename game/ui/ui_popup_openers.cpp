// The UI root's openers of the small popups and of the hidden problem-report form.
#include "engine/core/log.h"
#include "game/island/island.h"
#include "game/state/globals.h"
#include "game/state/loading_screen.h"
#include "game/state/news.h"
#include "game/state/post_tutorial.h"
#include "game/ui/camera_selection_menu.h"
#include "game/ui/cloud_save_error_menu.h"
#include "game/ui/credits.h"
#include "game/ui/dialogue_notification.h"
#include "game/ui/news_feed.h"
#include "game/ui/post_tutorial_popup.h"
#include "game/ui/news_popup.h"
#include "game/ui/report_bug_menu.h"
#include "game/ui/ui.h"

using namespace eng;

// Waits for nothing, neither for the loading screen nor for an empty stack, so the credits can go
// on top of the screen they are opened from.
Task UI::open_credits() {
    auto* c = new Credits();
    c->free_on_exit = true;
    if (!switch_captive_UI(c, false, false, true)) {
        delete c;
        co_return;
    }
    co_await enable_UI_element(c);
}

Task UI::open_cloud_save_error_message() {
    // Lets the current frame's work finish before the loading screen is looked at, then waits for
    // that as well.
    co_await next_idle();
    co_await wait_for_loading_end();
    auto* m = new CloudSaveErrorMenu();
    m->free_on_exit = true;
    if (!switch_captive_UI(m, false, false, true)) {
        delete m;
        co_return;
    }
    co_await enable_UI_element(m);
}

Task UI::open_dialogue_notification(std::string title, std::string dialogue, PopupIcon portrait, std::string npc_name) {
    co_await wait_for_loading_end();
    // The stack is waited for last, so nothing can open between the moment it is empty and the
    // push below.
    co_await wait_for_empty_stack();
    auto* d = new DialogueNotification();
    d->free_on_exit = true;
    d->set_title(title);
    d->set_dialogue_text(dialogue);
    d->set_portrait(std::move(portrait));
    d->set_name(npc_name);
    if (!switch_captive_UI(d, false, false, true)) {
        delete d;
        co_return;
    }
    co_await enable_UI_element(d);
}

Task UI::open_post_tutorial_popup(std::string key, std::shared_ptr<const Image> photo, bool require_UI_empty) {
    Globals* g = Globals::get();
    if (!g) co_return;
    if (require_UI_empty) co_await wait_for_empty_stack();
    // The record is read only after its stage has finished loading; asked for earlier it could
    // still be missing.
    if (!g->is_load_stage_finished(Globals::TUTORIAL_MODE)) co_await g->wait_for_load(Globals::TUTORIAL_MODE);
    auto record = g->post_tutorial();
    // The key must be pending in the record and also known to the game; if either fails, nothing
    // is shown and the record stays as it is.
    if (!record || !record->has_popup(key) || !PostTutorialPopup::is_known_key(key)) co_return;
    // The popup is chosen by the key: whatever a record names for it is never loaded.
    PostTutorialPopup* p = nullptr;
    // Only this key uses the photo; for the others the argument is ignored.
    if (key == "bun_photo") {
        auto* bp = new PostTutorial_BunPhoto();
        bp->init_photo_preview(photo);
        p = bp;
    } else {
        p = new PostTutorialPopup();
    }
    p->free_on_exit = true;
    p->set_post_tutorial_key(key);
    if (!switch_captive_UI(p, false, false, true)) {
        delete p;
        co_return;
    }
    // Crossed off only once the stack has taken the popup. A refused one stays in the record and
    // can be offered again.
    record->finish_popup(key);
    co_await enable_UI_element(p);
}

Task UI::_on_open_camera_select_menu() {
    // Only over the bare island; the camera itself comes with the photo camera.
    if (UI_is_busy()) co_return;
    // Made at the first use and kept through its handle, so later openings use the same menu
    // again.
    if (!camera_select_menu_) {
        auto* m = new CameraSelectionMenu();
        camera_select_menu_ = Handle<Control>(m);
    }
    auto* m = static_cast<CameraSelectionMenu*>(camera_select_menu_.get());
    // Clears the modes, unlike the popups above. A refused menu is kept, not deleted, as the
    // handle still refers to it.
    if (!switch_captive_UI(m, true, false, true)) co_return;
    co_await enable_UI_element(m);
}

void UI::open_report_bug_menu() {
    auto& config = ReportBugMenu::config_override();
    // A configuration set as override is used for the form; otherwise the form builds its own.
    auto* m = config ? new ReportBugMenu(*config) : new ReportBugMenu();
    // On top of whatever is open (the settings menu), modes left as they are.
    if (!switch_captive_UI(m, false, false, true)) {
        delete m;
        return;
    }
    enable_UI_element(m);
}

// --- the news --------------------------------------------------------------------------------

NewsFeed* UI::news_feed() {
    // Added as a child of the UI root at the first request; later calls return the same feed and
    // what it has already loaded.
    if (!news_feed_) news_feed_ = add<NewsFeed>();
    return news_feed_;
}

Task UI::news_after_start() {
    Globals* g = Globals::get();
    if (!g) co_return;
    co_await wait_for_loading_end();
    // The island is read again after the signal, and a missing one is tolerated: its own wait is
    // then skipped.
    if (!g->island()) co_await g->island_set;
    Island* island = g->island();
    if (island && !island->is_load_stage_finished(Island::INITIALIZED)) co_await island->wait_for_load(Island::INITIALIZED);
    co_await open_news_notification();
}

Task UI::open_news_notification() {
    Globals* g = Globals::get();
    if (!g) co_return;
    co_await wait_for_loading_end();
    if (!g->is_load_stage_finished(Globals::DONE)) co_await g->wait_for_load(Globals::DONE);
    // One opener at a time: a quick second return to focus adds nothing.
    if (g->tutorial_mode() || UI_is_busy() || news_opening_) co_return;
    // Raised just before the request and lowered right after the answer, so each way out below
    // leaves it down. Once the popup is on the stack, the busy test above keeps a second one away.
    news_opening_ = true;
    NewsFeed* feed = news_feed();
    feed->get_news();
    // Waited for only if a request is really running; otherwise there might be no signal left to
    // end the wait.
    if (feed->fetching()) co_await feed->news_loaded;
    news_opening_ = false;
    if (feed->error != NewsFeed::OK) {
        // Reset here so that one failed request does not count against the next attempt.
        feed->error = NewsFeed::OK;
        co_return;
    }
    // News without an id or a picture is not shown.
    if (!feed->id || !feed->tex) co_return;
    // Compared by id with the last news read. Without a news save the test is skipped and the news
    // is shown.
    if (g->news_save && *feed->id == g->news_save->last_read_news) {
        log_info("Already read this news, bailing out");
        co_return;
    }
    auto* popup = new NewsPopup(feed->id);
    popup->free_on_exit = true;
    if (!switch_captive_UI(popup, false, false, true)) {
        delete popup;
        co_return;
    }
    // A missing title or description becomes an empty text, since only the id and the picture are
    // required.
    popup->set_title(feed->title.value_or(""));
    popup->set_description(feed->description.value_or(""));
    popup->set_icon(PopupIcon(feed->tex));
    co_await enable_UI_element(popup);
}

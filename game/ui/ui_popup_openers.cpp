// The UI root's openers of the small popups and of the hidden problem-report form.
#include "engine/core/log.h"
#include "game/island/island.h"
#include "game/state/globals.h"
#include "game/state/loading_screen.h"
#include "game/state/news.h"
#include "game/ui/news_feed.h"
#include "game/ui/news_popup.h"
#include "game/ui/report_bug_menu.h"
#include "game/ui/ui.h"

using namespace eng;

Task UI::open_credits() {
    log_info("UI: the credits are not part of the game yet");
    co_return;
}

void UI::open_report_bug_menu() {
    auto& config = ReportBugMenu::config_override();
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
    if (!news_feed_) news_feed_ = add<NewsFeed>();
    return news_feed_;
}

Task UI::news_after_start() {
    Globals* g = Globals::get();
    if (!g) co_return;
    co_await wait_for_loading_end();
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
    news_opening_ = true;
    NewsFeed* feed = news_feed();
    feed->get_news();
    if (feed->fetching()) co_await feed->news_loaded;
    news_opening_ = false;
    if (feed->error != NewsFeed::OK) {
        feed->error = NewsFeed::OK;
        co_return;
    }
    if (!feed->id || !feed->tex) co_return;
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
    popup->set_title(feed->title.value_or(""));
    popup->set_description(feed->description.value_or(""));
    popup->set_icon(PopupIcon(feed->tex));
    co_await enable_UI_element(popup);
}

// The news feed against the suite's own HTTPS server: every way a fetch can fail, with its log
// line; the locale rules; downloaded text kept to web links and the game's own pictures; one
// fetch for overlapping asks; and the popup in the running game, read only by its OK.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "game/state/news.h"
#include "game/ui/game_icon.h"
#include "game/ui/news_feed.h"
#include "game/ui/news_popup.h"
#include "game/drawn_game_fixture.h"
#include "support/game_harness.h"
#include "support/http_test_server.h"

using test_support::CannedReply;
using test_support::HttpTestServer;

namespace {

// Has texts in en, fr and zh_TW only, so a German locale has to fall back to English. The id 7
// also names the picture's file on the server.
const char* DOC = R"({"id": 7, "title": {"en": "Spring fair", "fr": "Foire", "zh_TW": "春季市集"},
  "description": {"en": "Carrots for everyone!", "fr": "Des carottes !", "zh_TW": "人人有蘿蔔！"}})";

// A picture the decoder accepts, made from the game's own icon and turned into a string because
// that is how a reply takes its body.
std::string picture_png() {
    auto bytes = GameIcon::png(96);
    return std::string(bytes.begin(), bytes.end());
}

// The server's news: a document and the picture of id 7.
struct NewsServer {
    // The handler reads `doc` and `picture` when a request arrives, so a test changes the next
    // answer by assigning to them. It holds a pointer to this object, which therefore must stay
    // where it was built.
    HttpTestServer server;
    std::string doc = DOC;
    CannedReply picture = CannedReply::with(200, picture_png(), "image/png");
    NewsServer() {
        server.set_handler([this](const test_support::ReceivedRequest& r) {
            if (r.path == "/news/news.json") return CannedReply::with(200, doc, "application/json");
            if (r.path == "/news/images/7.png") return picture;
            return CannedReply::with(404, "nothing here");
        });
    }
    // In order: the document's address, the folder of the pictures and the certificate file for
    // the server's HTTPS. The feed itself completes the picture's address, for id 7 with /7.png.
    NewsFeed::Config config() const {
        return {server.url("/news/news.json"), server.url("/news/images"), server.ca_file()};
    }
    // Counts document requests alone; each comparison adds 0 or 1, so picture requests do not
    // show.
    int documents_asked() const {
        int n = 0;
        for (const auto& r : server.received()) n += r.path == "/news/news.json";
        return n;
    }
};

// Runs a feed in a bare scene tree, without the game. The feed starts with an empty configuration,
// so each test sets one before it asks.
class NewsFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log_set_stdout(false);
        eng::set_main_thread();
        test_support::load_game_translations();
        // The translations are shared by the whole process, so the locale is set here and put back
        // in TearDown; otherwise one test's language would reach the next.
        eng::Translations::get().set_locale("en");
        feed = tree.root()->add<NewsFeed>(NewsFeed::Config{});
        feed->news_loaded.connect([this]() { ++loaded; });
    }
    void TearDown() override {
        eng::Translations::get().set_locale("en");
        eng::log_set_stdout(true);
    }
    // Fetches and steps frames until news_loaded; the log of the fetch.
    std::string fetch() {
        eng::log_capture(true);
        // Read before asking, so that a fetch which ends inside get_news() is still noticed.
        int before = loaded;
        feed->get_news();
        // Only a bound for a hang: sanitizer builds on a busy machine are slow.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // The fetch moves on only as frames are stepped here. If the time runs out the function
        // still returns, and the caller's checks on `loaded` or the feed fail.
        while (loaded == before && std::chrono::steady_clock::now() < until) {
            tree.iterate(1.0 / 60);
            std::this_thread::yield();
        }
        std::string log = eng::log_captured();
        eng::log_capture(false);
        return log;
    }
    eng::SceneTree tree;
    // Belongs to the tree, hence the plain pointer.
    NewsFeed* feed = nullptr;
    int loaded = 0;
};

TEST_F(NewsFeedTest, EveryFailureEndsTheFetchWithItsLogLine) {
    NewsServer news;
    // `setup` spoils either the server's answer or the feed's configuration just before the
    // failing fetch; `error` and `line` are what that fetch must leave behind.
    struct Case {
        const char* what;
        std::function<void(NewsServer&, NewsFeed::Config&)> setup;
        int error;
        std::string line;
    } cases[] = {
        {"request not sent", [](NewsServer&, NewsFeed::Config& c) { c.json_url = "gopher://news/news.json"; },
         NewsFeed::NOT_SENT, "get_news(): could not request url: gopher://news/news.json error code 1"},
        {"transport error",
         [](NewsServer&, NewsFeed::Config& c) {
             // The address is well formed, so the request is sent and fails on connecting, unlike
             // the gopher address above, which is refused before sending.
             c.json_url = "https://localhost:" + std::to_string(HttpTestServer::closed_port()) + "/news.json";
         },
         NewsFeed::TRANSPORT, "get_news(): http request failed, error code: 3"},
        {"bad status", [](NewsServer&, NewsFeed::Config& c) { c.json_url += "-gone"; }, NewsFeed::BAD_STATUS,
         "get_news(): http response not OK: 404"},
        {"not an object", [](NewsServer& s, NewsFeed::Config&) { s.doc = "[1, 2, 3]"; }, NewsFeed::NOT_AN_OBJECT,
         "get_news(): the news is not a JSON object"},
        {"not JSON", [](NewsServer& s, NewsFeed::Config&) { s.doc = "<html>"; }, NewsFeed::NOT_AN_OBJECT,
         "get_news(): the news is not a JSON object"},
        {"id as text", [](NewsServer& s, NewsFeed::Config&) { s.doc = R"({"id": "7", "title": {}, "description": {}})"; },
         NewsFeed::BAD_FIELDS, "get_news(): the news lacks an id, a title or a description"},
        {"no id", [](NewsServer& s, NewsFeed::Config&) { s.doc = R"({"title": {"en": "a"}, "description": {"en": "b"}})"; },
         NewsFeed::BAD_FIELDS, "get_news(): the news lacks an id, a title or a description"},
        {"title a number",
         [](NewsServer& s, NewsFeed::Config&) { s.doc = R"({"id": 7, "title": {"en": 5}, "description": {"en": "b"}})"; },
         NewsFeed::BAD_FIELDS, "get_news(): the news has no text in en or en"},
        {"missing picture",
         [](NewsServer& s, NewsFeed::Config&) { s.picture = CannedReply::with(404, "no"); }, NewsFeed::BAD_STATUS,
         "get_news(): http response for image not OK: 404"},
        {"broken picture",
         [](NewsServer& s, NewsFeed::Config&) { s.picture = CannedReply::with(200, "not a png"); },
         NewsFeed::BAD_PICTURE, "Couldn't load the image"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before may have replaced the document or the picture, so both are put back
        // first.
        news.doc = DOC;
        news.picture = CannedReply::with(200, picture_png(), "image/png");
        // Every case starts after a good fetch: nothing of it may be left to show.
        feed->set_config(news.config());
        fetch();
        ASSERT_EQ(feed->error, NewsFeed::OK);
        ASSERT_TRUE(feed->id.has_value());
        // A fresh copy for each case, so a changed address does not carry over to the next one.
        NewsFeed::Config cfg = news.config();
        c.setup(news, cfg);
        feed->set_config(cfg);
        int before = loaded;
        std::string log = fetch();
        // A failure must signal exactly once too, or whoever waits for news_loaded would wait
        // forever.
        EXPECT_EQ(loaded, before + 1);
        EXPECT_FALSE(feed->fetching());
        EXPECT_EQ(feed->error, c.error);
        // The newline is part of the search, so the log line must end there: an error code of 35
        // would not pass for 3.
        EXPECT_NE(log.find(c.line + "\n"), std::string::npos) << log;
        // The picture is checked where a reply came with a good status but its content was
        // refused.
        if (c.error != NewsFeed::NOT_SENT && c.error != NewsFeed::TRANSPORT && c.error != NewsFeed::BAD_STATUS) {
            EXPECT_FALSE(feed->tex);
        }
        // Nothing received reaches the log.
        EXPECT_EQ(log.find("Carrots"), std::string::npos);
        // Keeps this case's error from being carried into the next round.
        feed->error = NewsFeed::OK;
    }
}

TEST_F(NewsFeedTest, TheLocaleDecidesWhichTextsShow) {
    // `used` is the locale the feed looks under, which need not have a text: de_AT becomes de, the
    // document has no de, and the English title shows.
    struct Case {
        const char* locale;
        const char* used;
        const char* title;
        const char* text;
    } cases[] = {
        {"fr_CA", "fr", "Foire", "Des carottes !"},
        {"zh_TW", "zh_TW", "春季市集", "人人有蘿蔔！"},
        {"de_AT", "de", "Spring fair", "Carrots for everyone!"},
        {"en_GB", "en", "Spring fair", "Carrots for everyone!"},
    };
    NewsServer news;
    feed->set_config(news.config());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(NewsFeed::news_locale(c.locale), c.used);
        // Loads a table with a single key for the language, for fr_CA the header "keys,fr" and one
        // row, so that the language has translations before the locale is set.
        eng::Translations::get().load_csv_text(std::string("keys,") + c.used + "\nNEWS_PROBE,x\n", "probe");
        eng::Translations::get().set_locale(c.locale);
        std::string log = fetch();
        EXPECT_NE(log.find(std::string("show_news: detected locale: ") + c.used), std::string::npos);
        // A missing text becomes an empty string and fails the comparison, rather than an empty
        // optional being read.
        EXPECT_EQ(feed->title.value_or(""), c.title);
        EXPECT_EQ(feed->description.value_or(""), c.text);
    }
    // The country is dropped, but for Chinese it is kept, since zh_TW and zh_CN are written
    // differently.
    EXPECT_EQ(NewsFeed::news_locale("pt_BR"), "pt");
    EXPECT_EQ(NewsFeed::news_locale("zh_CN"), "zh_CN");
}

TEST_F(NewsFeedTest, OverlappingAsksAreOneFetch) {
    NewsServer news;
    feed->set_config(news.config());
    feed->get_news();
    feed->get_news();
    fetch();  // a third ask while the first runs
    // One more frame, so that a second fetch or signal left over from the extra asks would have a
    // chance to show in the counts.
    tree.iterate(1.0 / 60);
    EXPECT_EQ(news.documents_asked(), 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(feed->id.value_or(0), 7);
}

TEST(NewsText, OnlyWebLinksAndTheGamesOwnPictures) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Read [url=https://pomelune.example/n]more[/url]!", "Read [url=https://pomelune.example/n]more[/url]!"},
        {"Run [url=file:///etc/passwd]this[/url] now", "Run this now"},
        {"[url=javascript:alert(1)]x[/url] and [url=http://a.example]y[/url]", "x and [url=http://a.example]y[/url]"},
        {"[img=40]\xF0\x9F\xA5\x95[/img] carrots", "[img=40]\xF0\x9F\xA5\x95[/img] carrots"},
        {"[img]/home/me/.ssh/id_rsa[/img]pic", "pic"},
        {"[img]https://tracker.example/p.png[/img]x", "x"},
        {"plain [b]bold[/b]", "plain [b]bold[/b]"},
    };
    // A refused link loses its tags but keeps its words, giving "Run this now". A refused picture
    // loses what stood between its tags as well, as that is a path and not text to read.
    for (const auto& c : cases) EXPECT_EQ(NewsFeed::sanitize(c.in), c.out) << c.in;
}

// --- the popup in the running game -----------------------------------------------------------

TEST(NewsPopupInTheGame, OkMarksItReadAndAnyOtherCloseLeavesItUnread) {
    eng::log_set_stdout(false);
    NewsServer news;
    test_support::TempDir dir;
    test_support::DrawnGame d(dir.path());
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(d.start());
    // Points the running game's feed at the test server before any popup is asked for.
    d.ui().news_feed()->set_config(news.config());
    // Gives null when the window on top is not a news popup, which is how the test sees that none
    // opened. The 40 frames after the task ends give the popup time to come up.
    auto open_popup = [&]() -> NewsPopup* {
        auto t = d.ui().open_news_notification();
        d.run_until([&] { return t.done(); });
        d.frames(40);
        return dynamic_cast<NewsPopup*>(d.top());
    };
    NewsPopup* p = open_popup();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->title->text(), "Spring fair");
    d.shot("news_popup.png");
    // Closed by the back request: still unread, so it comes again.
    p->_on_ExitButton_pressed();
    // Waits for the closing to finish, because news is not fetched while the UI is busy.
    d.run_until([&] { return !d.ui().UI_is_busy(); });
    EXPECT_EQ(d.game->g().news_save->last_read_news, 0);
    p = open_popup();
    ASSERT_NE(p, nullptr);
    // A real tap on the button, so the way from input to the button's action is covered too.
    d.tap(p->ok_button);
    d.run_until([&] { return !d.ui().UI_is_busy(); });
    EXPECT_EQ(d.game->g().news_save->last_read_news, 7);
    // Remembering the id is not enough: a save must have been asked for, or the item would come
    // back at the next start. The list is searched since other saves may have been requested as
    // well.
    auto& saves = d.game->g().save_requests;
    EXPECT_NE(std::find(saves.begin(), saves.end(), "news"), saves.end());
    // Read: the same item shows no more.
    eng::log_capture(true);
    EXPECT_EQ(open_popup(), nullptr);
    EXPECT_NE(eng::log_captured().find("Already read this news, bailing out"), std::string::npos);
    eng::log_capture(false);
    // While a menu is open the fetch does not even start.
    int asked = news.documents_asked();
    // Any open notification makes the UI busy; the frames after it let it open before the news is
    // asked for.
    d.ui().open_notification("Busy");
    d.frames(20);
    auto t = d.ui().open_news_notification();
    d.frames(20);
    // The task ends by itself with the menu still open, so it does not wait for the menu to close.
    EXPECT_TRUE(t.done());
    // Compares requests at the server, since a fetch that merely showed no popup would otherwise
    // go unseen.
    EXPECT_EQ(news.documents_asked(), asked);
    eng::log_set_stdout(true);
}

}  // namespace

// The problem-report form: ticket texts, addresses, attachment names and limits, the
// multipart body, and whole reports against the suite's own tracker and proxy on 127.0.0.1
// (HTTPS with a certificate made for the test), with every reply the two may give.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/os.h"
#include "game/state/web_addresses.h"
#include "game/ui/game_icon.h"
#include "game/ui/notification.h"
#include "game/ui/report_bug_menu.h"
#include "game/ui/settings_menu.h"
#include "game/drawn_game_fixture.h"
#include "support/game_harness.h"
#include "support/http_test_server.h"

using test_support::CannedReply;
using test_support::HttpTestServer;
namespace fs = std::filesystem;

namespace {

// Writes a file of exactly `n` bytes and makes its folder first, so a test can plant logs in a
// user folder that has none yet. The size is what matters to most callers; the fill byte only
// tells the files apart.
void write_bytes(const std::string& path, std::size_t n, char fill = 'x') {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << std::string(n, fill);
}

// A ticket is plain digits with at most one sign in front. The sign is dropped from the path, so
// "+5" and "-7" ask for 5 and 7, while leading zeros stay, as in 0012. Blanks, letters, slashes
// and bytes outside ASCII are refused, so what the player types can add only digits to the
// address.
TEST(ReportBugForm, TicketTextsAndTheCheckedPath) {
    struct Case {
        const char* text;
        bool ok;
        const char* path;
    } cases[] = {
        {"0012", true, "/api/rest/issues/0012"}, {"+5", true, "/api/rest/issues/5"},
        {"-7", true, "/api/rest/issues/7"},      {"123", true, "/api/rest/issues/123"},
        {"", false, ""},                          {" 5", false, ""},
        {"5a", false, ""},                        {"5 5", false, ""},
        {"+", false, ""},                         {"+-5", false, ""},
        {"5/../../admin", false, ""},             {"\xD9\xA3", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReportBug::is_ticket_number(c.text), c.ok);
        auto path = ReportBug::ticket_path(c.text);
        // A refused text gives no path at all; `value_or` turns that into the empty string of the
        // table.
        EXPECT_EQ(path.value_or(""), c.path);
    }
}

// An address without a scheme counts as http, and a missing port follows the scheme: 443 for
// https, 80 for http. The brackets of an IPv6 host stay part of the host. Refused are other
// schemes, an empty host, a port that is no number or is above 65535, and a user name before the
// host.
TEST(ReportBugForm, ProxyAddresses) {
    struct Case {
        const char* url;
        bool ok;
        const char* scheme;
        const char* host;
        int port;
        const char* path;
    } cases[] = {
        {"https://reports.pomelune.example/proxy.php", true, "https", "reports.pomelune.example", 443, "/proxy.php"},
        {"http://127.0.0.1:8080/p", true, "http", "127.0.0.1", 8080, "/p"},
        {"example.com/upload", true, "http", "example.com", 80, "/upload"},
        {"https://[::1]:8443/x", true, "https", "[::1]", 8443, "/x"},
        {"https://tracker.example", true, "https", "tracker.example", 443, ""},
        {"ftp://example.com/", false, "", "", 0, ""},
        {"https://", false, "", "", 0, ""},
        {"https://x:port/", false, "", "", 0, ""},
        {"https://x:99999/", false, "", "", 0, ""},
        {"https://user@evil.example/", false, "", "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto u = ReportBug::parse_url(c.url);
        ASSERT_EQ(u.has_value(), c.ok);
        // Reached with no value only for the rows that expect a refusal; the assertion above has
        // already stopped the test on a mismatch.
        if (!u) continue;
        EXPECT_EQ(u->scheme, c.scheme);
        EXPECT_EQ(u->host, c.host);
        EXPECT_EQ(u->port, c.port);
        EXPECT_EQ(u->path, c.path);
    }
}

TEST(ReportBugForm, AttachmentNamesTypesAndTheMegabyteLimit) {
    // Dots other than the one before the extension become dashes, so a dated log name keeps a
    // single extension. The folder is cut off.
    EXPECT_EQ(Attachment::sent_name("/u/logs/pome_lune.2026-05-01_10.00.00.log"), "pome_lune-2026-05-01_10-00-00.log");
    EXPECT_EQ(Attachment::sent_name("/u/tmp/Island.json"), "Island.json");
    // Both kinds of quote are removed, since the name is sent inside quotes in the part's header.
    EXPECT_EQ(Attachment::sent_name("/u/evil\"na'me.png"), "evilname.png");
    // Without its line breaks the name cannot begin a header line of its own; the rest of the text
    // stays as it is.
    EXPECT_EQ(Attachment::sent_name("/u/a\r\nContent-Type: x.txt"), "aContent-Type: x.txt");
    EXPECT_EQ(Attachment::type_of("a.png"), "image/png");
    // The extension is matched without regard to case.
    EXPECT_EQ(Attachment::type_of("a.JPG"), "image/jpeg");
    EXPECT_EQ(Attachment::type_of("a.jpeg"), "image/jpeg");
    EXPECT_EQ(Attachment::type_of("a.gif"), "image/gif");
    EXPECT_EQ(Attachment::type_of("Wallet.json"), "application/octet-stream");
    test_support::TempDir dir;
    write_bytes(dir.path() + "exact.json", Attachment::MAX_BYTES);
    // One byte over the limit is refused, while the exact size above is accepted, so the limit is
    // inclusive.
    write_bytes(dir.path() + "over.json", Attachment::MAX_BYTES + 1);
    EXPECT_TRUE(Attachment::from_path(dir.path() + "exact.json").has_value());
    EXPECT_FALSE(Attachment::from_path(dir.path() + "over.json").has_value());
    // A file that cannot be found gives no attachment, the same result as one that is too large.
    EXPECT_FALSE(Attachment::from_path(dir.path() + "missing.json").has_value());
}

TEST(ReportBugForm, MultipartBodyByteForByte) {
    MultipartBody body;
    body.add_text("name", "12");
    // A known image type gets a Content-Type line in its part; the JSON file below has the general
    // type and gets none.
    body.add_file("cover", Attachment::from_bytes("icon.png", {'P', 'N', 'G'}));
    // The missing second attachment still takes its number: it goes out as an empty
    // `attachments[1]` without a file name, so the numbering has no gaps.
    body.add_files("attachments", {Attachment::from_bytes("Wallet.json", {'{', '}'}), std::nullopt});
    EXPECT_EQ(body.build("B0"),
              "--B0\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n12\r\n"
              "--B0\r\nContent-Disposition: form-data; name=\"cover\"; filename='icon.png'\r\nContent-Type: image/png"
              "\r\n\r\nPNG\r\n"
              "--B0\r\nContent-Disposition: form-data; name=\"attachments[0]\"; filename='Wallet.json'\r\n\r\n{}\r\n"
              "--B0\r\nContent-Disposition: form-data; name=\"attachments[1]\"\r\n\r\n\r\n"
              "--B0--\r\n");
    // A boundary that occurs in a part is drawn again.
    MultipartBody tricky;
    // The text holds the fixed prefix followed by 24 letters A, which is exactly the boundary the
    // first draw gives.
    tricky.add_text("desc", "see PomeLuneFormBoundary" + std::string(24, 'A') + " here");
    eng::ScriptedRng rng;
    // Each boundary takes 24 draws. Zeros spell the letter A and clash with the text; the ones
    // that follow spell B and are accepted.
    for (int i = 0; i < 24; ++i) rng.push_int(0);
    for (int i = 0; i < 24; ++i) rng.push_int(1);
    EXPECT_EQ(tricky.choose_boundary(rng), "PomeLuneFormBoundary" + std::string(24, 'B'));
}

TEST(ReportBugForm, TheIconIsDrawnInCode) {
    eng::Image icon = GameIcon::draw(64);
    EXPECT_EQ(icon.width(), 64);
    // The corner is fully transparent, while the point near the middle is opaque, so the icon has
    // a shape and is not a filled square.
    EXPECT_EQ(icon.get_pixel(0, 0).a, 0.0f);
    EXPECT_GT(icon.get_pixel(32, 40).a, 0.99f);
    std::string err;
    // Goes through the PNG bytes and back, so the encoded form has to be readable too, not only
    // the picture in memory.
    EXPECT_FALSE(eng::Image::load_png_bytes(GameIcon::png(32), &err).empty()) << err;
}

TEST(ReportBugForm, ReleaseBuildsSendOnlyOverHttps) {
#ifdef POME_RELEASE_BUILD
    EXPECT_FALSE(ReportConfig::from_build().allow_plain_http);
#else
    EXPECT_TRUE(ReportConfig::from_build().allow_plain_http);
#endif
    // The token is never a default of the repository.
    EXPECT_EQ(web::tracker_key(), "");
}

// --- whole reports ---------------------------------------------------------------------------

class ReportRun : public ::testing::Test {
protected:
    // The order matters. The mutex has to be in place before a reply is set, because setting one
    // locks it; the handler and the addresses come before any report; and the settings file is
    // written before the game starts, so that the start can read the version from it.
    void SetUp() override {
        eng::log_set_stdout(false);
        // One mutex for both sides, as the handler locks once and then picks the side.
        proxy.mutex = tracker.mutex = &seen_mutex;
        if (std::getenv("REPORT_DEBUG")) eng::log_set_stdout(true);
        proxy.reply_always(CannedReply::with(200, "ok"));
        tracker.reply_always(CannedReply::with(200, "{\"issues\": [{\"summary\": \"PRIVATE-BODY\"}]}"));
        // One server plays both: the tracker's path and the proxy's path.
        server.set_handler([this](const test_support::ReceivedRequest& r) {
            // Requests arrive while the test is polling the lists, so recording one and copying
            // the reply happen under the same lock.
            std::lock_guard<std::mutex> lock(seen_mutex);
            // `rfind` with position 0 tests for a prefix: ticket checks start with /api/, and
            // anything else counts as an upload.
            if (r.path.rfind("/api/", 0) == 0) {
                tracker.seen.push_back(r);
                return tracker.reply;
            }
            proxy.seen.push_back(r);
            return proxy.reply;
        });
        ReportConfig c;
        c.proxy_url = server.url("/proxy.php");
        c.tracker_url = "https://localhost:" + std::to_string(server.port());
        c.tracker_key = "SECRET-TOKEN-1234567890abcdefghij";
        c.label_bug = "b00000000000000000000001";
        c.label_feedback = "f00000000000000000000002";
        // The game is told to accept the certificate the test server made for itself.
        c.ca_file = server.ca_file();
        config = c;
        plant_settings();
        game = std::make_unique<test_support::GameHarness>(dir.path());
        ASSERT_TRUE(game->run_start());
    }
    void TearDown() override {
        // The game goes first, while the configuration it may still use is in place. The override
        // is not a member of this fixture and would otherwise reach later tests.
        game.reset();
        ReportBugMenu::config_override().reset();
        eng::log_set_stdout(true);
    }
    void plant_settings() {
        eng::make_dirs(dir.path() + "SaveData");
        Settings s;
        // These two values are looked for again in the text of the uploaded report.
        s.version_string = "1.5.15";
        s.build_string = "160";
        eng::write_file_atomic(dir.path() + "SaveData/Settings.res", eng::record_to_text(s));
    }

    // What the player ends up seeing. On a rejection the form closes by itself, so `status` stays
    // empty and the notification is the only sign.
    struct Outcome {
        std::string status;
        bool rejected = false;  // "invalid ticket id" shown and the form closed
    };
    // The game's clock stands still while the exchange runs for real; `stall` steps it past the
    // tracker's budget once the tracker has the request.
    Outcome send(const std::string& ticket, int kind = ReportBug::BUG, bool stall = false) {
        // Set again for each report, so a test may change `config` between two calls and the next
        // form uses it.
        ReportBugMenu::config_override() = config;
        UI& ui = *game->world().ui;
        ui.open_report_bug_menu();
        game->frames(5);
        // The last entry of the captive list is the menu on top, here the one just opened.
        auto* menu = dynamic_cast<ReportBugMenu*>(ui.captive_UI().back().node.get());
        EXPECT_NE(menu, nullptr);
        if (!menu) return {};
        ReportBug* f = menu->form();
        f->short_desc_edit->set_text(ticket);
        f->long_desc_edit->set_text("The carrots float away.");
        f->select_kind(kind);
        // Taken before the button is pressed, so that requests from earlier reports are not
        // mistaken for this one.
        size_t asked = tracker.received().size();
        f->_on_Send_pressed();
        // A rejection can free the form while the loop below is waiting. The handle then becomes
        // empty, whereas the plain pointer `f` would be left dangling.
        eng::Handle<ReportBug> form(f);
        bool stepped = false;
        game->run_until(
            [&] {
                // The clock is moved once, and only when the tracker has received the new request,
                // so the budget runs out during the wait for an answer and not before the request
                // was sent.
                if (stall && !stepped && tracker.received().size() > asked) {
                    game->clock().advance(ReportBug::CHECK_BUDGET + 0.5);
                    stepped = true;
                }
                // The exchange runs in real time on other threads; giving way lets them get on
                // while this loop polls.
                std::this_thread::yield();
                // Two endings: the form is gone after a rejection, or it is still there and
                // reports that it is finished.
                return !form || form->finished();
            },
            20, 0.0);
        Outcome out;
        // A form that is still open has to be closed by the test; a rejected one has closed
        // already.
        if (form) {
            out.status = form->status();
            menu->request_disable();
        }
        game->frames(30);
        for (const auto& e : ui.captive_UI()) {
            // A rejection is recognised by the title of its notification, which is then dismissed
            // so that it does not block the next report.
            if (auto* n = dynamic_cast<Notification*>(e.node.get()); n && n->title_text == "invalid ticket id") {
                out.rejected = true;
                n->request_disable();
            }
        }
        // Waits until the closing menus are gone, because the next call opens the form again on
        // the same UI.
        game->run_until([&] { return !ui.UI_is_busy(); }, 60);
        return out;
    }
    // The parts of the last upload, by name, in order.
    static std::vector<std::string> part_names(const std::string& body) {
        std::vector<std::string> names;
        // Field names stand in double quotes and file names in single ones, so this pattern finds
        // the fields and passes over `filename='...'`.
        for (size_t p = body.find("name=\""); p != std::string::npos; p = body.find("name=\"", p + 1)) {
            size_t e = body.find('"', p + 6);
            // The pattern is 6 characters long, so the name starts at p + 6 and ends before the
            // quote at e. For `name="desc"` that leaves e - p - 6 = 4 characters.
            names.push_back(body.substr(p + 6, e - p - 6));
        }
        return names;
    }
    // One of the five dump files stands for them all, since they are written and removed together.
    bool dumps_present() const { return fs::exists(dir.path() + "tmp/Wallet.json"); }

    // What one side of the server answers, and what it was sent.
    struct Side {
        // Points to the fixture's mutex and is null until SetUp fills it in; both methods below
        // lock through it.
        std::mutex* mutex = nullptr;
        CannedReply reply;
        std::vector<test_support::ReceivedRequest> seen;
        // Stays in force until the next call, so one reply can serve several requests.
        void reply_always(CannedReply r) {
            std::lock_guard<std::mutex> lock(*mutex);
            reply = std::move(r);
        }
        std::vector<test_support::ReceivedRequest> received() const {
            // Returns a copy made under the lock, so the caller can look through it while further
            // requests come in.
            std::lock_guard<std::mutex> lock(*mutex);
            return seen;
        }
    };
    test_support::TempDir dir;
    // Declared before the server and so destroyed after it: the handler's mutex and lists still
    // exist while the server shuts down.
    std::mutex seen_mutex;
    Side proxy;
    Side tracker;
    HttpTestServer server;
    ReportConfig config;
    std::unique_ptr<test_support::GameHarness> game;
};

// An answer that does not confirm the ticket stops the report, and so does a connection dropped
// without one. A tracker that stays silent past the budget, or cannot be reached at all, does not:
// the report is sent without the check, so a tracker that is down does not hold it up.
TEST_F(ReportRun, WhatTheTrackersRepliesDoToTheReport) {
    struct Case {
        const char* what;
        // Sets the tracker's behaviour just before the report is sent.
        std::function<void(Side&)> tracker_does;
        bool sent;
        bool stall = false;
    } cases[] = {
        {"404", [](Side& t) { t.reply_always(CannedReply::with(404, "no such issue")); }, false},
        {"200 not JSON", [](Side& t) { t.reply_always(CannedReply::with(200, "<html>hi</html>")); }, false},
        {"200 without issues", [](Side& t) { t.reply_always(CannedReply::with(200, "{\"x\": 1}")); }, false},
        {"no response", [](Side& t) { t.reply_always(CannedReply::doing(CannedReply::HANG_UP)); }, false},
        {"200 with issues",
         [](Side& t) { t.reply_always(CannedReply::with(200, "{\"issues\": [{\"id\": 12}]}")); }, true},
        {"silent until the budget runs out",
         [](Side& t) { t.reply_always(CannedReply::doing(CannedReply::SILENT)); }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.tracker_does(tracker);
        // The list of uploads grows over the whole test, so each row compares with the number
        // before it: one more if the report went out, the same if not.
        int uploads = int(proxy.received().size());
        Outcome o = send("+12", ReportBug::BUG, c.stall);
        EXPECT_EQ(o.rejected, !c.sent);
        EXPECT_EQ(int(proxy.received().size()), uploads + (c.sent ? 1 : 0));
        if (c.sent) EXPECT_EQ(o.status, "Logs sent successfully, thank you!");
        ASSERT_FALSE(tracker.received().empty());
        // The "+" typed with the ticket is not part of the request.
        EXPECT_EQ(tracker.received().back().path, "/api/rest/issues/12");
        // The header holds the key by itself, with no scheme word in front. Header names are
        // looked up in lower case.
        EXPECT_EQ(tracker.received().back().headers["authorization"], config.tracker_key);
    }
    // A tracker nobody listens on lets the report through.
    config.tracker_url = "https://localhost:" + std::to_string(HttpTestServer::closed_port());
    int uploads = int(proxy.received().size());
    // A refused connection counts as no check, not as a wrong ticket.
    EXPECT_FALSE(send("7").rejected);
    EXPECT_EQ(int(proxy.received().size()), uploads + 1);
}

// The dumps are removed only after the proxy has accepted the report. After a failure they stay in
// tmp/, and the status tells an error reply, a dropped connection, an unreachable server and an
// unusable address apart.
TEST_F(ReportRun, WhatTheProxysRepliesShowAndWhenTheDumpsGo) {
    struct Case {
        const char* what;
        CannedReply reply;
        const char* status;
        bool dumps_kept;
    } cases[] = {
        {"500", CannedReply::with(500, "the disk is full"), "Error from server: the disk is full", true},
        {"none", CannedReply::doing(CannedReply::HANG_UP), "No response from server, the report was not sent", true},
        {"200", CannedReply::with(200, "thanks"), "Logs sent successfully, thank you!", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        proxy.reply_always(c.reply);
        Outcome o = send("42");
        // For an error the body of the reply is part of the message, which is why "the disk is
        // full" appears in the status.
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(dumps_present(), c.dumps_kept);
    }
    // Nobody at the proxy's address.
    config.proxy_url = "https://localhost:" + std::to_string(HttpTestServer::closed_port()) + "/proxy.php";
    // Nothing accepts the connection here, which is a different message from the dropped
    // connection above.
    EXPECT_EQ(send("42").status, "Unable to connect to server");
    EXPECT_TRUE(dumps_present());
    config.proxy_url = "not a :// proxy";
    // An address that cannot be parsed ends the report before any connection to a proxy is tried.
    EXPECT_EQ(send("42").status, "Wrong proxy URL provided, can't send data");
    // Plain http where it is not allowed: nothing leaves the game.
    HttpTestServer plain(HttpTestServer::PLAIN);
    config.proxy_url = plain.url("/proxy.php");
    config.allow_plain_http = false;
    // A well-formed http address gets the same message as a malformed one when plain http is off.
    EXPECT_EQ(send("42").status, "Wrong proxy URL provided, can't send data");
    EXPECT_TRUE(plain.received().empty());
}

TEST_F(ReportRun, FeedbackHasFourPartsAndABugCarriesDumpsThenLogs) {
    write_bytes(dir.path() + "logs/pome_lune.log", 300, 'a');
    write_bytes(dir.path() + "logs/pome_lune.2026-04-30_09.15.00.log", 200, 'b');
    // Exactly at the limit for one attachment, a size `from_path` accepts by itself, and yet this
    // log is expected to be left out of the report.
    write_bytes(dir.path() + "logs/huge.log", Attachment::MAX_BYTES, 'c');
    // A folder among the logs must not turn into an attachment; the number of parts below would
    // show it.
    fs::create_directories(dir.path() + "logs/sub");
    Outcome feedback = send("12", ReportBug::FEEDBACK);
    EXPECT_EQ(feedback.status, "Logs sent successfully, thank you!");
    ASSERT_EQ(proxy.received().size(), 1u);
    // A copy, because `received()` returns a temporary list that is gone after this line.
    const auto fb = proxy.received()[0];
    // Feedback carries its texts, its label and the icon, but no attachments.
    EXPECT_EQ(part_names(fb.body), (std::vector<std::string>{"name", "desc", "label_id", "cover"}));
    // The label of the feedback kind, not the one for bugs.
    EXPECT_NE(fb.body.find("f00000000000000000000002"), std::string::npos);
    EXPECT_NE(fb.body.find("**Version:** 1.5.15\n\n**Build:** 160"), std::string::npos);
    EXPECT_NE(fb.headers.at("content-type").find("multipart/form-data; boundary=PomeLuneFormBoundary"),
              std::string::npos);
    EXPECT_FALSE(dumps_present());  // written for both kinds, gone after the upload

    Outcome bug = send("12", ReportBug::BUG);
    EXPECT_EQ(bug.status, "Logs sent successfully, thank you!");
    ASSERT_EQ(proxy.received().size(), 2u);
    const std::string body = proxy.received()[1].body;
    std::vector<std::string> names = part_names(body);
    // The four parts that feedback has too, then five dumps and two logs: 4 + 5 + 2 = 11.
    ASSERT_EQ(names.size(), 11u);
    // The attachments follow the four fixed parts and are numbered from 0 to 6 across dumps and
    // logs, without starting again.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(names[size_t(4 + i)], "attachments[" + std::to_string(i) + "]");
    for (const char* f : {"'Island.json'", "'Inventory.json'", "'ShopStock.json'", "'Achievements.json'",
                          "'Wallet.json'", "'pome_lune-2026-04-30_09-15-00.log'", "'pome_lune.log'"})
        EXPECT_NE(body.find(f), std::string::npos) << f;
    EXPECT_LT(body.find("'Island.json'"), body.find("'Wallet.json'"));
    // The closing quote in `.log'` ties the match to a file name, so this finds the first log
    // attached and shows that the dumps come before it.
    EXPECT_LT(body.find("'Wallet.json'"), body.find(".log'"));
    EXPECT_EQ(body.find("huge.log"), std::string::npos);
}

TEST_F(ReportRun, TheTokenAndTheRepliesStayOutOfTheLog) {
    eng::log_capture(true);
    // The same marker is put into the replies of both servers, so one search of the log covers
    // them.
    tracker.reply_always(CannedReply::with(404, "PRIVATE-BODY of a missing ticket"));
    send("99");
    // The first report ended at the tracker's 404. With a valid ticket the second one gets as far
    // as the proxy and its error text.
    tracker.reply_always(CannedReply::with(200, "{\"issues\": [{\"summary\": \"PRIVATE-BODY\"}]}"));
    proxy.reply_always(CannedReply::with(500, "PRIVATE-BODY of the proxy"));
    send("99");
    std::string log = eng::log_captured();
    eng::log_capture(false);
    // Shows that the capture works and that the ticket step was logged; an empty log would pass
    // the two checks below without proving anything.
    EXPECT_NE(log.find("Begin ticket validation: 99"), std::string::npos);
    EXPECT_EQ(log.find(config.tracker_key), std::string::npos);
    EXPECT_EQ(log.find("PRIVATE-BODY"), std::string::npos);
    // Nor is the token in any file the game wrote.
    for (auto& e : fs::recursive_directory_iterator(dir.path())) {
        if (!e.is_regular_file()) continue;
        // A file that cannot be read counts as empty here.
        EXPECT_EQ(eng::read_file(e.path().string()).value_or("").find(config.tracker_key), std::string::npos)
            << e.path();
    }
}

// With no key there is nothing to identify the game to the tracker, so no request is made to it
// and the report goes straight to the proxy.
TEST_F(ReportRun, WithoutATokenTheCheckIsSkipped) {
    config.tracker_key.clear();
    EXPECT_EQ(send("5").status, "Logs sent successfully, thank you!");
    EXPECT_TRUE(tracker.received().empty());
}

// Dumps are written to and deleted from tmp/ in the user folder. Both steps have to stop at links,
// or clearing tmp/ could delete files somewhere else on the disk.
TEST_F(ReportRun, TheDumpsNeverReachOutOfTheUserFolder) {
    test_support::TempDir outside;
    write_bytes(outside.path() + "precious.txt", 10);
    // A link inside tmp/ is removed as a link; its target stays.
    game->g().dump_text_saves();
    fs::create_symlink(outside.path() + "precious.txt", dir.path() + "tmp/link.txt");
    game->g().remove_text_saves();
    // The whole folder goes, not just its contents, which also frees the name for the link made
    // next.
    EXPECT_FALSE(fs::exists(dir.path() + "tmp"));
    EXPECT_TRUE(fs::exists(outside.path() + "precious.txt"));
    // A tmp/ that is itself a link is neither written through nor emptied.
    fs::create_directory_symlink(outside.path(), dir.path() + "tmp");
    // Writing reports failure instead of following the link.
    EXPECT_FALSE(game->g().dump_text_saves());
    game->g().remove_text_saves();
    EXPECT_TRUE(fs::exists(outside.path() + "precious.txt"));
    // Confirms the refusal: no dump has appeared in the folder the link points to.
    EXPECT_FALSE(fs::exists(outside.path() + "Wallet.json"));
}

// The taps are counted across openings: the count goes to 1 and 2 while the settings menu is
// closed and opened in between, and the third tap opens the form and sets it back to 0.
TEST(ReportBugEntrance, ThreeTitleTapsOverThreeOpeningsOpenTheForm) {
    eng::log_set_stdout(false);
    test_support::TempDir dir;
    test_support::DrawnGame d(dir.path());
    ASSERT_TRUE(d.ok);
    ASSERT_TRUE(d.start());
    SettingsMenu* m = nullptr;
    for (int opening = 1; opening <= 3; ++opening) {
        d.ui()._on_open_settings_menu();
        // Waits until the menu is on top, is no longer busy and its input blocker is hidden, so
        // that the tap can reach the title.
        d.run_until([&] {
            m = dynamic_cast<SettingsMenu*>(d.top());
            return m && !m->is_busy() && !m->input_disabler->is_visible();
        });
        ASSERT_NE(m, nullptr);
        d.tap(m->header);
        d.frames(30);
        if (opening < 3) {
            // The first two taps change nothing that the player can see.
            EXPECT_EQ(d.top(), m);
            EXPECT_EQ(m->settings_taps, opening);
            m->_on_ExitButton_pressed();
            // The next opening starts only after this one has closed completely.
            d.run_until([&] { return !d.ui().UI_is_busy(); });
        }
    }
    auto* form = dynamic_cast<ReportBugMenu*>(d.top());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(m->settings_taps, 0);
    // A press that began elsewhere and ends on the title is no tap.
    d.send(test_support::DrawnGame::pointer({5, 5}, true));
    // The press was at (5, 5) and only the release is on the title, so the count has to stay at 0.
    d.send(test_support::DrawnGame::pointer(test_support::DrawnGame::centre(m->header), false));
    EXPECT_EQ(m->settings_taps, 0);
    // Typing goes to the ticket field; a hotkey letter does not leave it.
    d.tap(form->form()->short_desc_edit);
    EXPECT_TRUE(form->form()->short_desc_edit->has_focus());
    d.type_text("12");
    // A key press with no typed text. The focused field has to take it, so it is marked as handled
    // and the letter does not work as a hotkey.
    eng::InputEvent key;
    key.type = eng::InputType::KEY;
    key.keycode = 's';
    key.pressed = true;
    d.game->tree().dispatch_input(key);
    EXPECT_TRUE(key.handled);
    d.frames(30);
    // Still "12": the key press alone adds no letter, and the form is still open.
    EXPECT_EQ(form->form()->short_desc_edit->text(), "12");
    // The ticket number is enough to enable the button; the long description is filled in only
    // afterwards, for the picture.
    EXPECT_FALSE(form->form()->send_button->is_disabled());
    form->form()->long_desc_edit->set_text("My bun sits on the roof of the cafe and will not come down.");
    d.shot("report_form.png");
    // This test has no fixture to turn the log back on, so it does so itself at the end.
    eng::log_set_stdout(true);
}

}  // namespace

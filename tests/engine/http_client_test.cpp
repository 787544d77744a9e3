// The HTTP client against the suite's own server on 127.0.0.1: HTTPS with certificate and
// host-name checks, one time budget per phase on the hand-set clock, the body cap, the
// refused addresses, and polls that never hold up a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/deferred.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request_node.h"
#include "engine/scene/scene_tree.h"
#include "support/http_test_server.h"

using namespace eng;
using test_support::CannedReply;
using test_support::HttpTestServer;

namespace {

// Carries out real exchanges between HttpClient and a server run by the test. A test sets the
// server's reply, builds a request with get(), sends it through an Exchange and then looks at both
// the result and what the server received. Exchange ties the client to a hand-set clock that
// stands still while run() and poll_until() poll, so a time budget runs out only when a test
// advances that clock. Wall time serves only to give up on a hang and to measure how long polls
// take.
struct Exchange {
    // Declared before the client, which is built on it: members are made in this order and
    // destroyed in reverse, so the clock outlives its user.
    ManualClock clock{1'000'000};
    HttpClient client{clock};

    // Polls (no clock step) until `done`; the wall-time bound only catches a hang (sanitizer
    // builds on a busy machine are slow).
    bool poll_until(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!done()) {
            client.poll();
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    HttpResult run(const HttpRequest& r) {
        // A refused request has its result ready at once, so there is nothing to poll for.
        if (!client.start(r)) return *client.result();
        EXPECT_TRUE(poll_until([this] { return !client.busy(); }));
        // If polling gave up while the client was still busy there may be no result to read; the
        // test then gets FAILED instead of reading an empty optional.
        return client.result().value_or(HttpResult{HttpError::FAILED, 0, {}, {}});
    }
};

HttpRequest get(const HttpTestServer& s, const std::string& path) {
    HttpRequest r;
    r.url = s.url(path);
    // The server's certificate comes from its own authority, which the client has to be told about
    // or the handshake fails.
    r.ca_file = s.ca_file();
    return r;
}

TEST(HttpClient, HttpsExchangeWithTheServersOwnAuthority) {
    HttpTestServer server;
    ASSERT_TRUE(server.ok());
    server.reply_always(CannedReply::with(200, "{\"issues\": []}", "application/json"));
    Exchange x;
    HttpRequest r = get(server, "/api/rest/issues/12");
    r.headers = {"Authorization: token-123"};
    HttpResult res = x.run(r);
    EXPECT_EQ(res.error, HttpError::OK) << http_error_name(res.error);
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.body, "{\"issues\": []}");
    ASSERT_EQ(server.received().size(), 1u);
    auto got = server.received()[0];
    EXPECT_EQ(got.method, "GET");
    EXPECT_EQ(got.path, "/api/rest/issues/12");
    EXPECT_EQ(got.headers["authorization"], "token-123");
    // With an Expect header a client may hold its body back until the server answers, which costs
    // a wait.
    EXPECT_EQ(got.headers.count("expect"), 0u);
}

TEST(HttpClient, PostCarriesItsBodyByteForByte) {
    HttpTestServer server;
    server.reply_always({});
    Exchange x;
    HttpRequest r = get(server, "/proxy.php");
    r.method = "POST";
    // The length is given because the text holds a zero byte; without it the string would end
    // after the "a".
    r.body = std::string("a\0b\r\n--x--\xff", 11);
    r.headers = {"Content-Type: multipart/form-data; boundary=x"};
    EXPECT_TRUE(x.run(r).ok());
    ASSERT_EQ(server.received().size(), 1u);
    EXPECT_EQ(server.received()[0].body, r.body);
    EXPECT_EQ(server.received()[0].headers["content-type"], "multipart/form-data; boundary=x");
}

TEST(HttpClient, CertificatesAndHostNamesAreChecked) {
    struct Case {
        const char* what;
        const char* cert_host;
        bool trust;
    } cases[] = {
        {"a certificate nobody vouches for", "localhost", false},
        {"a trusted certificate for another host", "elsewhere.example", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpTestServer server(HttpTestServer::TLS, c.cert_host);
        server.reply_always({});
        Exchange x;
        HttpRequest r = get(server, "/");
        // Without the authority file nothing vouches for the server, even though the host name is
        // right.
        if (!c.trust) r.ca_file.clear();
        HttpResult res = x.run(r);
        EXPECT_EQ(res.error, HttpError::TLS_FAILED) << http_error_name(res.error);
        // The check fails during the handshake, before the request with its headers has been sent.
        EXPECT_TRUE(server.received().empty());
    }
}

TEST(HttpClient, RefusedAndUnacceptableAddresses) {
    Exchange x;
    HttpRequest r;
    r.url = "http://127.0.0.1:" + std::to_string(HttpTestServer::closed_port()) + "/";
    // This address is well formed, so start() takes it and the failure comes from the connection.
    // The ones below are turned down by start() itself.
    EXPECT_EQ(x.run(r).error, HttpError::CANT_CONNECT);
    // Other schemes, no scheme, a space in the host, and a line break that would otherwise add a
    // header of its own to the request.
    for (const char* bad : {"file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1/news.json",
                            "https://exa mple.com/", "https://example.com/\r\nX: y"}) {
        SCOPED_TRACE(bad);
        r.url = bad;
        EXPECT_FALSE(x.client.start(r));
        EXPECT_EQ(x.client.result()->error, HttpError::BAD_URL);
    }
    r.url = "http://127.0.0.1:9/";
    // With this set, a plain http address of the kind accepted above is refused before any
    // connection is tried.
    r.https_only = true;
    EXPECT_FALSE(x.client.start(r));
    EXPECT_EQ(x.client.result()->error, HttpError::BAD_URL);
}

// Each phase waits on the game's clock: reached for real, then stepped past its budget.
TEST(HttpClient, EachPhaseHasItsOwnBudgetOnTheInjectedClock) {
    struct Case {
        const char* what;
        HttpTestServer::Mode mode;
        CannedReply::Behaviour behaviour;
        HttpPhase stuck_in;
        HttpError error;
    } cases[] = {
        {"handshake never finishes", HttpTestServer::TLS_STALL_HANDSHAKE, CannedReply::REPLY, HttpPhase::CONNECTING,
         HttpError::TIMEOUT_CONNECT},
        {"request never answered", HttpTestServer::TLS, CannedReply::SILENT, HttpPhase::REQUESTING,
         HttpError::TIMEOUT_REQUEST},
        {"body cut short", HttpTestServer::PLAIN, CannedReply::STALL_IN_BODY, HttpPhase::BODY, HttpError::TIMEOUT_BODY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpTestServer server(c.mode);
        // The 400 bytes give the last case a body to stop in the middle of.
        server.reply_always(CannedReply::doing(c.behaviour, std::string(400, 'n')));
        Exchange x;
        HttpRequest r = get(server, "/news.json");
        r.connect_timeout = 10;
        r.request_timeout = 20;
        r.body_timeout = 30;
        ASSERT_TRUE(x.client.start(r));
        // The phase cannot show that the handshake was reached, since the client is already
        // CONNECTING before the server has seen it. That case waits for the server to count a
        // connection instead.
        if (c.stuck_in != HttpPhase::CONNECTING) ASSERT_TRUE(x.poll_until([&] { return x.client.phase() == c.stuck_in; }));
        else ASSERT_TRUE(x.poll_until([&] { return server.connections() > 0; }));
        // The three budgets differ so that a phase held to another one's limit shows up.
        double budget = c.stuck_in == HttpPhase::CONNECTING ? 10 : c.stuck_in == HttpPhase::REQUESTING ? 20 : 30;
        // The clock stood still on the way here, so the whole budget is left. For the body that
        // means 29.5 s is still fine, though past the other two budgets, and 30.5 s is too late.
        x.clock.advance(budget - 0.5);
        x.client.poll();
        EXPECT_TRUE(x.client.busy());
        EXPECT_EQ(x.client.phase(), c.stuck_in);
        x.clock.advance(1.0);
        x.client.poll();
        ASSERT_FALSE(x.client.busy());
        EXPECT_EQ(x.client.result()->error, c.error) << http_error_name(x.client.result()->error);
    }
}

TEST(HttpClient, AServerThatHangsUpGaveNoResponse) {
    HttpTestServer server;
    server.reply_always(CannedReply::doing(CannedReply::HANG_UP));
    Exchange x;
    HttpResult res = x.run(get(server, "/"));
    // The connection was made, so this is a different error from CANT_CONNECT, and without a reply
    // the status stays 0.
    EXPECT_EQ(res.error, HttpError::NO_RESPONSE) << http_error_name(res.error);
    EXPECT_EQ(res.status, 0);
}

TEST(HttpClient, TheBodyCapHoldsWithAndWithoutALength) {
    HttpTestServer server;
    Exchange x;
    HttpRequest r = get(server, "/");
    r.max_body_bytes = 1000;
    // A body of exactly the cap is still allowed.
    server.reply_always(CannedReply::with(200, std::string(1000, 'a')));
    HttpResult exact = x.run(r);
    EXPECT_TRUE(exact.ok());
    EXPECT_EQ(exact.body.size(), 1000u);
    for (bool length : {true, false}) {
        SCOPED_TRACE(length ? "with a length" : "until the connection closes");
        CannedReply big = CannedReply::with(200, std::string(5000, 'a'));
        // Without a length the client learns the size only as bytes arrive, so it has to count
        // them as well as read the header.
        big.send_length = length;
        server.reply_always(big);
        HttpResult over = x.run(r);
        EXPECT_EQ(over.error, HttpError::BODY_TOO_LARGE) << http_error_name(over.error);
        // What had arrived before the cap was hit is dropped, so no caller can take a part for the
        // whole.
        EXPECT_TRUE(over.body.empty());
    }
}

TEST(HttpClient, PollingNeverHoldsUpTheFrame) {
    HttpTestServer server;
    server.reply_always(CannedReply::doing(CannedReply::SILENT));
    Exchange x;
    ASSERT_TRUE(x.client.start(get(server, "/")));
    std::vector<double> took;
    for (int i = 0; i < 200; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        x.client.poll();
        took.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The hand-set clock was never advanced, so the request is still waiting and has not timed
    // out.
    EXPECT_EQ(x.client.phase(), HttpPhase::REQUESTING);
    // The server never answers, so a poll that waited on it would be slow every time; a busy
    // machine only stalls a poll now and then.
    std::sort(took.begin(), took.end());
    EXPECT_LT(took[took.size() / 2], 0.05) << "the typical poll";
    EXPECT_LT(took.back(), 2.0) << "the slowest poll";
}

TEST(HttpClient, TheRequestNodeReportsOnTheMainLoop) {
    HttpTestServer server;
    server.reply_always(CannedReply::with(404, "gone"));
    ManualClock clock(0);
    SceneTree tree;
    set_main_thread();
    auto* node = tree.root()->add<HttpRequestNode>("News", clock);
    std::vector<int> statuses;
    node->request_completed.connect([&](const HttpResult& r) { statuses.push_back(r.status); });
    ASSERT_TRUE(node->request(get(server, "/news.json")));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (statuses.empty() && std::chrono::steady_clock::now() < until) tree.iterate(1.0 / 60);
    // A 404 is a finished exchange and is reported with its status like any other.
    EXPECT_EQ(statuses, std::vector<int>{404});
    // A refused address is reported too, at the end of the frame.
    HttpRequest bad;
    bad.url = "gopher://x/";
    EXPECT_FALSE(node->request(bad));
    // request() has already returned false, but the signal has not fired yet, so a caller is not
    // called back from inside its own call. The report follows in the next frame with status 0.
    EXPECT_EQ(statuses.size(), 1u);
    tree.iterate(1.0 / 60);
    EXPECT_EQ(statuses, (std::vector<int>{404, 0}));
}

}  // namespace

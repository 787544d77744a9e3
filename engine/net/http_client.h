#pragma once
// One HTTP(S) exchange at a time over libcurl's multi interface, stepped by `poll()` from
// the main loop so a frame never waits on the network. Certificates and host names are
// always checked, only http and https are spoken, verbose output stays off, the reply body
// has a size cap, and every phase of the exchange (connecting with TLS, sending and waiting
// for the first reply line, reading the body) has its own time budget measured on the
// injected clock, so tests step time-outs exactly.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/signal.h"
#include "engine/platform/clock.h"

namespace eng {

enum class HttpPhase { IDLE, CONNECTING, REQUESTING, BODY, DONE };

enum class HttpError {
    OK,
    BAD_URL,           // not parseable, not http(s), or plain http where only https is allowed
    CANT_RESOLVE,
    CANT_CONNECT,      // refused, unreachable
    TLS_FAILED,        // handshake or certificate (peer or host name) check failed
    TIMEOUT_CONNECT,
    TIMEOUT_REQUEST,   // sent, but no reply line in time
    TIMEOUT_BODY,
    NO_RESPONSE,       // the server closed the connection without answering
    CONNECTION_LOST,   // the connection dropped in the middle of the reply
    BODY_TOO_LARGE,
    CANCELLED,
    FAILED,            // anything else the transport reported
};
const char* http_error_name(HttpError e);

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    // Budgets in seconds, one per phase.
    double connect_timeout = 10;
    double request_timeout = 10;
    double body_timeout = 10;
    std::size_t max_body_bytes = std::size_t(4) << 20;
    bool https_only = false;
    // Certificate authorities to trust instead of the system's (tests trust their own).
    std::string ca_file;
};

struct HttpResult {
    HttpError error = HttpError::OK;
    int status = 0;       // 0 when no reply line arrived
    std::string body;
    std::vector<std::string> headers;  // reply header lines, without line ends
    bool ok() const { return error == HttpError::OK; }
};

class HttpClient : public Object {
public:
    explicit HttpClient(const Clock& clock);
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts an exchange. Refused (false, and a result with BAD_URL or FAILED ready at once)
    // when the address is not acceptable; a running exchange is cancelled first.
    bool start(const HttpRequest& request);
    // Advances the exchange without blocking; when it ends, the result is kept and
    // `completed` is emitted (on the calling thread, the main thread in the game).
    void poll();
    void cancel();

    HttpPhase phase() const { return phase_; }
    bool busy() const { return phase_ != HttpPhase::IDLE && phase_ != HttpPhase::DONE; }
    // The result of the last finished exchange.
    const std::optional<HttpResult>& result() const { return result_; }

    Signal<> completed;

private:
    struct Curl;
    void finish(HttpError error);
    void enter(HttpPhase p);
    static std::size_t on_body(char* data, std::size_t size, std::size_t n, void* self);
    static std::size_t on_header(char* data, std::size_t size, std::size_t n, void* self);
    static int on_prereq(void* self, char*, char*, int, int);

    const Clock& clock_;
    std::unique_ptr<Curl> curl_;
    HttpRequest request_;
    HttpPhase phase_ = HttpPhase::IDLE;
    double phase_started_ = 0;
    bool body_too_large_ = false;
    bool got_reply_line_ = false;
    std::optional<HttpResult> result_;
    HttpResult building_;
};

// The scheme ("http" or "https", lower case) of an address, empty when it has none of them.
std::string url_scheme(const std::string& url);

}  // namespace eng

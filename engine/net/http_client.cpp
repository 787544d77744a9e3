/*
 * Drives one libcurl easy handle through a multi handle: start() checks the address and sets the
 * handle up, and each poll() lets curl do what it can without waiting. Curl's callbacks run inside
 * poll(), moving phase_ forward and gathering headers and body in building_. poll() then looks for
 * a finished transfer first and an overrun budget second; either one ends in finish(), which
 * publishes result_ and emits completed. Refusals in start() and cancel() set result_ themselves
 * and emit nothing.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "engine/core/log.h"

namespace eng {

namespace {
// Runs curl's process-wide setup once, however many clients are made and on whichever threads.
void global_init() {
    static std::once_flag once;
    std::call_once(once, []() { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

const char* http_error_name(HttpError e) {
    switch (e) {
        case HttpError::OK: return "ok";
        case HttpError::BAD_URL: return "bad address";
        case HttpError::CANT_RESOLVE: return "host not found";
        case HttpError::CANT_CONNECT: return "cannot connect";
        case HttpError::TLS_FAILED: return "secure connection failed";
        case HttpError::TIMEOUT_CONNECT: return "time-out while connecting";
        case HttpError::TIMEOUT_REQUEST: return "time-out waiting for a reply";
        case HttpError::TIMEOUT_BODY: return "time-out reading the reply";
        case HttpError::NO_RESPONSE: return "no response";
        case HttpError::CONNECTION_LOST: return "connection lost";
        case HttpError::BODY_TOO_LARGE: return "reply too large";
        case HttpError::CANCELLED: return "cancelled";
        case HttpError::FAILED: return "failed";
    }
    // Reached only by a value outside the enumeration; with no default case above, a compiler can
    // warn about a new error left without a name.
    return "failed";
}

std::string url_scheme(const std::string& url) {
    auto colon = url.find("://");
    if (colon == std::string::npos) return {};
    std::string s = url.substr(0, colon);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s == "http" || s == "https" ? s : std::string();
}

struct HttpClient::Curl {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;

    ~Curl() { release(); }
    // The order matters: the easy handle leaves the multi handle before it is freed, and the
    // header list goes last because curl uses it without copying. Nulling both pointers makes a
    // second call harmless.
    void release() {
        if (easy) {
            if (multi) curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            easy = nullptr;
        }
        if (headers) {
            curl_slist_free_all(headers);
            headers = nullptr;
        }
    }
};

HttpClient::HttpClient(const Clock& clock) : clock_(clock), curl_(std::make_unique<Curl>()) {
    global_init();
    curl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    // The transfer must go while the multi handle still exists; the later release() in ~Curl then
    // finds nothing to do.
    curl_->release();
    if (curl_->multi) curl_multi_cleanup(curl_->multi);
}

// Restarts the budget: each phase is timed from its own start, so three budgets of 10 s allow up
// to about 30 s in all.
void HttpClient::enter(HttpPhase p) {
    phase_ = p;
    phase_started_ = clock_.unix_time();
}

bool HttpClient::start(const HttpRequest& request) {
    cancel();
    request_ = request;
    building_ = HttpResult{};
    result_.reset();
    body_too_large_ = false;
    got_reply_line_ = false;

    std::string scheme = url_scheme(request.url);
    // Refuses spaces, control characters and DEL, so a line break cannot get into the request
    // through the address; bytes from 0x80 up pass.
    bool clean = std::none_of(request.url.begin(), request.url.end(),
                              [](unsigned char c) { return c < 0x21 || c == 0x7f; });
    if (scheme.empty() || !clean || (request.https_only && scheme != "https")) {
        result_ = HttpResult{HttpError::BAD_URL, 0, {}, {}};
        phase_ = HttpPhase::DONE;
        return false;
    }
    CURL* e = curl_easy_init();
    if (!e || !curl_->multi) {
        if (e) curl_easy_cleanup(e);
        result_ = HttpResult{HttpError::FAILED, 0, {}, {}};
        phase_ = HttpPhase::DONE;
        return false;
    }
    curl_->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, request.https_only ? "https" : "http,https");
    // A redirect is handed back as it is, for example status 302 with error OK. Error statuses
    // such as 404 also count as OK, since HttpError covers the transport only.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    if (!request.ca_file.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, request.ca_file.c_str());
    // Lets curl refuse a reply whose announced length is over the cap; on_body counts the bytes
    // that really arrive.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.max_body_bytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpClient::on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpClient::on_header);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &HttpClient::on_prereq);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
    if (request.method == "GET") {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else {
        if (request.method == "POST") curl_easy_setopt(e, CURLOPT_POST, 1L);
        else curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        // The size has to be set before the copy, because curl uses it to know how much to copy; a
        // body with zero bytes in it then goes out whole.
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, request.body.data());
    }
    for (const auto& h : request.headers) curl_->headers = curl_slist_append(curl_->headers, h.c_str());
    // No "Expect: 100-continue": the upload would wait for a reply some servers never give.
    curl_->headers = curl_slist_append(curl_->headers, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, curl_->headers);
    if (curl_multi_add_handle(curl_->multi, e) != CURLM_OK) {
        curl_->release();
        result_ = HttpResult{HttpError::FAILED, 0, {}, {}};
        phase_ = HttpPhase::DONE;
        return false;
    }
    enter(HttpPhase::CONNECTING);
    return true;
}

// Curl calls this once the connection is ready and before it sends the request, which ends the
// connecting budget. Any other return value would abort the transfer.
int HttpClient::on_prereq(void* self, char*, char*, int, int) {
    auto* c = static_cast<HttpClient*>(self);
    if (c->phase_ == HttpPhase::CONNECTING) c->enter(HttpPhase::REQUESTING);
    return CURL_PREREQFUNC_OK;
}

std::size_t HttpClient::on_header(char* data, std::size_t size, std::size_t n, void* self) {
    auto* c = static_cast<HttpClient*>(self);
    std::size_t len = size * n;
    std::string line(data, len);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // The first line is the status line; it starts the body budget, which therefore also covers
    // the remaining headers, and it is stored among the headers.
    if (!c->got_reply_line_) {
        c->got_reply_line_ = true;
        c->enter(HttpPhase::BODY);
    }
    if (!line.empty()) c->building_.headers.push_back(std::move(line));
    return len;
}

std::size_t HttpClient::on_body(char* data, std::size_t size, std::size_t n, void* self) {
    auto* c = static_cast<HttpClient*>(self);
    std::size_t len = size * n;
    // A body of exactly the cap is accepted. Returning less than len makes curl end with
    // CURLE_WRITE_ERROR, which poll() tells from other write errors by body_too_large_.
    if (c->building_.body.size() + len > c->request_.max_body_bytes) {
        c->body_too_large_ = true;
        return 0;  // stops the transfer
    }
    c->building_.body.append(data, len);
    return len;
}

void HttpClient::finish(HttpError error) {
    long status = 0;
    // The status must be read before release() frees the handle; it stays 0 if no reply came.
    if (curl_->easy) curl_easy_getinfo(curl_->easy, CURLINFO_RESPONSE_CODE, &status);
    curl_->release();
    HttpResult r = std::move(building_);
    building_ = HttpResult{};
    r.error = error;
    r.status = int(status);
    // Other failures keep the part of the body that arrived, so a body time-out can carry status
    // 200 and half a text.
    if (error == HttpError::BODY_TOO_LARGE) r.body.clear();
    result_ = std::move(r);
    phase_ = HttpPhase::DONE;
    // Emitted last, when the client is no longer busy, so a listener may start the next exchange
    // from here.
    completed.emit();
}

void HttpClient::cancel() {
    // When idle or done, the last result stays untouched.
    if (!busy()) return;
    curl_->release();
    building_ = HttpResult{};
    result_ = HttpResult{HttpError::CANCELLED, 0, {}, {}};
    phase_ = HttpPhase::DONE;
}

void HttpClient::poll() {
    if (!busy() || !curl_->easy) return;
    int running = 0;
    curl_multi_perform(curl_->multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(curl_->multi, &left)) {
        if (msg->msg != CURLMSG_DONE || msg->easy_handle != curl_->easy) continue;
        // Copied out because msg is no longer valid once finish() removes the handle.
        CURLcode code = msg->data.result;
        HttpError err = HttpError::FAILED;
        switch (code) {
            case CURLE_OK: err = HttpError::OK; break;
            case CURLE_COULDNT_RESOLVE_HOST: err = HttpError::CANT_RESOLVE; break;
            case CURLE_COULDNT_CONNECT: err = HttpError::CANT_CONNECT; break;
            case CURLE_SSL_CONNECT_ERROR:
            case CURLE_PEER_FAILED_VERIFICATION:
            case CURLE_SSL_CERTPROBLEM:
            case CURLE_SSL_CIPHER:
            case CURLE_SSL_CACERT_BADFILE:
                err = HttpError::TLS_FAILED;
                break;
            case CURLE_GOT_NOTHING: err = HttpError::NO_RESPONSE; break;
            case CURLE_FILESIZE_EXCEEDED: err = HttpError::BODY_TOO_LARGE; break;
            case CURLE_WRITE_ERROR: err = body_too_large_ ? HttpError::BODY_TOO_LARGE : HttpError::FAILED; break;
            case CURLE_UNSUPPORTED_PROTOCOL:
            case CURLE_URL_MALFORMAT:
                err = HttpError::BAD_URL;
                break;
            case CURLE_RECV_ERROR:
            case CURLE_SEND_ERROR:
            case CURLE_PARTIAL_FILE:
                // The same curl error means two things: before the first reply line the server
                // never answered, after it the reply was cut short.
                err = got_reply_line_ ? HttpError::CONNECTION_LOST : HttpError::NO_RESPONSE;
                break;
            default: err = HttpError::FAILED; break;
        }
        finish(err);
        return;
    }
    // The budgets run on the game's clock, so a test steps them exactly.
    double spent = clock_.unix_time() - phase_started_;
    // Only a budget that is exceeded ends the exchange: with a limit of 10, 10.0 s spent goes on
    // and 10.1 s times out.
    if (phase_ == HttpPhase::CONNECTING && spent > request_.connect_timeout) finish(HttpError::TIMEOUT_CONNECT);
    else if (phase_ == HttpPhase::REQUESTING && spent > request_.request_timeout) finish(HttpError::TIMEOUT_REQUEST);
    else if (phase_ == HttpPhase::BODY && spent > request_.body_timeout) finish(HttpError::TIMEOUT_BODY);
}

}  // namespace eng

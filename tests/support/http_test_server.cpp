/*
 * Answers HTTP or HTTPS requests on the loopback address in whatever way a test has chosen, well
 * or badly. The constructor opens the socket, makes a certificate unless the mode is plain, and
 * starts one accepting thread, which hands each connection to a worker of its own. A worker reads
 * one request, records it, asks the current handler for a reply, acts it out and closes. The
 * handler, the record and the worker list are shared under one mutex. A byte in a pipe, together
 * with an atomic flag, ends the waits when the destructor runs.
 */
#include "support/http_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace test_support {

namespace {

// The lambda takes an unsigned char because tolower is undefined for negative values, which a
// plain char can hold.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// One connection, plain or through TLS, with blocking reads bounded by the socket's time-out.
struct Conn {
    // Owns the socket and the TLS session, so every return from `serve` closes both. The session
    // goes first, since its shutdown still writes to the socket.
    int fd = -1;
    SSL* ssl = nullptr;
    ~Conn() {
        if (ssl) {
            SSL_shutdown(ssl);
            SSL_free(ssl);
        }
        if (fd >= 0) ::close(fd);
    }
    // Zero or less means the peer closed, an error or the time-out; callers treat them alike.
    int read(char* buf, int n) { return ssl ? SSL_read(ssl, buf, n) : int(::recv(fd, buf, size_t(n), 0)); }
    bool write(const std::string& s) {
        size_t done = 0;
        // One call may take only part of the data, so this goes on from `done` until all is sent
        // or the connection fails.
        while (done < s.size()) {
            int n = ssl ? SSL_write(ssl, s.data() + done, int(s.size() - done))
                        : int(::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL));
            if (n <= 0) return false;
            done += size_t(n);
        }
        return true;
    }
};

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

// Shared by the workers' sessions. As a member it is destroyed after the destructor's body, by
// which time the workers have been joined.
struct HttpTestServer::Tls {
    SSL_CTX* ctx = nullptr;
    ~Tls() {
        if (ctx) SSL_CTX_free(ctx);
    }
};

HttpTestServer::HttpTestServer(Mode mode, const std::string& cert_host) : mode_(mode) {
    // A client that hangs up mid-handshake must not end the test run.
    std::signal(SIGPIPE, SIG_IGN);
    // Each early return leaves `ok_` false and no thread started; the destructor copes with
    // whatever was opened so far.
    if (::pipe(stop_pipe_) != 0) return;
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listen_fd_ < 0) return;
    int yes = 1;
    ::setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    if (::listen(listen_fd_, 16) != 0) return;
    socklen_t len = sizeof addr;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);

    if (mode_ != PLAIN) {
        // A throwaway key and self-signed certificate, good for an hour or so.
        tls_ = std::make_unique<Tls>();
        EVP_PKEY* key = EVP_EC_gen("P-256");
        X509* cert = X509_new();
        // The stored value 2 means X.509 version 3, the version that allows extensions.
        X509_set_version(cert, 2);
        // Within one process, different ports give different serials: port 40000 and process 123
        // give 316760123.
        ASN1_INTEGER_set(X509_get_serialNumber(cert), long(port_) * 7919 + ::getpid());
        // Valid from an hour ago until six hours from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 6 * 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cert_host.c_str()),
                                   -1, -1, 0);
        X509_set_issuer_name(cert, name);
        X509V3_CTX v3;
        X509V3_set_ctx_nodb(&v3);
        X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
        std::string san = "DNS:" + cert_host + (cert_host == "localhost" ? ",IP:127.0.0.1" : "");
        const std::pair<int, std::string> exts[] = {
            {NID_subject_alt_name, san},
            {NID_basic_constraints, "critical,CA:TRUE"},
            {NID_key_usage, "critical,digitalSignature,keyCertSign"},
        };
        for (const auto& [nid, value] : exts) {
            if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value.c_str())) {
                // X509_add_ext stores a copy, so the extension is freed here.
                X509_add_ext(cert, ext, -1);
                X509_EXTENSION_free(ext);
            }
        }
        // The signature covers the names, dates, key and extensions, so it must come after all of
        // them are set.
        X509_sign(cert, key, EVP_sha256());
        static std::atomic<int> counter{0};
        ca_file_ = (std::filesystem::temp_directory_path() /
                    ("pome_test_cert_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + ".pem"))
                       .string();
        if (FILE* f = std::fopen(ca_file_.c_str(), "w")) {
            PEM_write_X509(f, cert);
            std::fclose(f);
        }
        tls_->ctx = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate(tls_->ctx, cert);
        SSL_CTX_use_PrivateKey(tls_->ctx, key);
        // The context holds its own references to the certificate and key; these calls drop only
        // the local ones.
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    // Set before the accepting thread starts, so no lock is needed and the first request finds a
    // handler.
    handler_ = [](const ReceivedRequest&) { return CannedReply{}; };
    ok_ = true;
    acceptor_ = std::thread([this]() { accept_loop(); });
}

HttpTestServer::~HttpTestServer() {
    stopping_ = true;
    if (stop_pipe_[1] >= 0) {
        // Nobody reads this byte, so the pipe stays readable and wakes the accepting thread and
        // every waiting worker.
        char c = 1;
        (void)!::write(stop_pipe_[1], &c, 1);
    }
    // Joined first, so that no worker can be added after the list is taken.
    if (acceptor_.joinable()) acceptor_.join();
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The threads are joined outside the lock, because a worker still needs the mutex to
        // record its request.
        workers.swap(workers_);
    }
    for (auto& t : workers) t.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
    for (int fd : stop_pipe_)
        if (fd >= 0) ::close(fd);
    if (!ca_file_.empty()) std::remove(ca_file_.c_str());
}

std::string HttpTestServer::url(const std::string& path, const std::string& host) const {
    return std::string(mode_ == PLAIN ? "http" : "https") + "://" + host + ":" + std::to_string(port_) + path;
}

void HttpTestServer::set_handler(std::function<CannedReply(const ReceivedRequest&)> handler) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Affects later requests; one that has already copied the old handler finishes with it.
    handler_ = std::move(handler);
}

void HttpTestServer::reply_always(CannedReply reply) {
    set_handler([reply](const ReceivedRequest&) { return reply; });
}

std::vector<ReceivedRequest> HttpTestServer::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}

int HttpTestServer::closed_port() {
    // Binds only to learn a free port number, and never listens on it.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

void HttpTestServer::accept_loop() {
    while (!stopping_) {
        pollfd fds[2] = {{listen_fd_, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        // The time-out makes the loop look at `stopping_` at least once a second.
        if (::poll(fds, 2, 1000) <= 0) continue;
        if (fds[1].revents) return;
        int fd = ::accept(listen_fd_, nullptr, nullptr);
        if (fd < 0) continue;
        // Counted before any handshake, so clients that refuse the certificate count too.
        ++connections_;
        std::lock_guard<std::mutex> lock(mutex_);
        workers_.emplace_back([this, fd]() { serve(fd); });
    }
}

void HttpTestServer::serve(int fd) {
    Conn c;
    c.fd = fd;
    timeval tv{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // Waits until the client leaves or the server stops (at most a minute), reading and
    // dropping whatever the client still sends.
    auto wait_for_client_to_leave = [&]() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!stopping_ && std::chrono::steady_clock::now() < until) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
            if (::poll(fds, 2, 100) <= 0) continue;
            if (fds[1].revents) return;
            char drop[4096];
            // Reads the raw socket even under TLS: the bytes are thrown away, and the session is
            // not used for data again.
            ssize_t n = ::recv(fd, drop, sizeof drop, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) return;
        }
    };
    if (mode_ == TLS_STALL_HANDSHAKE) {
        wait_for_client_to_leave();
        return;
    }
    if (tls_) {
        c.ssl = SSL_new(tls_->ctx);
        SSL_set_fd(c.ssl, fd);
        if (SSL_accept(c.ssl) <= 0) return;  // e.g. the client refused our certificate
    }
    std::string data;
    char buf[16384];
    size_t header_end = std::string::npos;
    // The headers may arrive in pieces, so the whole text so far is searched; it may already hold
    // the start of the body.
    while ((header_end = data.find("\r\n\r\n")) == std::string::npos) {
        int n = c.read(buf, sizeof buf);
        if (n <= 0) return;
        data.append(buf, size_t(n));
    }
    ReceivedRequest req;
    std::string head = data.substr(0, header_end);
    size_t line_end = head.find("\r\n");
    std::string first = head.substr(0, line_end);
    size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
    req.method = first.substr(0, sp1);
    // In "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which gives the six characters
    // "/a?b=1". With a single space the path is empty.
    req.path = sp1 != std::string::npos && sp2 > sp1 ? first.substr(sp1 + 1, sp2 - sp1 - 1) : "";
    size_t pos = line_end == std::string::npos ? head.size() : line_end + 2;
    while (pos < head.size()) {
        size_t e = head.find("\r\n", pos);
        // The last header has no line break left in `head`, so it runs to the end.
        if (e == std::string::npos) e = head.size();
        std::string line = head.substr(pos, e - pos);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            // A repeated header keeps its last value.
            req.headers[lower(line.substr(0, colon))] = value;
        }
        pos = e + 2;
    }
    size_t want = 0;
    if (auto it = req.headers.find("content-length"); it != req.headers.end()) want = std::stoul(it->second);
    req.body = data.substr(header_end + 4);
    while (req.body.size() < want) {
        int n = c.read(buf, sizeof buf);
        // A body cut short is still recorded and answered.
        if (n <= 0) break;
        req.body.append(buf, size_t(n));
    }
    std::function<CannedReply(const ReceivedRequest&)> handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before the reply goes out, so a client that has its answer will find the
        // request in `received`.
        received_.push_back(req);
        handler = handler_;
    }
    // Runs on a copy without the lock, so a handler may itself call `received` or `set_handler`,
    // and a slow one does not hold up other connections.
    CannedReply reply = handler(req);
    if (reply.behaviour == CannedReply::HANG_UP) return;
    if (reply.behaviour == CannedReply::SILENT) {
        wait_for_client_to_leave();
        return;
    }
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    out += "Content-Type: " + reply.content_type + "\r\n";
    if (reply.send_length) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
    for (const auto& h : reply.extra_headers) out += h + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (reply.behaviour == CannedReply::STALL_IN_BODY) {
        // The declared length is that of the full body: for nine bytes, the header says 9 and four
        // are sent.
        c.write(out + reply.body.substr(0, reply.body.size() / 2));
        wait_for_client_to_leave();
        return;
    }
    // Returning closes the connection, which marks the end of the body when no length was sent.
    c.write(out + reply.body);
}

}  // namespace test_support

#pragma once
// The test suite's own small web server on 127.0.0.1: plain HTTP or HTTPS with a throwaway
// self-signed certificate made at start-up (OpenSSL), one thread per connection. Tests say
// how it answers each request (a reply, silence, a cut-short body, a hang-up) and read back
// what it received. It stops, joining every thread, when it goes out of scope.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct CannedReply {
    enum Behaviour {
        REPLY,             // status, headers and body, then close
        SILENT,            // read the request, never answer (until the client gives up)
        HANG_UP,           // read the request, close without a word
        STALL_IN_BODY,     // the reply line and half the body, then silence
    };
    Behaviour behaviour = REPLY;
    int status = 200;
    std::string body;
    std::string content_type = "text/plain";
    std::vector<std::string> extra_headers;
    // Off: no Content-Length, the body runs until the connection closes.
    bool send_length = true;

    static CannedReply with(int status, std::string body, std::string type = "text/plain") {
        CannedReply r;
        r.status = status;
        r.body = std::move(body);
        r.content_type = std::move(type);
        return r;
    }
    static CannedReply doing(Behaviour b, std::string body = {}) {
        CannedReply r;
        r.behaviour = b;
        r.body = std::move(body);
        return r;
    }
};

class HttpTestServer {
public:
    enum Mode {
        PLAIN,
        TLS,
        TLS_STALL_HANDSHAKE,  // takes the connection, never finishes the handshake
    };
    // `cert_host` is the only name (and 127.0.0.1 the only address, unless another name is
    // asked for) the certificate is good for.
    explicit HttpTestServer(Mode mode = TLS, const std::string& cert_host = "localhost");
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    bool ok() const { return ok_; }
    int port() const { return port_; }
    // "https://localhost:PORT/path" (or http://), `path` starting with "/".
    std::string url(const std::string& path, const std::string& host = "localhost") const;
    // The certificate in a PEM file, to trust it as its own authority.
    const std::string& ca_file() const { return ca_file_; }

    void set_handler(std::function<CannedReply(const ReceivedRequest&)> handler);
    // Every path answers this.
    void reply_always(CannedReply reply);
    std::vector<ReceivedRequest> received() const;
    int connections() const { return connections_.load(); }

    // A port on which nothing listens (connections are refused).
    static int closed_port();

private:
    struct Tls;
    void accept_loop();
    void serve(int fd);

    Mode mode_;
    bool ok_ = false;
    int listen_fd_ = -1;
    int stop_pipe_[2] = {-1, -1};
    int port_ = 0;
    std::string ca_file_;
    std::unique_ptr<Tls> tls_;
    std::thread acceptor_;
    mutable std::mutex mutex_;
    std::vector<std::thread> workers_;
    std::vector<ReceivedRequest> received_;
    std::function<CannedReply(const ReceivedRequest&)> handler_;
    std::atomic<int> connections_{0};
    std::atomic<bool> stopping_{false};
};

}  // namespace test_support

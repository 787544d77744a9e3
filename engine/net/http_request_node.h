#pragma once
// A node that runs one HTTP(S) exchange at a time through its own HttpClient, stepping it
// every frame, and reports the end with `request_completed` on the main thread.

#include "engine/net/http_client.h"
#include "engine/scene/node.h"

namespace eng {

class HttpRequestNode : public Node {
public:
    HttpRequestNode(std::string name, const Clock& clock);

    // False (and `request_completed` at the end of the frame) when it could not start.
    bool request(const HttpRequest& request);
    void cancel() { client_.cancel(); }
    bool busy() const { return client_.busy(); }
    HttpClient& client() { return client_; }

    Signal<const HttpResult&> request_completed;

protected:
    void _process(double dt) override;

private:
    void _on_completed();
    HttpClient client_;
};

}  // namespace eng

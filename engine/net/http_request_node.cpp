/*
 * Two paths lead to request_completed: the client's own signal, raised during poll(), and a
 * deferred call for a request refused at once.
 */
#include "engine/net/http_request_node.h"

#include "engine/core/deferred.h"

namespace eng {

HttpRequestNode::HttpRequestNode(std::string name, const Clock& clock) : Node(std::move(name)), client_(clock) {
    client_.completed.connect(this, &HttpRequestNode::_on_completed);
    set_process(true);
}

bool HttpRequestNode::request(const HttpRequest& request) {
    // A refused start() stores its result but emits nothing, so the signal has to be raised from
    // here.
    if (client_.start(request)) return true;
    // Reported like any other end, never from inside the caller.
    call_deferred(this, [this]() { _on_completed(); });
    return false;
}

void HttpRequestNode::_process(double) { client_.poll(); }

void HttpRequestNode::_on_completed() {
    if (client_.result()) request_completed.emit(*client_.result());
}

}  // namespace eng

/*
 * Hands out process-wide connection ids from 1, since 0 reports a refused connect.
 */
#include "engine/core/signal.h"

namespace eng::detail {

ConnectionId next_connection_id() {
    static std::atomic<ConnectionId> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace eng::detail

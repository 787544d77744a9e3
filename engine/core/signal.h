#pragma once
// Typed signals. A connection may name its receiver: it then ends by itself when the
// receiver is destroyed. Emission runs over a copy of the slot list, so handlers may
// connect and disconnect freely. One-shot connections fire once even when two threads
// emit at the same moment; deferred connections run at the next idle point.
// Emitting from a loader thread runs the handlers on that thread (as the stage signals do).

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace eng {

enum ConnectFlags : unsigned {
    CONNECT_DEFAULT = 0,
    CONNECT_ONE_SHOT = 1,
    CONNECT_DEFERRED = 2,
};

using ConnectionId = std::uint64_t;

namespace detail {
ConnectionId next_connection_id();

// Identity of a (receiver, member function) pair, for duplicate checks and disconnects.
struct MethodKey {
    const void* receiver = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> bytes{};
    bool set = false;
    template <class M>
    static MethodKey make(const void* receiver, M method) {
        static_assert(sizeof(M) <= 2 * sizeof(void*), "member pointer too large");
        MethodKey k;
        k.receiver = receiver;
        std::memcpy(k.bytes.data(), &method, sizeof(M));
        k.set = true;
        return k;
    }
    bool operator==(const MethodKey& o) const {
        return set && o.set && receiver == o.receiver && bytes == o.bytes;
    }
};
}  // namespace detail

template <class... Args>
class Signal {
public:
    using Fn = std::function<void(Args...)>;

    Signal() : core_(std::make_shared<Core>()) {}
    ~Signal() { disconnect_all(); }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    ConnectionId connect(Fn fn, const Object* receiver = nullptr, unsigned flags = CONNECT_DEFAULT) {
        return add(std::move(fn), life_of(receiver), receiver != nullptr, flags, {});
    }
    // Guarded by any life block (a task, a tween): the connection ends when it dies.
    ConnectionId connect_guarded(Fn fn, LifePtr guard, unsigned flags = CONNECT_DEFAULT) {
        bool guarded = guard != nullptr;
        return add(std::move(fn), std::move(guard), guarded, flags, {});
    }
    // Member-function form: a second connect of the same pair is refused with a log line.
    // The method takes the signal's arguments or none; its result (a task, say) is dropped.
    template <class T, class R, class... MArgs>
    ConnectionId connect(T* receiver, R (T::*method)(MArgs...), unsigned flags = CONNECT_DEFAULT) {
        static_assert(sizeof...(MArgs) == 0 || std::is_same_v<std::tuple<std::decay_t<MArgs>...>,
                                                              std::tuple<std::decay_t<Args>...>>,
                      "handler must take the signal's arguments or none");
        auto key = detail::MethodKey::make(receiver, method);
        if (find_key(key)) {
            log_error("Signal: already connected to this method");
            return 0;
        }
        Fn fn;
        if constexpr (sizeof...(MArgs) == 0) {
            fn = [receiver, method](Args...) { (receiver->*method)(); };
        } else {
            fn = [receiver, method](Args... a) { (receiver->*method)(a...); };
        }
        return add(std::move(fn), life_of(receiver), true, flags, key);
    }
    template <class T, class R, class... MArgs>
    bool is_connected(const T* receiver, R (T::*method)(MArgs...)) const {
        return find_key(detail::MethodKey::make(receiver, method));
    }
    template <class T, class R, class... MArgs>
    bool disconnect(const T* receiver, R (T::*method)(MArgs...)) {
        auto key = detail::MethodKey::make(receiver, method);
        std::lock_guard<std::mutex> lock(core_->mutex);
        for (auto it = core_->slots.begin(); it != core_->slots.end(); ++it) {
            if ((*it)->key == key) {
                (*it)->dead = true;
                core_->slots.erase(it);
                return true;
            }
        }
        return false;
    }
    bool disconnect(ConnectionId id) {
        std::lock_guard<std::mutex> lock(core_->mutex);
        for (auto it = core_->slots.begin(); it != core_->slots.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->dead = true;
                core_->slots.erase(it);
                return true;
            }
        }
        return false;
    }
    // Every connection whose receiver is this object.
    void disconnect_receiver(const Object* receiver) {
        if (!receiver) return;
        std::lock_guard<std::mutex> lock(core_->mutex);
        std::erase_if(core_->slots, [&](const std::shared_ptr<Slot>& s) {
            bool match = s->guard.get() == receiver->life().get();
            if (match) s->dead = true;
            return match;
        });
    }
    void disconnect_all() {
        std::lock_guard<std::mutex> lock(core_->mutex);
        for (auto& s : core_->slots) s->dead = true;
        core_->slots.clear();
    }
    bool is_connected(ConnectionId id) const {
        std::lock_guard<std::mutex> lock(core_->mutex);
        for (auto& s : core_->slots)
            if (s->id == id) return true;
        return false;
    }
    std::size_t connection_count() const {
        std::lock_guard<std::mutex> lock(core_->mutex);
        std::size_t n = 0;
        for (auto& s : core_->slots)
            if (!s->guarded || s->guard->is_alive()) ++n;
        return n;
    }

    void emit(Args... args) const {
        std::shared_ptr<Core> core = core_;
        std::vector<std::shared_ptr<Slot>> copy;
        {
            std::lock_guard<std::mutex> lock(core->mutex);
            if (core->slots.empty()) return;
            copy = core->slots;
        }
        bool prune = false;
        for (auto& slot : copy) {
            if (slot->dead) continue;
            if (slot->guarded && !slot->guard->is_alive()) {
                prune = true;
                continue;
            }
            if (slot->flags & CONNECT_ONE_SHOT) {
                if (slot->dead.exchange(true)) continue;  // another emitter took it
                prune = true;
            }
            if (slot->flags & CONNECT_DEFERRED) {
                auto fn = slot->fn;
                call_deferred([fn, tup = std::make_tuple(args...)]() mutable { std::apply(fn, tup); },
                              slot->guarded ? slot->guard : nullptr);
            } else {
                slot->fn(args...);
            }
        }
        if (prune) {
            std::lock_guard<std::mutex> lock(core->mutex);
            std::erase_if(core->slots, [](const std::shared_ptr<Slot>& s) {
                return s->dead || (s->guarded && !s->guard->is_alive());
            });
        }
    }
    void operator()(Args... args) const { emit(args...); }

private:
    struct Slot {
        ConnectionId id = 0;
        Fn fn;
        LifePtr guard;
        bool guarded = false;
        unsigned flags = 0;
        detail::MethodKey key;
        std::atomic<bool> dead{false};
    };

    ConnectionId add(Fn fn, LifePtr guard, bool guarded, unsigned flags, detail::MethodKey key) {
        if (guarded && (!guard || !guard->is_alive())) return 0;
        auto slot = std::make_shared<Slot>();
        slot->id = detail::next_connection_id();
        slot->fn = std::move(fn);
        slot->guard = std::move(guard);
        slot->guarded = guarded;
        slot->flags = flags;
        slot->key = key;
        std::lock_guard<std::mutex> lock(core_->mutex);
        core_->slots.push_back(slot);
        return slot->id;
    }
    bool find_key(const detail::MethodKey& key) const {
        std::lock_guard<std::mutex> lock(core_->mutex);
        for (auto& s : core_->slots)
            if (s->key == key && !s->dead && (!s->guarded || s->guard->is_alive())) return true;
        return false;
    }

    // Held by emit() too, so a handler may destroy the signal's owner mid-emission.
    struct Core {
        std::mutex mutex;
        std::vector<std::shared_ptr<Slot>> slots;
    };
    std::shared_ptr<Core> core_;
};

}  // namespace eng

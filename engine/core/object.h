#pragma once
// Base of everything that can receive signals, own tasks or be pointed at weakly.
// Each object carries a small shared "life" block that outlives it, so signal
// connections, deferred calls, tweens and handles can tell that it is gone.

#include <atomic>
#include <cstdint>
#include <memory>

namespace eng {

class Object;

// Shared liveness flag. Anything that must stop when its target dies holds one.
struct Life {
    std::atomic<bool> alive{true};
    virtual ~Life() = default;
    bool is_alive() const { return alive.load(std::memory_order_acquire); }
    void kill() { alive.store(false, std::memory_order_release); }
};
using LifePtr = std::shared_ptr<Life>;

struct ObjectLife : Life {
    Object* object = nullptr;
    std::uint64_t id = 0;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t instance_id() const { return life_->id; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

private:
    std::shared_ptr<ObjectLife> life_;
};

// A weak pointer to an Object (or subclass): null once the object is destroyed.
// Use on the main thread; other threads may only test it through the life flag.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* object) {
        if (object) life_ = object->life();
    }
    T* get() const {
        if (!life_ || !life_->is_alive()) return nullptr;
        return static_cast<T*>(life_->object);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }
    void reset() { life_.reset(); }

private:
    std::shared_ptr<ObjectLife> life_;
};

inline LifePtr life_of(const Object* o) { return o ? LifePtr(o->life()) : LifePtr(); }

}  // namespace eng

#pragma once
// A callable handed to a screen (a popup's yes and no answers): it runs only while the object
// it belongs to still exists, so a popup that outlives its asker never calls into a freed one.

#include <functional>
#include <utility>

#include "engine/core/object.h"

class UiCallback {
public:
    UiCallback() = default;
    UiCallback(std::nullptr_t) {}
    // A free callable: always callable once set.
    explicit UiCallback(std::function<void()> fn) : fn_(std::move(fn)) {}
    // A callable of `target`: skipped once the target is gone.
    UiCallback(const eng::Object* target, std::function<void()> fn)
        : fn_(std::move(fn)), target_(eng::life_of(target)), has_target_(target != nullptr) {}

    bool is_set() const { return bool(fn_); }
    // Set, and its target (when it has one) still exists.
    bool is_valid() const { return fn_ && (!has_target_ || (target_ && target_->is_alive())); }
    // Runs it when valid; returns whether it ran.
    bool call() const {
        if (!is_valid()) return false;
        fn_();
        return true;
    }

private:
    std::function<void()> fn_;
    eng::LifePtr target_;
    bool has_target_ = false;
};

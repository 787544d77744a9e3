/*
 * Gives each object a life block with its own id, counted from 1, and kills it on destruction.
 */
#include "engine/core/object.h"

namespace eng {
namespace {
std::atomic<std::uint64_t> g_next_id{1};
}

Object::Object() : life_(std::make_shared<ObjectLife>()) {
    life_->object = this;
    life_->id = g_next_id.fetch_add(1, std::memory_order_relaxed);
}

Object::~Object() {
    life_->kill();
    life_->object = nullptr;
}

}  // namespace eng

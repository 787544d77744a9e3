#pragma once
// The notices the island's work opened: the titles on the UI root's stack, in order.
#include <string>
#include <vector>

#include "engine/i18n/translation.h"
#include "game/ui/long_notification.h"
#include "game/ui/notification.h"
#include "game/ui/ui.h"

namespace island_test {

inline std::vector<std::string> notices() {
    std::vector<std::string> out;
    for (const auto& e : UI::get()->captive_UI()) {
        if (auto* n = dynamic_cast<LongNotification*>(e.node.get())) out.push_back(n->title_text.value_or(""));
        if (auto* n = dynamic_cast<Notification*>(e.node.get())) out.push_back(n->title_text.value_or(""));
    }
    return out;
}

inline bool shows(const char* key) {
    for (const std::string& t : notices())
        if (t == eng::tr(key)) return true;
    return false;
}

}  // namespace island_test

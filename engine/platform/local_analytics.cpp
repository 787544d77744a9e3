/*
 * Builds one JSON object for each event and hands it as a line to a shared append step, which
 * writes only while submission is on. Submission starts off, and an event that arrives meanwhile
 * isn't written later. One mutex guards the switch, the keys and the append, so lines from several
 * threads don't mix.
 */
#include "engine/platform/local_analytics.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

namespace eng {

void LocalAnalytics::configure(const std::string& game_key, const std::string& secret_key) {
    std::lock_guard<std::mutex> lock(mutex_);
    game_key_ = game_key;
    secret_key_ = secret_key;
    configured_ = true;
}

bool LocalAnalytics::configured() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return configured_;
}

void LocalAnalytics::set_enabled_event_submission(bool enabled) {
    std::lock_guard<std::mutex> lock(mutex_);
    enabled_ = enabled;
}

bool LocalAnalytics::event_submission_enabled() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return enabled_;
}

void LocalAnalytics::record(const std::string& line) {
    // std::mutex isn't recursive, so callers must not already hold it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!enabled_) return;  // without consent, events stay on the device's memory only
    // Declared after the lock, so the file is flushed and closed before another thread can enter.
    std::ofstream out(path_, std::ios::app);
    out << line << '\n';
}

void LocalAnalytics::add_design_event(const std::string& event_id) {
    nlohmann::ordered_json j;
    j["kind"] = "design";
    j["eventId"] = event_id;
    record(j.dump());
}

void LocalAnalytics::add_resource_event(ResourceFlow flow, const std::string& currency, double amount,
                                        const std::string& item_type, const std::string& item_id) {
    nlohmann::ordered_json j;
    j["kind"] = "resource";
    j["flowType"] = flow == ResourceFlow::SOURCE ? "Source" : "Sink";
    j["currency"] = currency;
    // Rounds to a whole number, halves away from zero: 2.5 becomes 3.
    j["amount"] = static_cast<long long>(std::llround(amount));
    j["itemType"] = item_type;
    j["itemId"] = item_id;
    record(j.dump());
}

void LocalAnalytics::add_error_event(const std::string& severity, const std::string& message) {
    nlohmann::ordered_json j;
    j["kind"] = "error";
    j["severity"] = severity;
    j["message"] = message;
    record(j.dump());
}

}  // namespace eng

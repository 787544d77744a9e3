#pragma once
// The desktop's analytics service: it keeps every event in a local file, one JSON line each,
// and only while event submission is on, so consent can be seen working. Nothing is sent
// anywhere, and the keys it is configured with are kept in memory only, never written.

#include <mutex>
#include <string>

#include "engine/platform/analytics.h"

namespace eng {

class LocalAnalytics : public AnalyticsService {
public:
    explicit LocalAnalytics(std::string path) : path_(std::move(path)) {}

    void configure(const std::string& game_key, const std::string& secret_key) override;
    void set_enabled_event_submission(bool enabled) override;
    bool event_submission_enabled() const override;
    void add_design_event(const std::string& event_id) override;
    void add_resource_event(ResourceFlow flow, const std::string& currency, double amount,
                            const std::string& item_type, const std::string& item_id) override;
    void add_error_event(const std::string& severity, const std::string& message) override;

    const std::string& path() const { return path_; }
    bool configured() const;

private:
    void record(const std::string& json_line);

    std::string path_;
    mutable std::mutex mutex_;
    bool enabled_ = false;
    bool configured_ = false;
    std::string game_key_, secret_key_;
};

}  // namespace eng

#pragma once
// The desktop's analytics stand-in before event recording exists: it remembers the
// submission switch and drops every event.

#include "engine/platform/analytics.h"

class InertAnalytics : public eng::AnalyticsService {
public:
    void configure(const std::string&, const std::string&) override {}
    void set_enabled_event_submission(bool enabled) override { enabled_ = enabled; }
    bool event_submission_enabled() const override { return enabled_; }
    void add_design_event(const std::string&) override {}
    void add_resource_event(eng::ResourceFlow, const std::string&, double, const std::string&,
                            const std::string&) override {}
    void add_error_event(const std::string&, const std::string&) override {}

private:
    bool enabled_ = false;
};

#pragma once
// The analytics service as the game sees it: a submission switch and three kinds of events.
// On the desktop the stand-in records events locally (see LocalAnalytics); nothing is sent.

#include <string>

namespace eng {

enum class ResourceFlow { SOURCE, SINK };

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;
    // Keys come from the build's settings; implementations must never log them.
    virtual void configure(const std::string& game_key, const std::string& secret_key) = 0;
    virtual void set_enabled_event_submission(bool enabled) = 0;
    virtual bool event_submission_enabled() const = 0;
    virtual void add_design_event(const std::string& event_id) = 0;
    virtual void add_resource_event(ResourceFlow flow, const std::string& currency, double amount,
                                    const std::string& item_type, const std::string& item_id) = 0;
    virtual void add_error_event(const std::string& severity, const std::string& message) = 0;
};

}  // namespace eng

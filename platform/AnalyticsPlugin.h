#pragma once
// The analytics plug-in: an event log. Called on the main thread.

#include <string>

namespace platform {

class AnalyticsPlugin {
  public:
    virtual ~AnalyticsPlugin() = default;
    // Initialises without configuration.
    virtual void init() = 0;
    virtual void logEvent(const std::string& category, const std::string& action, const std::string& label,
                          int value) = 0;
};

}  // namespace platform

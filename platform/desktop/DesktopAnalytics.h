#pragma once
// Analytics on the desktop: each event is appended as one JSON line to "analytics.jsonl" in
// the writable folder, so a developer can read what a session reported.

#include <string>

#include "engine/storage/LineAppender.h"
#include "platform/AnalyticsPlugin.h"

namespace platform {

class DesktopAnalytics : public AnalyticsPlugin {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";

    void init() override;
    void logEvent(const std::string& category, const std::string& action, const std::string& label,
                  int value) override;

    std::string filePath() const;

  private:
    bool initialised_ = false;
    engine::LineAppender logFile_{"analytics"};
};

}  // namespace platform

/*
 * Stands in for the analytics and game services plug-ins, keeping what it is told in public fields
 * for a test to read. Events are structs compared by value; game services calls are strings in
 * call order.
 */
#pragma once
// Plug-ins that remember every call, for tests of the game's reports to its plug-ins.

#include <string>
#include <vector>

#include "platform/AnalyticsPlugin.h"
#include "platform/GameServicesPlugin.h"

namespace testing_support {

struct AnalyticsEvent {
    std::string category, action, label;
    int value = 0;
    bool operator==(const AnalyticsEvent&) const = default;
};

class RecordingAnalytics : public platform::AnalyticsPlugin {
  public:
    void init() override { ++initCalls; }
    void logEvent(const std::string& category, const std::string& action, const std::string& label,
                  int value) override {
        events.push_back({category, action, label, value});
    }

    int initCalls = 0;
    std::vector<AnalyticsEvent> events;
};

class RecordingGameServices : public platform::GameServicesPlugin {
  public:
    void init() override { calls.push_back("init"); }
    void signIn() override { calls.push_back("signIn"); }
    // Answers from the flag the test sets; signIn() does not change it.
    bool isSignedIn() const override { return signedIn; }
    void showAllLeaderboards() override { calls.push_back("showAllLeaderboards"); }
    // Name and arguments are joined by spaces, so a score of 120 on board "x" becomes "submitScore
    // x 120".
    void submitScore(const std::string& leaderboard, long score) override {
        calls.push_back("submitScore " + leaderboard + " " + std::to_string(score));
    }
    // A bare pointer, not owned and not noted in `calls`.
    void setListener(platform::GameServicesListener* l) override { listener = l; }
    platform::GameServicesListener* getListener() const override { return listener; }

    bool signedIn = false;
    platform::GameServicesListener* listener = nullptr;
    std::vector<std::string> calls;
};

}  // namespace testing_support

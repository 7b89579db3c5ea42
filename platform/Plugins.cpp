/*
 * Holds the two plug-ins in one process-wide slot pair and builds the desktop version of either
 * when it is first asked for and absent.
 */
#include "platform/Plugins.h"

#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopGameServices.h"

namespace platform {
namespace {
struct Installed {
    std::unique_ptr<GameServicesPlugin> gameServices;
    std::unique_ptr<AnalyticsPlugin> analytics;
};
Installed& installed() {
    static Installed slot;
    return slot;
}
}  // namespace

GameServicesPlugin& Plugins::gameServices() {
    auto& slot = installed().gameServices;
    if (!slot) slot = std::make_unique<DesktopGameServices>();
    return *slot;
}

AnalyticsPlugin& Plugins::analytics() {
    auto& slot = installed().analytics;
    if (!slot) slot = std::make_unique<DesktopAnalytics>();
    return *slot;
}

// Destroys the plug-ins held so far, so references to them end here. A null argument brings back
// the desktop version on next use, as a new object without init() called.
void Plugins::install(std::unique_ptr<GameServicesPlugin> gameServices,
                      std::unique_ptr<AnalyticsPlugin> analytics) {
    installed().gameServices = std::move(gameServices);
    installed().analytics = std::move(analytics);
}

void Plugins::reset() {
    install(nullptr, nullptr);
}

}  // namespace platform

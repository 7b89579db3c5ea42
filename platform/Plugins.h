#pragma once
// Where the game finds its two plug-ins. The host installs its implementations at start
// (the desktop ones by default); tests install recording ones.

#include <memory>

#include "platform/AnalyticsPlugin.h"
#include "platform/GameServicesPlugin.h"

namespace platform {

class Plugins {
  public:
    // The installed plug-ins; the desktop implementations until others are installed.
    static GameServicesPlugin& gameServices();
    static AnalyticsPlugin& analytics();

    static void install(std::unique_ptr<GameServicesPlugin> gameServices,
                        std::unique_ptr<AnalyticsPlugin> analytics);
    // Back to the desktop implementations (tests call it in tear-down).
    static void reset();
};

}  // namespace platform

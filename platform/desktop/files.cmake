set(FILES DesktopAnalytics.cpp DesktopGameServices.cpp DesktopHost.cpp DesktopHostView.cpp LeaderboardOverlay.cpp)

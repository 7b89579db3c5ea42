set(FILES DesktopAnalytics.cpp DesktopGameServices.cpp DesktopHost.cpp DesktopHostView.cpp LeaderboardFile.cpp
  LeaderboardOverlay.cpp)

set(FILES DesktopAnalytics.cpp DesktopGameServices.cpp DesktopHost.cpp)

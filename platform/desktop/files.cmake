set(FILES DesktopAnalytics.cpp DesktopGameServices.cpp)

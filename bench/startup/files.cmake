set(FILES StartupTime.cpp)

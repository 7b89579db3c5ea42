set(FILES Director.cpp Scheduler.cpp)

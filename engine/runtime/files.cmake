set(FILES Director.cpp EventDispatcher.cpp Scheduler.cpp AppHost.cpp System.cpp WindowFocusListener.cpp)

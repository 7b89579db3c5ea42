set(FILES Types.cpp Log.cpp Random.cpp Clock.cpp WorkMeter.cpp)

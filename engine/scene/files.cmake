set(FILES Node.cpp Scene.cpp)

set(FILES ShareSquare.cpp)

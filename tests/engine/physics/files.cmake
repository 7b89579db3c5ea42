set(FILES main.cpp ConvexPieces_test.cpp PhysicsBody_test.cpp PhysicsWorld_test.cpp)

set(FILES ConvexPieces.cpp PhysicsBody.cpp PhysicsShape.cpp PhysicsShapeBox.cpp PhysicsShapeCircle.cpp
  PhysicsShapePolygon.cpp PhysicsWorld.cpp ShapeProxy.cpp)

list(APPEND FILES UserDefault_bench.cpp)
list(APPEND FILES SkeletonInstance_bench.cpp)
list(APPEND FILES EngineFrameStep_bench.cpp)
list(APPEND FILES PhysicsStep_bench.cpp)

list(APPEND FILES UserDefault_bench.cpp)

set(FILES main.cpp LoopbackServer.cpp HttpClient_test.cpp)

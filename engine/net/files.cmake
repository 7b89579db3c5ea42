set(FILES HttpClient.cpp CurlTransfer.cpp)

set(FILES main.cpp SPEncryption_test.cpp SPUserDefault_test.cpp SPFileModel_test.cpp)
list(APPEND FILES SPButton_test.cpp)
list(APPEND FILES SPDateHeader_test.cpp SPTimers_test.cpp SPWorldTimeRequest_test.cpp SPWorldTime_test.cpp
  ../engine/net/LoopbackServer.cpp)
list(APPEND FILES SPScrollView_test.cpp SPCollectionView_test.cpp)

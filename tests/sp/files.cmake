set(FILES main.cpp SPEncryption_test.cpp SPUserDefault_test.cpp SPFileModel_test.cpp)
list(APPEND FILES SPButton_test.cpp)

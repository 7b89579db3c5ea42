set(FILES SPEncryption.cpp SPUserDefault.cpp SPFileModel.cpp)
list(APPEND FILES SPButton.cpp)

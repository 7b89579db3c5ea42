set(FILES SPEncryption.cpp SPUserDefault.cpp SPFileModel.cpp)

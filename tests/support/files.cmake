set(FILES TempDir.cpp TextContrast.cpp ContactSheet.cpp)

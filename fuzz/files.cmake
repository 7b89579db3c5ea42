set(FILES
  FuzzSupport.cpp
  MemoryFileSystem.cpp
)

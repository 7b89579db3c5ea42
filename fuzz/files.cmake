set(FILES
  FuzzSupport.cpp
)

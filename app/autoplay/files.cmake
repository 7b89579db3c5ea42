set(FILES PlayScene.cpp PlayerMotion.cpp TapPlanner.cpp SceneReader.cpp ScreenReader.cpp AutoplayReport.cpp
  Autoplayer.cpp)

set(FILES Game.cpp PlayerState.cpp GameScene.cpp HubState.cpp ScreenImages.cpp)

set(FILES)
list(APPEND FILES HudLayer.cpp CoinsAmmountSprite.cpp CoinFlightPath.cpp)
list(APPEND FILES GameLayer.cpp ExitLayer.cpp PauseLayer.cpp LoadingLayer.cpp TutorialLayer.cpp)
list(APPEND FILES GameOver.cpp MainMenu.cpp)

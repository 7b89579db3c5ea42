set(FILES main.cpp)
list(APPEND FILES HudLayer_test.cpp CoinsAmmountSprite_test.cpp CoinFlightPath_test.cpp)
list(APPEND FILES GameLayer_test.cpp ExitLayer_test.cpp PauseLayer_test.cpp LoadingLayer_test.cpp TutorialLayer_test.cpp)
list(APPEND FILES GameOver_test.cpp MainMenu_test.cpp)

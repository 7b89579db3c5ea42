set(FILES main.cpp Sprite_test.cpp ClippingNode_test.cpp Widgets_test.cpp Targets_test.cpp)
list(APPEND FILES LargeTexture_test.cpp TextureCache_test.cpp FontCache_test.cpp Reclaimer_test.cpp)

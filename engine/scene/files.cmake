set(FILES Node.cpp Scene.cpp Sprite.cpp Label.cpp Layer.cpp LayerColor.cpp ClippingNode.cpp ProgressTimer.cpp ParallaxNode.cpp RenderTexture.cpp TransitionFade.cpp TreePause.cpp)

set(FILES Renderer.cpp SdlRenderer.cpp Texture.cpp TextureCache.cpp FontCache.cpp WorkerThread.cpp Reclaimer.cpp)

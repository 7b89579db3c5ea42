#pragma once
// Reads a running play layer into a PlayScene: only what a player sees on the screen (the
// player's pose and turn, the view's scroll, the objects' bodies), never changing anything.

#include "app/autoplay/PlayScene.h"

class Gameplay;

namespace autoplay {

class SceneReader {
  public:
    static PlayScene read(const Gameplay& gameplay);
};

}  // namespace autoplay

#pragma once
// Tells which screen the player looks at and where its buttons are, from the running scene's
// node tree; it only reads. Button places are frame pixels (origin top-left), where a finger
// would go.

#include <optional>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
}
class GameScene;
class Gameplay;

namespace autoplay {

enum class Screen {
    Starting,  // the splash, the loading cover or a fade between scenes
    Overlay,   // the host's full-screen ad over everything
    Exit,      // the quit question
    Tutorial,
    Menu,
    Playing,
    Paused,
    GameOver,
    Shop,
    Gift,
};
const char* screenName(Screen screen);

class ScreenReader {
  public:
    Screen current() const;
    // The hub scene and its play layer, or none.
    static GameScene* hub();
    static const Gameplay* gameplay();
    // The centre of a button that is shown and takes touches, or none.
    static std::optional<engine::Vec2> buttonPlace(const engine::Node* button);
    // The centre of any shown node.
    static std::optional<engine::Vec2> nodePlace(const engine::Node* node);
    // Where a shop cell of a character still to buy (not a follow reward) stands on screen.
    static std::optional<engine::Vec2> buyableShopCell();
};

}  // namespace autoplay

#pragma once
// The runner's description of the game at a frame, as one JSON object: the screen metrics,
// the running scene and its visible layers, and the player's progress.

#include <string>

namespace engine {
class Node;
}

class StateDump {
  public:
    static std::string write(long frame);
    // The node's class name without namespaces ("PreloadScreen", "Scene").
    static std::string className(const engine::Node& node);
};

#pragma once
// A full-screen container: the size of the Director's win size, placed by its lower-left
// corner whatever its anchor.

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
  public:
    static RefPtr<Layer> create();
    Layer();
    bool init() override;
};

}  // namespace engine

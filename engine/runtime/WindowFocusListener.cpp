#include "engine/runtime/WindowFocusListener.h"

#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {

void notifyWindowFocusLost(Scene& scene) {
    if (auto* listener = dynamic_cast<WindowFocusListener*>(&scene)) listener->windowDidLoseFocus();
    // A copy: a listener may open a pop-up, adding children while we walk them.
    std::vector<RefPtr<Node>> children(scene.getChildren().begin(), scene.getChildren().end());
    for (const auto& child : children)
        if (auto* listener = dynamic_cast<WindowFocusListener*>(child.get())) listener->windowDidLoseFocus();
}

}  // namespace engine

#pragma once
// The scene that follows the splash until the hub scene of the game takes its place: the
// office floor under the game's title.

#include "engine/scene/Scene.h"

class RunScene : public engine::Scene {
public:
    static engine::RefPtr<engine::Scene> createScene();
    bool init() override;
};

#pragma once
// A fresh Director with a running scene and one node in it; frames are the fixed 1/60 s.

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::test {

class ActionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoopStep();
        node = Node::create();
        scene->addChild(node);
    }

    void TearDown() override {
        node = nullptr;
        scene = nullptr;
        Director::destroyInstance();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) director->mainLoopStep();
    }

    Director* director = nullptr;
    RefPtr<Scene> scene;
    RefPtr<Node> node;
};

}  // namespace engine::test

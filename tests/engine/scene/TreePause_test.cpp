/*
 * Checks that a TreePause freezes a node and its descendants and later wakes just the nodes it
 * paused itself, provided they are still running. The fixture builds a chain of root, child and
 * grandchild, each with its own move action, and moving() steps one frame to report which of the
 * three changed position. Ending a hold happens either through release() or when the object goes
 * out of scope.
 */
#include "engine/scene/TreePause.h"

#include <gtest/gtest.h>

#include "engine/actions/IntervalActions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine::test {
namespace {

class TreePauseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        director = Director::getInstance();
        scene = Scene::create();
        director->runWithScene(scene);
        director->mainLoopStep();
        root = Node::create();
        child = Node::create();
        grandchild = Node::create();
        child->addChild(grandchild);
        root->addChild(child);
        scene->addChild(root);
        // Every node gets its own action, so movement shows whether that very node is paused. Ten
        // seconds is far longer than the few frames a test runs, so no action ends by itself.
        for (Node* node : {root.get(), child.get(), grandchild.get()})
            node->runAction(MoveBy::create(10.f, {100.f, 0.f}));
    }
    void TearDown() override {
        root = child = grandchild = nullptr;
        scene = nullptr;
        Director::destroyInstance();
    }
    void step() { director->mainLoopStep(); }
    // Whether each of root, child and grandchild moved over one frame.
    std::vector<bool> moving() {
        // Positions are relative to the parent, so a moving parent does not make a paused child
        // look as if it moved. Each call uses up one frame.
        std::vector<float> before;
        for (Node* node : {root.get(), child.get(), grandchild.get()}) before.push_back(node->getPositionX());
        step();
        std::vector<bool> moved;
        int i = 0;
        for (Node* node : {root.get(), child.get(), grandchild.get()})
            moved.push_back(node->getPositionX() != before[i++]);
        return moved;
    }

    Director* director = nullptr;
    RefPtr<Scene> scene;
    RefPtr<Node> root, child, grandchild;
};

TEST_F(TreePauseTest, HoldsTheWholeSubtreeUntilReleased) {
    step();
    TreePause hold;
    hold.hold(*root);
    EXPECT_TRUE(hold.isHolding());
    EXPECT_EQ(moving(), (std::vector<bool>{false, false, false}));
    hold.release();
    EXPECT_FALSE(hold.isHolding());
    EXPECT_EQ(moving(), (std::vector<bool>{true, true, true}));
}

// A node someone else paused stays paused after the hold ends, and a node that left the scene
// meanwhile (kept for later, its action with it) is not woken up while it is out.
TEST_F(TreePauseTest, ResumesOnlyWhatItPausedAndWhatIsStillRunning) {
    step();
    child->pause();
    RefPtr<Node> detached = grandchild;
    {
        // The closing brace ends the hold, after the grandchild has left with its action kept.
        TreePause hold;
        hold.hold(*root);
        grandchild->removeFromParentAndCleanup(false);
    }
    const float x = detached->getPositionX();
    const std::vector<bool> moved = moving();
    EXPECT_TRUE(moved[0]);
    EXPECT_FALSE(moved[1]) << "paused before the hold";
    EXPECT_EQ(detached->getPositionX(), x) << "out of the scene";
    child->addChild(detached);
    step();
    EXPECT_NE(detached->getPositionX(), x) << "entering again resumes it";
}

TEST_F(TreePauseTest, TwoHoldsOnOneTreeEndInAnyOrder) {
    step();
    TreePause first, second;
    first.hold(*root);
    // The first hold has already paused the child, so the second has nothing to take over.
    // Releasing the first therefore wakes the whole chain even though the second object still
    // exists.
    second.hold(*child);
    EXPECT_FALSE(second.isHolding()) << "everything was held already";
    first.release();
    EXPECT_EQ(moving(), (std::vector<bool>{true, true, true}));
}

}  // namespace
}  // namespace engine::test

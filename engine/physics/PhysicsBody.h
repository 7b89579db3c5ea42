#pragma once
// A collision body attached to one node. (Shapes and masks come with the physics module.)

#include "engine/base/Ref.h"

namespace engine {

class Node;

class PhysicsBody : public Ref {
public:
    Node* getNode() const { return node_; }
    // Called by Node::setPhysicsBody; not for game code.
    void setNode(Node* node) { node_ = node; }

private:
    Node* node_ = nullptr;
};

}  // namespace engine

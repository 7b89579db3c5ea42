/*
 * Checks how RefPtr moves the reference count of an object through copies, moves, adoption,
 * detaching and conversion to a base, with a live-object counter showing when the object is
 * destroyed.
 */
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// Counts live instances in an int owned by the test, which has to outlive the object because the
// destructor writes to it.
class Counted : public Ref {
  public:
    explicit Counted(int* alive) : alive_(alive) { ++*alive_; }
    ~Counted() override { --*alive_; }

  private:
    int* alive_;
};

class Derived : public Counted {
  public:
    using Counted::Counted;
};

TEST(RefPtr, MakeHoldsTheOnlyReference) {
    int alive = 0;
    {
        auto p = make<Counted>(&alive);
        EXPECT_EQ(alive, 1);
        EXPECT_EQ(p->getReferenceCount(), 1u);
    }
    EXPECT_EQ(alive, 0);
}

TEST(RefPtr, CopiesRetainAndMovesTransfer) {
    int alive = 0;
    auto a = make<Counted>(&alive);
    RefPtr<Counted> b = a;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    RefPtr<Counted> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    c.reset();
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a = nullptr;
    EXPECT_EQ(alive, 0);
}

TEST(RefPtr, RawPointerRetainsAndAdoptDoesNot) {
    int alive = 0;
    Counted* raw = new Counted(&alive);  // count 1, owned by `owner` below
    auto owner = RefPtr<Counted>::adopt(raw);
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    {
        RefPtr<Counted> other(raw);
        EXPECT_EQ(raw->getReferenceCount(), 2u);
    }
    EXPECT_EQ(raw->getReferenceCount(), 1u);
    // detach gives up the pointer without releasing it, so the count stays 1 and the explicit
    // release below destroys the object.
    Counted* detached = owner.detach();
    EXPECT_EQ(detached->getReferenceCount(), 1u);
    detached->release();
    EXPECT_EQ(alive, 0);
}

TEST(RefPtr, ConvertsToABase) {
    int alive = 0;
    auto d = make<Derived>(&alive);
    RefPtr<Counted> base = d;
    EXPECT_EQ(base.get(), d.get());
    EXPECT_EQ(d->getReferenceCount(), 2u);
    RefPtr<Counted> moved = std::move(d);
    EXPECT_EQ(moved->getReferenceCount(), 2u);
    base = nullptr;
    moved = nullptr;
    EXPECT_EQ(alive, 0);
}

TEST(RefPtr, SelfAssignmentKeepsTheObject) {
    int alive = 0;
    auto a = make<Counted>(&alive);
    auto& same = a;
    // At a count of 1, an assignment that released the old object before retaining the new one
    // would destroy it here.
    a = same;
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

}  // namespace
}  // namespace engine::test

#pragma once
// Actions that change one property of a node over a duration: position (straight, jumping,
// along a cubic Bezier), scale, rotation, opacity and colour, and the plain wait.
//
// "By" actions are relative to where the node is when they start; "To" actions end at the
// given value from wherever the node starts. Moves add their progress to the node's current
// position each frame, so two moves running together (or a move and code that sets the
// position) combine instead of overwriting each other.

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class MoveBy : public ActionInterval {
  public:
    static RefPtr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
  public:
    static RefPtr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

  private:
    Vec2 end_;
};

// `jumps` arcs of `height` (negative: dips below the line) while travelling by `delta`.
class JumpBy : public ActionInterval {
  public:
    static RefPtr<JumpBy> create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    Vec2 delta_;
    float height_ = 0.f;
    int jumps_ = 1;
    Vec2 start_;
    Vec2 previous_;
};

class JumpTo : public JumpBy {
  public:
    static RefPtr<JumpTo> create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

  private:
    Vec2 end_;
};

// A cubic Bezier: the start, two control points and the end.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

// The control points and end are offsets from the start position.
class BezierBy : public ActionInterval {
  public:
    static RefPtr<BezierBy> create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // The point at progress t of the curve from (0, 0) through the config.
    static Vec2 pointAt(const BezierConfig& config, float t);

  protected:
    BezierConfig config_;
    Vec2 start_;
    Vec2 previous_;
};

// The control points and end are positions in the parent's space.
class BezierTo : public BezierBy {
  public:
    static RefPtr<BezierTo> create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

  private:
    BezierConfig absolute_;
};

class ScaleTo : public ActionInterval {
  public:
    static RefPtr<ScaleTo> create(float duration, float scale);
    static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the scale the node has when it starts.
class ScaleBy : public ScaleTo {
  public:
    static RefPtr<ScaleBy> create(float duration, float factor);
    static RefPtr<ScaleBy> create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;

  private:
    float factorX_ = 1.f, factorY_ = 1.f;
};

// Turns linearly to exactly `degrees` (clockwise), not the shortest way: from 350 to 10 it
// turns back through 180. Callers wanting the short way pass 370.
class RotateTo : public ActionInterval {
  public:
    static RefPtr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    float end_ = 0.f;
    float start_ = 0.f;
};

class RotateBy : public ActionInterval {
  public:
    static RefPtr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    float delta_ = 0.f;
    float start_ = 0.f;
};

// Changes the node's own opacity (children keep theirs unless the node cascades).
class FadeTo : public ActionInterval {
  public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  protected:
    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

class FadeIn : public FadeTo {
  public:
    static RefPtr<FadeIn> create(float duration);
    RefPtr<Action> clone() const override;
};

class FadeOut : public FadeTo {
  public:
    static RefPtr<FadeOut> create(float duration);
    RefPtr<Action> clone() const override;
};

class TintTo : public ActionInterval {
  public:
    static RefPtr<TintTo> create(float duration, const Color3B& color);
    static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

  private:
    Color3B end_;
    Color3B start_;
};

class DelayTime : public ActionInterval {
  public:
    static RefPtr<DelayTime> create(float duration);
    RefPtr<Action> clone() const override;
};

}  // namespace engine

#pragma once
// The coins tube's progress bar: the empty track "gift/bar1.png" with the fill "gift/bar2.png"
// over it, shown from the left.

#include "engine/base/Ref.h"
#include "engine/scene/Sprite.h"

namespace engine {
class ProgressTimer;
}  // namespace engine

class VideoBar : public engine::Sprite {
  public:
    static constexpr float kFillSeconds = 15.f;

    static engine::RefPtr<VideoBar> create();
    VideoBar();
    ~VideoBar() override;

    bool init() override;
    // The fill runs from empty to full in kFillSeconds of scheduler time.
    void start();

    virtual engine::ProgressTimer* getFill() const { return fill_; }

  private:
    engine::ProgressTimer* fill_ = nullptr;
};

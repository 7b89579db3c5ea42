#pragma once
// Names the heavy pieces of work a frame runs (a scene built, an image decoded, a picture
// drawn or encoded, a file written, a sound decoded, text rendered or only measured), for the
// runner's frame statistics.
// A meter measures only on a thread that has a sink installed (the main thread while the
// runner keeps statistics); anywhere else it costs one thread-local read. Nested meters each
// count their own time, so a scene build also shows the decodes it waited for.

#include <cstdint>

namespace engine {

enum class Work : uint8_t {
    SceneBuilt,
    LayerBuilt,
    TextureDecoded,
    TextureUploaded,
    PictureDrawn,
    PictureEncoded,
    FileWritten,
    SoundDecoded,
    TextRendered,
    TextMeasured,
    SkeletonLoaded,
    Count,
};
// "scene built", "texture decoded", ...
const char* workName(Work work);

class WorkSink {
  public:
    virtual ~WorkSink() = default;
    virtual void noteWork(Work work, double seconds) = 0;
};

class WorkMeter {
  public:
    explicit WorkMeter(Work work);
    ~WorkMeter();
    WorkMeter(const WorkMeter&) = delete;
    WorkMeter& operator=(const WorkMeter&) = delete;

    // The sink of the calling thread; none stops measuring there.
    static void setSink(WorkSink* sink);
    static WorkSink* sink();

  private:
    WorkSink* sink_;
    Work work_;
    double start_ = 0.0;
};

}  // namespace engine

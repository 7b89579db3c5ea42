/*
 * Times a scope: a meter reads the clock when built and reports the elapsed seconds when
 * destroyed. The current sink is a thread-local pointer, so each thread installs its own and
 * reading it takes no lock.
 */
#include "engine/base/WorkMeter.h"

#include <chrono>

namespace engine {
namespace {
thread_local WorkSink* tSink = nullptr;

// A steady clock ignores changes to the system time, so an elapsed time cannot come out negative.
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

const char* workName(Work work) {
    switch (work) {
        case Work::SceneBuilt:
            return "scene built";
        case Work::LayerBuilt:
            return "layer built";
        case Work::TextureDecoded:
            return "texture decoded";
        case Work::TextureUploaded:
            return "texture uploaded";
        case Work::PictureDrawn:
            return "picture drawn";
        case Work::PictureEncoded:
            return "picture encoded";
        case Work::FileWritten:
            return "file written";
        case Work::SoundDecoded:
            return "sound decoded";
        case Work::TextRendered:
            return "text rendered";
        case Work::TextMeasured:
            return "text measured";
        case Work::SkeletonLoaded:
            return "skeleton loaded";
        case Work::Count:
            break;
    }
    return "work";
}

// The sink is remembered here, so the meter reports to the one it started with even if setSink()
// runs meanwhile; that sink must outlive the meter.
WorkMeter::WorkMeter(Work work) : sink_(tSink), work_(work) {
    if (sink_) start_ = steadySeconds();
}

WorkMeter::~WorkMeter() {
    if (sink_) sink_->noteWork(work_, steadySeconds() - start_);
}

void WorkMeter::setSink(WorkSink* sink) {
    tSink = sink;
}

WorkSink* WorkMeter::sink() {
    return tSink;
}

}  // namespace engine

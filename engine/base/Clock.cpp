#include "engine/base/Clock.h"

#include <chrono>

namespace engine {

Clock& Clock::shared() {
    static Clock instance;
    return instance;
}

double Clock::now() const {
    if (source_) return source_();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace engine

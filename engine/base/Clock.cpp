/*
 * Reads wall-clock time from a replaceable source, and offers two timers that no source affects.
 * The steady reading has an arbitrary starting point, so only differences between two readings
 * mean anything.
 */
#include "engine/base/Clock.h"

#include <time.h>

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

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace engine

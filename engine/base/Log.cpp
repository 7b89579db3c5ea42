/*
 * Formats each message into a fixed buffer, cutting it at 2047 characters, then writes it out
 * under one mutex shared with sink changes.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& sinkSlot() {
    static LogSink s;
    return s;
}
}  // namespace

void log(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string line(buffer);
    std::lock_guard lock(sinkMutex());
    std::fprintf(stderr, "%s\n", line.c_str());
    // The sink runs with the mutex held, so it must not call log or setLogSink itself.
    if (sinkSlot()) sinkSlot()(line);
}

void setLogSink(LogSink sink) {
    std::lock_guard lock(sinkMutex());
    sinkSlot() = std::move(sink);
}

}  // namespace engine

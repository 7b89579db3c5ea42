#pragma once
// The engine's one logging call: a line to stderr (and to a test's capture, when one listens).

#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests install a sink to read what was logged; none means stderr only.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace engine

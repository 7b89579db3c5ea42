#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace skeletal_test {

inline std::string fixture(const std::string& name) {
    return std::string(POSELING_SOURCE_DIR) + "/tests/engine/skeletal/fixtures/" + name;
}

// Collects engine log lines for the lifetime of the object.
class LogCapture {
  public:
    LogCapture() {
        engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
};

}  // namespace skeletal_test

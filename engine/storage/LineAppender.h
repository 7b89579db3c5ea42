#pragma once
// Appends one line per event to a log file (FileUtils::appendToFile) and tells the game's log
// about trouble once per stretch: a full disk or a FIFO in the file's place would otherwise
// add a line to it at every event.

#include <string>

namespace engine {

class LineAppender {
  public:
    // `owner` starts each log line ("analytics", "host").
    explicit LineAppender(std::string owner) : owner_(std::move(owner)) {}

    // False when the line did not land (logged if the trouble is new).
    bool append(const std::string& path, const std::string& line);

  private:
    std::string owner_;
    std::string trouble_;  // the last failure logged; empty while appends land
};

}  // namespace engine

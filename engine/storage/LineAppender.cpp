/*
 * Wraps FileUtils::appendToFile with a memory of the last failure, so the same error is logged
 * once and the first append that lands afterwards logs the recovery.
 */
#include "engine/storage/LineAppender.h"

#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

bool LineAppender::append(const std::string& path, const std::string& line) {
    std::string error;
    if (FileUtils::appendToFile(path, line, &error)) {
        if (!trouble_.empty()) log("%s: appending to %s again", owner_.c_str(), path.c_str());
        trouble_.clear();
        return true;
    }
    const std::string trouble = path + ": " + error;
    // The path is part of the compared text, so the same error on another file is logged too.
    if (trouble != trouble_)
        log("%s: cannot append to %s; lines are lost until it works", owner_.c_str(), trouble.c_str());
    trouble_ = trouble;
    return false;
}

}  // namespace engine

/*
 * Writes each event as a JSON object on a line of its own and appends it to the log. The path is
 * worked out anew for each event, and a failed append is not reported to the caller.
 */
#include "platform/desktop/DesktopAnalytics.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/storage/FileUtils.h"

namespace platform {

void DesktopAnalytics::init() {
    initialised_ = true;
}

std::string DesktopAnalytics::filePath() const {
    return engine::FileUtils::getInstance().getWritablePath() + kFileName;
}

void DesktopAnalytics::logEvent(const std::string& category, const std::string& action,
                                const std::string& label, int value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("time");
    writer.Double(engine::Clock::shared().now());
    writer.Key("category");
    // Passing the size keeps text after an embedded zero byte; the writer escapes line breaks, so
    // an event stays on one line.
    writer.String(category.c_str(), static_cast<rapidjson::SizeType>(category.size()));
    writer.Key("action");
    writer.String(action.c_str(), static_cast<rapidjson::SizeType>(action.size()));
    writer.Key("label");
    writer.String(label.c_str(), static_cast<rapidjson::SizeType>(label.size()));
    writer.Key("value");
    writer.Int(value);
    writer.Key("initialised");
    // Events logged before init() are written too, marked false here.
    writer.Bool(initialised_);
    writer.EndObject();

    // One write per line, so a crash loses at most the line being written.
    std::string line = std::string(buffer.GetString(), buffer.GetSize()) + "\n";
    (void)logFile_.append(filePath(), line);
}

}  // namespace platform

#include "sp/SPTimers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/base/Clock.h"
#include "sp/SPUserDefault.h"
#include "sp/SPWorldTime.h"

std::shared_ptr<SPTimers> SPTimers::getInstance() {
    if (!instance_) instance_.reset(new SPTimers());
    return instance_;
}

void SPTimers::destroyInstance() {
    instance_.reset();
}

void SPTimers::set_timer_sync_world(const std::string& name) {
    worldTimers_.push_back(name);
}

bool SPTimers::is_timer_world(const std::string& name) const {
    return std::find(worldTimers_.begin(), worldTimers_.end(), name) != worldTimers_.end();
}

int SPTimers::getTime(const std::string& name) const {
    if (!name.empty() && is_timer_world(name)) return getWorldTime();
    return static_cast<int>(engine::Clock::shared().now());
}

int SPTimers::getWorldTime() const {
    return SPWorldTime::getInstance()->get_time();
}

void SPTimers::start(const std::string& name) {
    SPUserDefault::getInstance()->setIntegerForKey(name.c_str(), getTime(name));
}

void SPTimers::stop(const std::string& name) {
    SPUserDefault::getInstance()->setIntegerForKey(name.c_str(), 0);
}

int SPTimers::getTimeStart(const std::string& name) const {
    return SPUserDefault::getInstance()->getIntegerForKey(name.c_str(), 0);
}

bool SPTimers::timerExist(const std::string& name) const {
    return getTimeStart(name) != 0;
}

int SPTimers::getTimeLeft(const std::string& name, int duration) const {
    const int start = getTimeStart(name);
    if (start == 0) return 0;
    return duration + start - getTime(name);
}

std::string SPTimers::getTimeLeft(const std::string& name, int duration, time_format format) const {
    return getTimeString(getTimeLeft(name, duration), format);
}

std::string SPTimers::getTimeString(long x, int format) {
    // Minutes come from floor division but keep C's remainder sign, as do the seconds, so an
    // overdue timer shows negative fields rather than wrapping round.
    const long minutes = static_cast<long>(std::floor(static_cast<double>(x) / 60.0)) % 60;
    const long seconds = x % 60;
    char text[64];
    switch (format) {
        case TF_HH_MM_SS:
            std::snprintf(text, sizeof text, "%02li:%02li:%02li", x / 3600, minutes, seconds);
            break;
        case TF_MM_SS:
            std::snprintf(text, sizeof text, "%02li:%02li", minutes, seconds);
            break;
        case TF_MM_SS_XX:
            std::snprintf(text, sizeof text, "%02li:%02li:%02li", minutes, seconds,
                          (x - seconds - 60 * minutes) * 100);
            break;
        case TF_SS:
            std::snprintf(text, sizeof text, "%02li", seconds);
            break;
        default:
            return {};
    }
    return text;
}
